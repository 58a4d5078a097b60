// The update manager's work on a program folder in a temporary folder: its
// arguments, the wait for the calculator, the copy with backups, the
// rollback of a failed copy and the restart.

#include "filesizelimit.h"
#include "tools/kestrup/updatemanager.h"
#include "update/manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the update manager on real files and checks both the disk and what a recording user
// interface was told. The fixture puts an installed version in App and a newer one in App/_update.
// A test builds a manager around a RecordingUi, sets the grace period to zero, calls Start with
// the arguments and, once that succeeds, HandOver. RecordingUi works in both directions: its
// counters and queues script the answers, and its lists keep the calls for comparison.
// FailingManager breaks one copy on purpose, so that the way back can be checked too.
void WriteFile(const fs::path &path, const std::string &text)
{
    // An ofstream does not create folders, so the nested paths the fixture uses need this first.
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // the next line runs.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records what the manager shows and starts; the calculator's window stays
// open for as many looks as the test says.
class RecordingUi : public TUpdateManagerUi {
public:
    bool WindowOpen(const std::string &title) override
    {
        looksForWindow.push_back(title);
        if (windowOpenLooks > 0) {
            --windowOpenLooks;
            return true;
        }
        return false;
    }
    bool ProgramRunning(const std::string &file) override
    {
        looksForProgram.push_back(file);
        if (programRunningLooks > 0) {
            --programRunningLooks;
            return true;
        }
        return false;
    }
    bool AskRetry(const std::string &text) override
    {
        asked.push_back(text);
        const bool retry = retries.empty() ? false : retries.front();
        if (!retries.empty())
            retries.pop_front();
        return retry;
    }
    void ShowError(const std::string &text) override { errors.push_back(text); }
    void StartProgress(int count) override { progressCount = count; }
    void FileCopied(int position, const std::string &name) override
    {
        positions.push_back(position);
        copied.push_back(name);
    }
    bool StartProgram(const std::string &file) override
    {
        started.push_back(file);
        return true;
    }
    void Pause(int) override {}

    int windowOpenLooks = 0;
    int programRunningLooks = 0;
    std::deque<bool> retries;
    std::vector<std::string> looksForWindow, looksForProgram, asked, errors, copied, started;
    std::vector<int> positions;
    int progressCount = 0;
};

// The third file copied into the program folder fails, as on a full disk:
// two files of the new version are in place by then.
class FailingManager : public TUpdateManager {
public:
    using TUpdateManager::TUpdateManager;

protected:
    // Only copies whose source path contains "_update" are counted; a copy from elsewhere, such as
    // the installed files, goes straight to the base class.
    void CopyOneFile(const fs::path &from, const fs::path &to) override
    {
        // The order of the two conditions matters: the counter moves only when the source is
        // staged. Exactly the third such copy throws, and later ones would succeed again.
        if (from.string().find("_update") != std::string::npos && ++m_copies == 3)
            throw fs::filesystem_error("no space left", from, to,
                                       std::make_error_code(std::errc::no_space_on_device));
        TUpdateManager::CopyOneFile(from, to);
    }

private:
    int m_copies = 0;
};

// Ends in the middle of the copy as a killed process does: no rollback, no
// cleanup, the journal left as it was.
struct TKilled {};
class KilledManager : public TUpdateManager {
public:
    using TUpdateManager::TUpdateManager;

protected:
    void CopyOneFile(const fs::path &from, const fs::path &to) override
    {
        if (from.string().find("_update") != std::string::npos && ++m_copies == 2) {
            // Half a part file, as a kill in the middle of a copy leaves it.
            WriteFile(fs::path(to.string() + ".kestrup-part"), "half");
            throw TKilled{};
        }
        TUpdateManager::CopyOneFile(from, to);
    }

private:
    int m_copies = 0;
};

class UpdateManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quorvel-kestrup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        app = fs::path(pattern) / "App";
        // The installed version: the program, its guide, and a file the
        // new version does not touch.
        WriteFile(app / "quorvel_calculator", "old program");
        fs::permissions(app / "quorvel_calculator", fs::perms(0755));
        WriteFile(app / "help" / "user_guide.pdf", "old guide");
        WriteFile(app / "setup.xml", "settings");
        // The new version, staged: a new program, a new guide, a new example.
        WriteFile(app / "_update" / "quorvel_calculator", "new program");
        fs::permissions(app / "_update" / "quorvel_calculator", fs::perms(0644));
        WriteFile(app / "_update" / "help" / "user_guide.pdf", "new guide");
        WriteFile(app / "_update" / "examples" / "a.qvl", "example");
        // Signed as the calculator leaves a download: the manifest and its
        // signature in the staging folder, the publisher's key in update.xml.
        GenerateKeyPair(publicKey, secretKey);
        WriteFile(app / "update.xml", "<?xml version=\"1.0\"?><UpdateAccount><UpdatePublicKey>" +
                                          ToHex(publicKey.data(), publicKey.size()) +
                                          "</UpdatePublicKey></UpdateAccount>");
        Sign();
    }
    // Signs what _update holds now.
    void Sign()
    {
        std::string reason;
        fs::remove(app / "_update" / ManifestFileName);
        fs::remove(app / "_update" / SignatureFileName);
        auto manifest = BuildManifest(app / "_update", reason);
        ASSERT_TRUE(manifest) << reason;
        manifest->product = std::string(ManifestProduct);
        manifest->version = 53;
        const std::string text = ManifestText(*manifest);
        WriteFile(app / "_update" / std::string(ManifestFileName), text);
        WriteFile(app / "_update" / std::string(SignatureFileName), SignManifest(text, secretKey));
    }
    TPublicKey publicKey{};
    TSecretKey secretKey{};
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(app.parent_path(), ignored);
    }

    // A manager of the kind given, started on the staged update without a
    // grace period: what its hand-over gives.
    template <typename Manager = TUpdateManager> bool HandOverWith(RecordingUi &shown)
    {
        Manager manager(shown);
        manager.SetGracePeriod(0);
        if (!manager.Start(Arguments())) {
            ADD_FAILURE() << "the update manager did not start";
            return false;
        }
        return manager.HandOver();
    }

    std::vector<std::string> Arguments(bool withTitle = true) const
    {
        std::vector<std::string> arguments{(app / "_update").string() + "/", "quorvel_calculator"};
        if (withTitle)
            arguments.push_back("Quorvel Calculator");
        return arguments;
    }

    // Every file below the folder with its text, for comparisons.
    std::map<std::string, std::string> Tree(const fs::path &folder) const
    {
        std::map<std::string, std::string> files;
        // Keys are relative to the given folder, so a backup tree lines up with the paths in the
        // program folder. Folders get no entry: an empty one left behind does not show in a
        // comparison of two trees.
        for (const auto &entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
        return files;
    }

    fs::path app;
    RecordingUi ui;
};

