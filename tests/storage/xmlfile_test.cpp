// Writing the program's files safely: whatever fails, the previous file and
// the previous backup stay whole, and a save keeps what the user set up
// around the file (its permissions, a link to it). Reading them in any
// encoding the parser takes.

#include "storage/xmlfile.h"

#include "filesizelimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exercises XmlFile's safe writer and its document reader on real files, inside a temporary folder
// that is made anew for each test and removed after it. The write tests provoke trouble (a capped
// file size, links, stale temporary files, competing processes) and then compare the file contents
// with what must have survived. Most of them also compare the folder's complete listing, so a
// leftover temporary file shows up as an extra name. The last test swaps pugixml's allocator,
// which is shared by the whole process, before it reads one small document in several encodings.
class SafeWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and
        // root is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "quorvel-xmlfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static void WriteFile(const fs::path &path, const std::string &text)
    {
        // The stream is a temporary object: the file is flushed and closed when the statement
        // ends, so the next one can read it back.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const fs::path &path)
    {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static fs::perms Mode(const fs::path &path)
    {
        // fs::status follows links, so for a link this is the mode of the file it leads to.
        return fs::status(path).permissions() & fs::perms::mask;
    }
    // Every name in the folder, to see that nothing is left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order; sorting lets the tests compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

TEST_F(SafeWrite, ABackupThatCannotBeCompletedLeavesThePreviousBackupWhole)
{
    const fs::path file = root / "p.xml";
    const std::string previous(200000, 'p');
    WriteFile(file, previous);
    WriteFile(root / "p.xml.bak", "the good old backup");
    std::string error;
    // Starts as the opposite of the expected result, so the check below passes only if the call
    // really returned false.
    bool written = true;
    {
        // The new text fits, the copy of the large previous file does not.
        TFileSizeLimit limit(100000);
        written = XmlFile::WriteFileSafely(file, "new", error, true);
    }
    EXPECT_FALSE(written);
    const std::string backup = ReadFile(root / "p.xml.bak");
    // Compared inside EXPECT_TRUE so that a failure reports the size instead of printing a huge
    // text.
    EXPECT_TRUE(backup == "the good old backup")
        << "the backup now holds " << backup.size() << " bytes";
    EXPECT_TRUE(ReadFile(file) == previous);
    // The system's own reason, not a generic one.
    EXPECT_EQ(error, "the previous file could not be kept as " + (root / "p.xml.bak").string() +
                         " (File too large)");
    EXPECT_EQ(Names(), (std::vector<std::string>{"p.xml", "p.xml.bak"}));

    // The same save with the limit lifted succeeds, which shows that the limit alone made the
    // first one fail.
    ASSERT_TRUE(XmlFile::WriteFileSafely(file, "new", error, true)) << error;
    EXPECT_TRUE(ReadFile(root / "p.xml.bak") == previous);
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"p.xml", "p.xml.bak"}));
}

