// Deleting folders and handing files, addresses and programs to the desktop.
// Nothing here opens anything: the launcher records what it was given.

#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder and a launcher that records requests in launches
// instead of carrying them out.
class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the string must be writable, and root
        // is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "quorvel-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The lambda holds this fixture's address, so it must not stay installed after the test;
        // the launcher it replaces is kept for TearDown.
        m_previous = SetShellLauncher([this](const TShellLaunch &launch) {
            launches.push_back(launch);
            return accept;
        });
    }
    void TearDown() override
    {
        SetShellLauncher(std::move(m_previous));
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot fail the
        // test.
        fs::remove_all(root, ignored);
    }

    static void WriteFile(const fs::path &path, const std::string &text)
    {
        // A file stream creates no folders, so they must exist before it opens the file.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // a/x.txt, a/b/y.txt and the empty folder a/b/c below root.
    fs::path MakeTree(const std::string &name) const
    {
        const fs::path top = root / name;
        WriteFile(top / "x.txt", "x");
        WriteFile(top / "b" / "y.txt", "y");
        fs::create_directories(top / "b" / "c");
        return top;
    }

    fs::path root;
    std::vector<TShellLaunch> launches;
    // The launcher's answer, read at each launch, so a test can change it after SetUp.
    bool accept = true;

private:
    TShellLauncher m_previous;
};

TEST_F(Shell, DeleteFolderRemovesTheWholeTreeWithOrWithoutTrailingSeparator)
{
    for (const std::string suffix : {"", "/"}) {
        // Built anew in each pass, because the pass before deleted it.
        const fs::path top = MakeTree("tree");
        EXPECT_TRUE(DeleteFolder(top.string() + suffix)) << '"' << suffix << '"';
        EXPECT_FALSE(fs::exists(top)) << '"' << suffix << '"';
        EXPECT_TRUE(fs::exists(root)) << "the parent went too with \"" << suffix << '"';
    }
}

TEST_F(Shell, DeleteFolderOfAMissingFolderOrOfNothingRefuses)
{
    EXPECT_FALSE(DeleteFolder((root / "missing").string()));
    EXPECT_FALSE(DeleteFolder((root / "missing").string() + "/"));
    EXPECT_TRUE(fs::exists(root));
    // An empty path names no folder; it must not become the working folder.
    EXPECT_FALSE(DeleteFolder(""));
    EXPECT_FALSE(DeleteFolder("   "));
}

TEST_F(Shell, DeleteFolderRemovesLinksButNotWhatTheyPointTo)
{
    const fs::path kept = MakeTree("kept");
    const fs::path top = MakeTree("tree");
    // One link to a folder and one to a file, since following either would reach into the kept
    // tree.
    fs::create_directory_symlink(kept, top / "b" / "to-kept");
    fs::create_symlink(kept / "x.txt", top / "to-x.txt");

    EXPECT_TRUE(DeleteFolder(top.string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(top)));
    EXPECT_TRUE(fs::exists(kept / "x.txt"));
    EXPECT_TRUE(fs::exists(kept / "b" / "y.txt"));
    EXPECT_TRUE(fs::is_directory(kept / "b" / "c"));
}

TEST_F(Shell, DeleteFolderGivenALinkRemovesOnlyTheLink)
{
    const fs::path kept = MakeTree("kept");
    const fs::path link = root / "link";
    fs::create_directory_symlink(kept, link);

    EXPECT_TRUE(DeleteFolder(link.string()));
    // symlink_status looks at the link itself. A plain exists would follow it and also report a
    // dangling link as missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(kept / "b" / "y.txt"));
}

TEST_F(Shell, ShellOpenHandsFilesAndAddressesToTheDesktop)
{
    const fs::path file = root / "guide file.pdf";
    WriteFile(file, "%PDF");
    // A local path becomes a file address and its blank becomes %20, as does the blank in the mail
    // subject; an address without blanks passes unchanged.
    const struct {
        std::string target;
        std::string url;
    } cases[] = {
        {file.string(), "file://" + (root / "guide%20file.pdf").string()},
        {"https://www.quorvel.com/", "https://www.quorvel.com/"},
        {"mailto:support@quorvel.com?subject=Quorvel Calculator",
         "mailto:support@quorvel.com?subject=Quorvel%20Calculator"},
    };
    for (const auto &c : cases) {
        // Without this, launches[0] would still be the first case's request.
        launches.clear();
        EXPECT_TRUE(ShellOpen(c.target)) << c.target;
        ASSERT_EQ(launches.size(), 1u) << c.target;
        EXPECT_EQ(launches[0].kind, TShellLaunch::TKind::OpenUrl) << c.target;
        EXPECT_EQ(launches[0].target, c.url);
        EXPECT_TRUE(launches[0].arguments.empty()) << c.target;
    }
}

TEST_F(Shell, ShellOpenStartsAProgramWithItsQuotedArguments)
{
    const fs::path program = root / "tool";
    WriteFile(program, "#!/bin/sh\n");
    // A newly written file has no execute permission, so it is added to make this a program.
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);

    EXPECT_TRUE(ShellOpen(program.string(), "\"a b\" c"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kind, TShellLaunch::TKind::StartProgram);
    EXPECT_EQ(launches[0].target, program.string());
    // The quotes keep "a b" together as one argument and are themselves removed.
    EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"a b", "c"}));
}

TEST_F(Shell, ShellOpenReportsWhatTheDesktopAnswered)
{
    accept = false;
    EXPECT_FALSE(ShellOpen("https://www.quorvel.com/"));
    // The refused request was still handed over, and exactly once: a refusal leads to no second
    // try.
    EXPECT_EQ(launches.size(), 1u);
}

} // namespace