TEST(UpdateManagerArguments, SplitsAndReadsAsTheCalculatorWritesThem)
{
    // The backslash before a closing quote is an ordinary character here. It does not escape the
    // quote, so the first argument ends in "_update\" and the second starts afresh.
    EXPECT_EQ(
        SplitCommandLine(R"("C:\App\_update\" "quorvel_calculator.exe" "Quorvel Calculator")"),
        (std::vector<std::string>{R"(C:\App\_update\)", "quorvel_calculator.exe",
                                  "Quorvel Calculator"}));
    // Quotes may open in the middle of a word: a"b c"d becomes "ab cd". Runs of spaces add no
    // arguments, but a pair of quotes with nothing between them gives an empty one.
    EXPECT_EQ(SplitCommandLine(R"(  a"b c"d   e "" )"),
              (std::vector<std::string>{"ab cd", "e", ""}));

    struct Case {
        std::vector<std::string> arguments;
        bool read;
        std::string source, program, title;
    };
    const Case cases[] = {
        {{"/App/_update/", "quorvel_calculator", "Quorvel Calculator"},
         true,
         "/App/_update/",
         "quorvel_calculator",
         "Quorvel Calculator"},
        // The separator is added; letter case is kept.
        {{"/App/_Update", "Quorvel_Calculator"}, true, "/App/_Update/", "Quorvel_Calculator", ""},
        // The title only with exactly three arguments.
        {{"/App/_update/", "quorvel_calculator", "Title", "more"},
         true,
         "/App/_update/",
         "quorvel_calculator",
         ""},
        {{"\"/App/_update/\"", "\"quorvel_calculator\""},
         true,
         "/App/_update/",
         "quorvel_calculator",
         ""},
        {{"/App/_update/"}, false, "", "", ""},
        {{}, false, "", "", ""},
    };
    for (const Case &c : cases) {
        const auto read = ReadArguments(c.arguments);
        ASSERT_EQ(read.has_value(), c.read) << c.arguments.size();
        // A rejected argument list has no value to look into, and reading an empty optional would
        // be undefined.
        if (!read)
            continue;
        EXPECT_EQ(read->sourceDir, c.source);
        EXPECT_EQ(read->programName, c.program);
        EXPECT_EQ(read->windowTitle, c.title);
    }
}

