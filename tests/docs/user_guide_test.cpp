// The user guide the build writes beside the program (help/user_guide.pdf),
// read back with poppler's tools as a reader's PDF viewer would show it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Standard output of a shell command and its exit status.
struct TRun {
    std::string output;
    int status = -1;
};

TRun RunCommand(const std::string &command)
{
    TRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    run.status = pclose(pipe);
    return run;
}

std::string Quoted(const std::string &path)
{
    return "'" + path + "'";
}

// Runs of blanks and line ends as one blank: the PDF breaks lines where the
// Markdown does not.
std::string Squeezed(const std::string &text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string Pdf = QUORVEL_GUIDE_PDF;
const std::string Markdown = QUORVEL_GUIDE_MD;

TEST(UserGuide, IsAnA4DocumentOfSeveralPagesWithEveryHeadingOfTheGuide)
{
    ASSERT_TRUE(std::filesystem::exists(Pdf)) << Pdf;
    const TRun info = RunCommand("pdfinfo " + Quoted(Pdf));
    ASSERT_EQ(info.status, 0);
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(info.output, pages, std::regex("Pages:\\s+(\\d+)")));
    EXPECT_GT(std::stoi(pages[1]), 5);
    EXPECT_NE(info.output.find("(A4)"), std::string::npos) << info.output;

    const TRun text = RunCommand("pdftotext -enc UTF-8 " + Quoted(Pdf) + " -");
    ASSERT_EQ(text.status, 0);
    const std::string shown = Squeezed(text.output);
    std::istringstream lines(ReadFile(Markdown));
    std::vector<std::string> headings;
    bool inCode = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0)
            inCode = !inCode;
        else if (!inCode && line.rfind("#", 0) == 0)
            headings.push_back(Squeezed(line.substr(line.find_first_not_of('#'))).substr(1));
    }
    ASSERT_GT(headings.size(), 10u);
    for (const std::string &heading : headings)
        EXPECT_NE(shown.find(heading), std::string::npos) << "heading missing: " << heading;
    // No page is left empty by the page breaks (pdftotext ends every page
    // with a form feed).
    std::istringstream pageTexts(text.output);
    int page = 0;
    for (std::string pageText; std::getline(pageTexts, pageText, '\f');) {
        if (++page <= std::stoi(pages[1])) {
            EXPECT_NE(Squeezed(pageText).find_first_not_of(' '), std::string::npos)
                << "page " << page << " is empty";
        }
    }
}

TEST(UserGuide, HoldsEveryPictureTheGuideShows)
{
    std::size_t pictures = 0;
    const std::string markdown = ReadFile(Markdown);
    const std::regex picture("!\\[[^\\]]*\\]\\(");
    for (std::sregex_iterator it(markdown.begin(), markdown.end(), picture), end; it != end; ++it)
        ++pictures;
    ASSERT_GT(pictures, 0u);
    const TRun list = RunCommand("pdfimages -list " + Quoted(Pdf));
    ASSERT_EQ(list.status, 0);
    std::size_t embedded = 0;
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" image ") != std::string::npos)
            ++embedded;
    EXPECT_EQ(embedded, pictures) << list.output;
}

// A picture the tool cannot read fails the run and writes nothing, rather
// than printing a guide with an empty box.
TEST(UserGuide, AMissingPictureFailsTheToolAndLeavesNoPdf)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("guidepdf-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream md(folder / "guide.md");
        md << "# Title\n\nText.\n\n![gone](images/missing.png)\n";
    }
    const std::string out = (folder / "out" / "guide.pdf").string();
    const TRun run =
        RunCommand("QT_QPA_PLATFORM=offscreen " + Quoted(QUORVEL_GUIDEPDF) + " " +
                   Quoted((folder / "guide.md").string()) + " " + Quoted(out) + " 2>&1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("missing.png"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out));

    // The same guide with the picture in place is written.
    std::filesystem::create_directories(folder / "images");
    std::filesystem::copy_file(std::filesystem::path(Markdown).parent_path() / "images" /
                                   "two-matrices.png",
                               folder / "images" / "missing.png");
    EXPECT_EQ(RunCommand("QT_QPA_PLATFORM=offscreen " + Quoted(QUORVEL_GUIDEPDF) + " " +
                         Quoted((folder / "guide.md").string()) + " " + Quoted(out) + " 2>&1")
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::exists(out));
    std::filesystem::remove_all(folder);
}

} // namespace
