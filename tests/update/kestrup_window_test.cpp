// The update manager's window on the offscreen platform, and the search for
// a running calculator: its window by title on a real X server (Xvfb), its
// process by its program file.

#include "platform/windowsearch.h"
#include "tools/kestrup/updatewindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks the update manager's window by reading its widgets after each call, then puts the two
// searches for a running calculator to real processes and real windows. Both searches are asked
// again once their target is gone, so a stale hit fails as surely as a miss. The processes forked
// here are killed and waited for by the test or its fixture. The X server's fixture also swaps
// DISPLAY while its test runs, because the title search is given no display of its own.
TEST(UpdateManagerWindow, ShowsItsCaptionSizeAndProgress)
{
    TFUpdateManager window;
    EXPECT_EQ(window.windowTitle(), "Update manager");
    EXPECT_EQ(window.size(), QSize(370, 81));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.ProgressBar1().width(), 353);
    EXPECT_EQ(window.LProgress().text(), "Preparing..");
    EXPECT_TRUE(window.LNotice().text().contains("1.0.1"));
    EXPECT_TRUE(window.TimerFirst().isActive());
    EXPECT_EQ(window.TimerFirst().interval(), 3000);

    // Four files give a range of 1 to 4 with the bar at 1, so FileCopied(2, ...) moves it by one
    // third of its range.
    window.StartProgress(4);
    EXPECT_EQ(window.ProgressBar1().minimum(), 1);
    EXPECT_EQ(window.ProgressBar1().maximum(), 4);
    EXPECT_EQ(window.ProgressBar1().value(), 1);
    window.FileCopied(2, "user_guide.pdf");
    EXPECT_EQ(window.ProgressBar1().value(), 2);
    EXPECT_EQ(window.LProgress().text(), "user_guide.pdf");
}

// A program file copied to a temporary folder and run from there.
TEST(RunningCalculator, IsFoundByItsProgramFile)
{
    const fs::path folder = fs::temp_directory_path() / ("quorvel-exe-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path program = folder / "quorvel_calculator";
    // The copy has a path that no other process runs from, so another sleep on the machine cannot
    // answer for it. Overwriting matters when a folder of the same process id was left behind:
    // copy_file would throw.
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    EXPECT_FALSE(ProgramFileRunning(program.string()));
    const pid_t child = fork();
    if (child == 0) {
        // The child dies with its parent, so an aborted test leaves no sleeper behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(program.c_str(), "quorvel_calculator", "30", static_cast<char *>(nullptr));
        // Reached only when execl fails; without it the child would go on running the tests as a
        // second copy.
        _exit(127);
    }
    // Until the process shows, with a bound no busy machine reaches.
    bool seen = false;
    for (const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !seen && std::chrono::steady_clock::now() < bound;) {
        // Right after the fork the child still runs the test's own program file; the search can
        // succeed only once execl has replaced it.
        seen = ProgramFileRunning(program.string());
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(ProgramFileRunning((folder / "other").string()));
    kill(child, SIGKILL);
    // A killed child stays in the process table until it is waited for, so it is reaped before the
    // last search.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(ProgramFileRunning(program.string()));
    fs::remove_all(folder);
}

// Xvfb on a display of its own for the length of the test.
class XServer : public ::testing::Test {
protected:
    // With -displayfd Xvfb picks a free display itself and writes its number to the pipe, so tests
    // running side by side do not fight over one.
    void SetUp() override
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed";
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                  "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        // While the parent holds a write end too, the read below would not see the end of the pipe
        // if Xvfb died early, and the test would hang.
        close(ends[1]);
        // The display number and its line end may come in two writes: the
        // pipe stays open until the line is whole, or Xvfb would fail on it.
        std::string number;
        char c = 0;
        while (read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        // An unset DISPLAY is kept as an empty string, which tells TearDown to unset it again.
        m_previous = getenv("DISPLAY") != nullptr ? getenv("DISPLAY") : "";
        display = std::to_string(std::atoi(number.c_str()));
        display.insert(display.begin(), ':');
        setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override
    {
        // TearDown runs even after a skipped SetUp. The pid is then still -1, which kill would
        // take as every process it may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            if (m_previous.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", m_previous.c_str(), 1);
        }
    }

    std::string display;

private:
    pid_t m_pid = -1;
    std::string m_previous;
};

TEST_F(XServer, FindsATopLevelWindowByItsTitle)
{
    Display *x = nullptr;
    for (const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         x == nullptr && std::chrono::steady_clock::now() < bound;) {
        x = XOpenDisplay(display.c_str());
        if (x == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(x, nullptr) << display;
    const Window root = DefaultRootWindow(x);
    // One window named the modern way, one the old way only.
    const Window modern = XCreateSimpleWindow(x, root, 0, 0, 100, 100, 0, 0, 0);
    const std::string title = "Quorvel Calculator [/home/\xc3\xa9t\xc3\xa9.qvl]";
    // With format 8 the length counts bytes, not characters: each accented letter of the title
    // counts as two.
    XChangeProperty(x, modern, XInternAtom(x, "_NET_WM_NAME", False),
                    XInternAtom(x, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.data()),
                    static_cast<int>(title.size()));
    const Window old = XCreateSimpleWindow(x, root, 0, 0, 100, 100, 0, 0, 0);
    XStoreName(x, old, "Quorvel Calculator");
    XMapWindow(x, modern);
    XMapWindow(x, old);
    // The search is not handed this connection, so the requests buffered in it must have reached
    // the server first.
    XSync(x, False);

    EXPECT_TRUE(TopLevelWindowExists(title));
    EXPECT_TRUE(TopLevelWindowExists("Quorvel Calculator"));
    // Both titles begin with this word; only a whole title may match.
    EXPECT_FALSE(TopLevelWindowExists("Quorvel"));

    XDestroyWindow(x, old);
    XSync(x, False);
    EXPECT_FALSE(TopLevelWindowExists("Quorvel Calculator"));
    EXPECT_TRUE(TopLevelWindowExists(title));
    XCloseDisplay(x);
}

} // namespace