TEST_F(UpdateManager, CopiesTheStagedTreeWithBackupsAndRestarts)
{
    fs::create_directories(app / "_backup");
    TUpdateManager manager(ui);
    manager.SetGracePeriod(0);
    ASSERT_TRUE(manager.Start(Arguments()));
    ASSERT_TRUE(manager.HandOver());

    EXPECT_EQ(manager.TargetDir(), app.string() + "/");
    EXPECT_EQ(manager.BackupDir(), (app / "_backup").string() + "/");
    EXPECT_EQ(ui.looksForWindow.front(), "Quorvel Calculator");
    EXPECT_EQ(ui.looksForProgram.front(), (app / "quorvel_calculator").string());
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "new program");
    // The program stays executable though the download wrote it plainly.
    EXPECT_EQ(fs::status(app / "quorvel_calculator").permissions(), fs::perms(0755));
    EXPECT_EQ(ReadFile(app / "help" / "user_guide.pdf"), "new guide");
    EXPECT_EQ(ReadFile(app / "examples" / "a.qvl"), "example");
    EXPECT_EQ(ReadFile(app / "setup.xml"), "settings");
    // The replaced files at the same relative paths; no backup of a new one.
    EXPECT_EQ(Tree(app / "_backup"),
              (std::map<std::string, std::string>{{"quorvel_calculator", "old program"},
                                                  {"help/user_guide.pdf", "old guide"}}));
    // The staging folder stays as it was, with its signed manifest.
    EXPECT_EQ(Tree(app / "_update").size(), 3u + 2u);
    EXPECT_EQ(ui.progressCount, 3);
    EXPECT_EQ(ui.positions, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ui.started, (std::vector<std::string>{(app / "quorvel_calculator").string()}));
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(UpdateManager, WithoutABackupFolderLeavesNoBackupBehind)
{
    TUpdateManager manager(ui);
    manager.SetGracePeriod(0);
    ASSERT_TRUE(manager.Start({(app / "_update").string(), "quorvel_calculator"}));
    ASSERT_TRUE(manager.HandOver());
    EXPECT_EQ(manager.BackupDir(), "");
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "new program");
    // Staged with the manifest, installed, setup.xml and update.xml.
    EXPECT_EQ(Tree(app).size(), 3u + 2u + 3u + 2u);
    for (const auto &entry : fs::directory_iterator(app))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    EXPECT_TRUE(ui.looksForWindow.empty()); // no title given
}