TEST_F(SafeWrite, AFailedWriteSaysWhyInTheSystemsWords)
{
    const fs::path file = root / "p.xml";
    WriteFile(file, "previous");
    std::string error;
    bool written = true;
    {
        // The 13 bytes of the new text exceed the limit of 4. The 8 bytes already on disk are not
        // affected, since the limit only stops writes.
        TFileSizeLimit limit(4);
        written = XmlFile::WriteFileSafely(file, "a longer text", error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_EQ(Names(), std::vector<std::string>{"p.xml"});
}

TEST_F(SafeWrite, PermissionsAndLinksStayAsTheUserSetThem)
{
    const fs::path file = root / "private.xml";
    WriteFile(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    ASSERT_TRUE(XmlFile::WriteFileSafely(file, "new", error, true)) << error;
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(Mode(file), fs::perms::owner_read | fs::perms::owner_write);
    // The backup must be as private as the file, or the old contents would become readable through
    // the copy.
    EXPECT_EQ(Mode(root / "private.xml.bak"), fs::perms::owner_read | fs::perms::owner_write);

    // A link, relative and through a second link, keeps pointing at its file.
    fs::create_directory(root / "real");
    WriteFile(root / "real" / "setup.xml", "old");
    fs::create_symlink("real/setup.xml", root / "middle.xml");
    // The chain is setup.xml, middle.xml, real/setup.xml; a relative target counts from the folder
    // the link is in.
    fs::create_symlink("middle.xml", root / "setup.xml");
    ASSERT_TRUE(XmlFile::WriteFileSafely(root / "setup.xml", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(root / "setup.xml"));
    EXPECT_TRUE(fs::is_symlink(root / "middle.xml"));
    EXPECT_EQ(ReadFile(root / "real" / "setup.xml"), "new");
    // One entry means that no temporary file stayed beside the link's target either.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "real"), fs::directory_iterator()), 1);

    // A new file gets the usual permissions for new files, not those of a
    // temporary file.
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_TRUE(XmlFile::WriteFileSafely(root / "fresh.xml", "new", error)) << error;
    // With a mask of 022, for example, 0666 becomes 0644.
    EXPECT_EQ(static_cast<mode_t>(Mode(root / "fresh.xml")), 0666 & ~mask);
}

TEST_F(SafeWrite, StaleTemporaryFilesGoAndOnlyThey)
{
    // The id of a process that has ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its id as a zombie; only after this does
    // the id name no process.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(getppid());

    const fs::path file = root / "p.xml";
    WriteFile(file, "old");
    // Only the first name should go. The others each differ from it in one respect that matters: a
    // running process, no process id at all, another file's name.
    for (const std::string &name : {"p.xml.tmp." + dead + ".Ab3dEf9h", "p.xml.tmp." + alive + ".x",
                                    std::string("p.xml.tmp.notes"), "q.xml.tmp." + dead + ".x"})
        WriteFile(root / name, "left");
    std::string error;
    ASSERT_TRUE(XmlFile::WriteFileSafely(file, "new", error)) << error;
    EXPECT_EQ(Names(), (std::vector<std::string>{"p.xml", "p.xml.tmp." + alive + ".x",
                                                 std::string("p.xml.tmp.notes"),
                                                 "q.xml.tmp." + dead + ".x"}));
}

TEST_F(SafeWrite, ProgramsSavingBesideEachOtherNeverMixTheirFiles)
{
    const fs::path file = root / "setup.xml";
    constexpr int Writers = 4;
    std::vector<pid_t> children;
    for (int i = 0; i < Writers; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Length and letter both name the writer: number 2 writes 100,002 times 'c'. Any
            // mixture of two texts therefore shows.
            const std::string text(100000 + i, static_cast<char>('a' + i));
            std::string error;
            // The exit code carries a failure to the parent, as a check failing in the child would
            // not be counted there.
            for (int round = 0; round < 40; ++round)
                if (!XmlFile::WriteFileSafely(file, text, error))
                    _exit(1);
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const std::string text = ReadFile(file);
    ASSERT_GE(text.size(), 100000u);
    // Recovers the writer from the length: 100,002 gives 2, so every byte must be 'c'. The size
    // check above keeps this unsigned subtraction from wrapping.
    const std::size_t i = text.size() - 100000;
    ASSERT_LT(i, static_cast<std::size_t>(Writers));
    EXPECT_EQ(text, std::string(text.size(), static_cast<char>('a' + i)));
    EXPECT_EQ(Names(), std::vector<std::string>{"setup.xml"});
}

// pugixml's memory remembering each block's size, and overwriting a block as
// it is freed: a tree that still points into a freed text reads 'X's, in
// every build, not only under the address sanitizer.
constexpr std::size_t BlockHeader = 16;
// The caller gets the address just past the header, which holds the size for ScribblingFree. A
// header of 16 bytes keeps that address on a 16-byte boundary whenever malloc's is.
void *ScribblingAllocate(std::size_t size)
{
    auto *block = static_cast<char *>(std::malloc(size + BlockHeader));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    return block + BlockHeader;
}
void ScribblingFree(void *pointer)
{
    // Null has no header in front of it to read.
    if (pointer == nullptr)
        return;
    char *block = static_cast<char *>(pointer) - BlockHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    std::memset(pointer, 'X', size);
    std::free(block);
}

TEST_F(SafeWrite, EveryEncodingReadsTheSameWhetherOrNotTheTextIsKept)
{
    // Kept so that both functions can be put back together: a block from one allocator must not
    // reach the other's free.
    const auto previousAllocate = pugi::get_memory_allocation_function();
    const auto previousFree = pugi::get_memory_deallocation_function();
    pugi::set_memory_management_functions(ScribblingAllocate, ScribblingFree);
    // Writes each character as width bytes, lowest first when little. The mark U+FEFF at width 2
    // becomes FF FE, or FE FF when big. There are no surrogate pairs, so at width 2 a character
    // must fit in 16 bits.
    const auto encode = [](const std::u32string &text, int width, bool little) {
        std::string bytes;
        for (const char32_t c : text)
            for (int i = 0; i < width; ++i)
                bytes += static_cast<char>((c >> (8 * (little ? i : width - 1 - i))) & 0xFF);
        return bytes;
    };
    const std::string body = "<Root><Name>value</Name><Other a=\"b\">text</Other></Root>";
    // Widening char by char is correct only because the body is plain ASCII.
    const std::u32string wide(body.begin(), body.end());
    const std::u32string withMark = U"\uFEFF<?xml version=\"1.0\"?>" + wide;
    struct Case {
        const char *name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + body},
        {"ASCII declared as ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body},
        {"ASCII declared as latin1", "<?xml version=\"1.0\" encoding=\"latin1\"?>" + body},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root><Name>value</Name>"
                       "<Other a=\"b\">text\xE9</Other></Root>"},
        {"UTF-16 LE", encode(withMark, 2, true)},
        {"UTF-16 BE", encode(withMark, 2, false)},
        {"UTF-32 LE", encode(withMark, 4, true)},
        {"UTF-32 BE", encode(withMark, 4, false)},
    };
    for (const Case &c : cases) {
        const fs::path file = root / "read.xml";
        WriteFile(file, c.bytes);
        // Declared inside the loop, so the tree and its text are released while the scribbling
        // functions are still installed.
        pugi::xml_document document;
        XmlFile::TText text;
        std::string reason;
        ASSERT_TRUE(XmlFile::ReadDocument(file, 1 << 20, document, text, reason)) << c.name;
        // The values are read after ReadDocument has returned, when a text it freed too early
        // would already be overwritten.
        const pugi::xml_node root = document.child("Root");
        EXPECT_STREQ(root.child_value("Name"), "value") << c.name;
        EXPECT_STREQ(root.child("Other").attribute("a").value(), "b") << c.name;
        // Only four characters are compared, because the ISO-8859-1 case has one more letter after
        // "text".
        EXPECT_EQ(std::string(root.child_value("Other")).substr(0, 4), "text") << c.name;
    }
    pugi::set_memory_management_functions(previousAllocate, previousFree);
}

} // namespace