TEST_F(UpdateManager, AFailedCopyPutsThePreviousVersionBack)
{
    for (const bool withBackupFolder : {true, false}) {
        std::error_code ignored;
        fs::remove_all(app / "_backup", ignored);
        if (withBackupFolder)
            fs::create_directories(app / "_backup");
        const auto before = Tree(app);
        RecordingUi failing;
        EXPECT_FALSE(HandOverWith<FailingManager>(failing));

        auto after = Tree(app);
        // Backups taken on the way stay in _backup/, as after any run.
        std::erase_if(after, [](const auto &file) { return file.first.rfind("_backup", 0) == 0; });
        EXPECT_EQ(after, before) << withBackupFolder;
        EXPECT_FALSE(fs::exists(app / "examples")) << withBackupFolder;
        for (const auto &entry : fs::directory_iterator(app))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        ASSERT_EQ(failing.errors.size(), 1u);
        EXPECT_EQ(failing.errors[0].rfind("Local update error: \n\n", 0), 0u) << failing.errors[0];
        EXPECT_NE(failing.errors[0].find("no space left"), std::string::npos);
        EXPECT_NE(failing.errors[0].find("The previous version was kept."), std::string::npos);
        // The calculator comes back as it was.
        EXPECT_EQ(failing.started.size(), 1u);
    }
}

// A copy that fails on the way (the disk fills up) leaves no part file
// behind, the replaced files come back whole, and the message says why.
TEST_F(UpdateManager, AWriteThatFailsHalfWayLeavesThePreviousVersionWhole)
{
    WriteFile(app / "_update" / "help" / "big.pdf", std::string(200000, 'x'));
    Sign();
    const auto before = Tree(app);
    RecordingUi failing;
    TUpdateManager manager(failing);
    manager.SetGracePeriod(0);
    ASSERT_TRUE(manager.Start(Arguments()));
    {
        const TFileSizeLimit full(100000);
        EXPECT_FALSE(manager.HandOver());
    }
    auto after = Tree(app);
    std::erase_if(after, [](const auto &file) { return file.first.rfind("_backup", 0) == 0; });
    EXPECT_EQ(after, before);
    for (const auto &entry : fs::recursive_directory_iterator(app))
        EXPECT_EQ(entry.path().string().find(".kestrup-part"), std::string::npos) << entry.path();
    ASSERT_EQ(failing.errors.size(), 1u);
    EXPECT_NE(failing.errors[0].find(std::make_error_code(std::errc::file_too_large).message()),
              std::string::npos)
        << failing.errors[0];
    EXPECT_NE(failing.errors[0].find("The previous version was kept."), std::string::npos)
        << failing.errors[0];
}

TEST_F(UpdateManager, WaitsForTheCalculatorAndStopsOnCancel)
{
    TUpdateManager manager(ui);
    manager.SetGracePeriod(0);
    ASSERT_TRUE(manager.Start(Arguments()));
    // Five looks outlast the two questions: the first is answered with retry, the second with
    // cancel, and the window still counts as open.
    ui.windowOpenLooks = 5;
    ui.retries = {true, false};
    EXPECT_FALSE(manager.HandOver());
    EXPECT_EQ(ui.asked, (std::vector<std::string>(
                            2, "Window \"Quorvel Calculator\" is opened. Please, close this "
                               "window (application) at first.")));
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "old program");
    EXPECT_TRUE(ui.started.empty());

    // Retry once the window has gone: the update goes on.
    RecordingUi patient;
    // Works on the same staged files, which the cancelled manager must have left in place.
    TUpdateManager second(patient);
    second.SetGracePeriod(0);
    ASSERT_TRUE(second.Start(Arguments()));
    patient.windowOpenLooks = 1;
    patient.retries = {true};
    EXPECT_TRUE(second.HandOver());
    EXPECT_EQ(patient.asked.size(), 1u);
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "new program");
}

// The update manager checks the staged version itself: a file changed or
// added after the calculator's check, or a program folder whose folder is a
// link out of it, and nothing is installed.
TEST_F(UpdateManager, InstallsOnlyWhatItVerified)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
        std::string error;
    } cases[] = {
        {"a changed file", [&] { WriteFile(app / "_update" / "quorvel_calculator", "evil"); },
         "The update could not be verified (wrong size: quorvel_calculator); nothing was "
         "installed."},
        {"an added file", [&] { WriteFile(app / "_update" / "help" / "extra.txt", "x"); },
         "The update could not be verified (file not listed: help/extra.txt); nothing was "
         "installed."},
        {"another key", [&] { WriteFile(app / "update.xml", "<UpdateAccount/>"); },
         "The update could not be verified (bad signature); nothing was installed."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.spoil();
        const auto spoilt = Tree(app);
        RecordingUi watched;
        EXPECT_FALSE(HandOverWith(watched));
        EXPECT_EQ(Tree(app), spoilt);
        EXPECT_EQ(watched.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(watched.started.size(), 1u); // the old version comes back
    }

    // help -> a folder outside: nothing is written through the link.
    TearDown();
    SetUp();
    const fs::path outside = app.parent_path() / "outside";
    fs::create_directories(outside);
    WriteFile(outside / "user_guide.pdf", "not ours");
    fs::remove_all(app / "help");
    fs::create_directory_symlink(outside, app / "help");
    RecordingUi linked;
    EXPECT_FALSE(HandOverWith(linked));
    EXPECT_EQ(ReadFile(outside / "user_guide.pdf"), "not ours");
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "old program");
    ASSERT_EQ(linked.errors.size(), 1u);
    EXPECT_NE(linked.errors[0].find("leads out of the program folder"), std::string::npos)
        << linked.errors[0];
}

// A killed update leaves a journal: the next start puts the previous
// version back whole (part files gone), and an update run again does so
// first, so that its backups are never overwritten with new files.
TEST_F(UpdateManager, AKilledUpdateIsUndoneAtTheNextStart)
{
    fs::create_directories(app / "_backup");
    const auto before = Tree(app);
    const auto withoutBackups = [](std::map<std::string, std::string> tree) {
        std::erase_if(tree, [](const auto &file) { return file.first.rfind("_backup", 0) == 0; });
        return tree;
    };
    {
        RecordingUi killed;
        EXPECT_THROW(HandOverWith<KilledManager>(killed), TKilled);
    }
    ASSERT_TRUE(fs::exists(app / UpdateJournalName));
    EXPECT_NE(withoutBackups(Tree(app)), withoutBackups(before)) << "nothing was half done";
    std::vector<std::string> stuck;
    EXPECT_TRUE(RecoverInterruptedUpdate(app, &stuck));
    EXPECT_TRUE(stuck.empty());
    EXPECT_EQ(withoutBackups(Tree(app)), withoutBackups(before));
    EXPECT_FALSE(RecoverInterruptedUpdate(app)) << "the journal is gone";

    // Killed again, then run again: the old version is in _backup, the new
    // one installed.
    {
        RecordingUi killed;
        EXPECT_THROW(HandOverWith<KilledManager>(killed), TKilled);
    }
    RecordingUi again;
    EXPECT_TRUE(HandOverWith(again));
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "new program");
    EXPECT_EQ(ReadFile(app / "_backup" / "quorvel_calculator"), "old program");
    EXPECT_EQ(ReadFile(app / "_backup" / "help" / "user_guide.pdf"), "old guide");
    EXPECT_FALSE(fs::exists(app / UpdateJournalName));
    for (const auto &entry : fs::recursive_directory_iterator(app))
        EXPECT_EQ(entry.path().string().find(".kestrup-part"), std::string::npos) << entry.path();
}

// Found running by its file (no window title given), the calculator is
// named by that file in the question.
TEST_F(UpdateManager, TheQuestionNamesWhatItFoundRunning)
{
    TUpdateManager manager(ui);
    manager.SetGracePeriod(0);
    ASSERT_TRUE(manager.Start(Arguments(false)));
    ui.programRunningLooks = 1; // running at the first look, gone after the question
    ui.retries = {true};
    EXPECT_TRUE(manager.HandOver());
    EXPECT_EQ(ui.asked,
              (std::vector<std::string>{"The program \"" + (app / "quorvel_calculator").string() +
                                        "\" is running. Please, close it at first."}));
}

// Fails right after the new guide took the place of the old one.
class FailingAfterGuide : public TUpdateManager {
public:
    using TUpdateManager::TUpdateManager;

protected:
    void CopyOneFile(const fs::path &from, const fs::path &to) override
    {
        TUpdateManager::CopyOneFile(from, to);
        if (from.string().find("_update") != std::string::npos && to.filename() == "user_guide.pdf")
            throw fs::filesystem_error("no space left", from, to,
                                       std::make_error_code(std::errc::no_space_on_device));
    }
};

// A file of the program that is a symbolic link is replaced by the new file
// (not written through), and a failed update puts the link back as a link.
TEST_F(UpdateManager, ALinkIsReplacedNotWrittenThroughAndComesBackAsALink)
{
    const fs::path shared = app.parent_path() / "shared-guide.pdf";
    WriteFile(shared, "the shared guide");
    fs::remove(app / "help" / "user_guide.pdf");
    fs::create_symlink(shared, app / "help" / "user_guide.pdf");
    {
        RecordingUi failing;
        EXPECT_FALSE(HandOverWith<FailingAfterGuide>(failing));
    }
    ASSERT_TRUE(fs::is_symlink(app / "help" / "user_guide.pdf"));
    EXPECT_EQ(fs::read_symlink(app / "help" / "user_guide.pdf"), shared);
    EXPECT_EQ(ReadFile(shared), "the shared guide");

    ASSERT_TRUE(HandOverWith(ui));
    EXPECT_FALSE(fs::is_symlink(app / "help" / "user_guide.pdf"));
    EXPECT_EQ(ReadFile(app / "help" / "user_guide.pdf"), "new guide");
    EXPECT_EQ(ReadFile(shared), "the shared guide");
}

// A new executable keeps the mode the signed manifest gives it, though the
// download stored it as a plain file.
TEST_F(UpdateManager, ANewExecutableGetsTheModeTheManifestLists)
{
    WriteFile(app / "_update" / "others" / "helper", "#!/bin/sh\n");
    fs::permissions(app / "_update" / "others" / "helper", fs::perms(0755));
    Sign();
    EXPECT_NE(ReadFile(app / "_update" / "manifest.txt").find("\nmode 0755 others/helper\n"),
              std::string::npos);
    fs::permissions(app / "_update" / "others" / "helper", fs::perms(0644)); // as downloaded
    ASSERT_TRUE(HandOverWith(ui)) << (ui.errors.empty() ? "" : ui.errors[0]);
    EXPECT_EQ(fs::status(app / "others" / "helper").permissions() & fs::perms::all,
              fs::perms(0755));
    EXPECT_EQ(fs::status(app / "examples" / "a.qvl").permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

TEST_F(UpdateManager, EndsSilentlyWithNothingToDo)
{
    TUpdateManager manager(ui);
    // Without a program name the arguments cannot be read; in the next line they can, but the
    // staging folder does not exist.
    EXPECT_FALSE(manager.Start({(app / "_update").string()}));
    EXPECT_FALSE(manager.Start({(app / "_missing").string(), "quorvel_calculator"}));

    fs::remove_all(app / "_update");
    // The staging folder now holds only an empty subfolder. Start accepts that, and HandOver
    // returns false without an error message or a restart.
    fs::create_directories(app / "_update" / "doc");
    manager.SetGracePeriod(0);
    ASSERT_TRUE(manager.Start(Arguments()));
    EXPECT_FALSE(manager.HandOver());
    EXPECT_TRUE(ui.started.empty());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ReadFile(app / "quorvel_calculator"), "old program");
}

} // namespace
