// What the written notations mean to the programs they are written for:
// NumPy reads the same numbers (exactly, or the same doubles) of the same
// kind, and pdflatex with amsmath sets every LaTeX matrix, however wide.

#include "committed.h"
#include "formats/matrixtext.h"
#include "operations/rowoperation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Asks the shell whether the command can be found, without running it. Tests use this to skip
// themselves on a machine that lacks the program.
bool Have(const std::string &command)
{
    return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives each test a new folder of its own. A test puts its input there with Write, starts the
// program with Run, and adds Log to the failure message, so the program's own complaint is seen.
class OtherPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() /
                 ("quorvel-otherprograms-" + std::to_string(std::random_device()()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure instead of throwing, so a leftover file
        // does not fail a test that has passed.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void Write(const std::string &name, const std::string &text) const
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a program is started on it.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // The command's exit status, run in the folder; its output goes to log.
    int Run(const std::string &command) const
    {
        // Quotes keep a folder name with blanks in one piece. Input comes from /dev/null so that a
        // program asking a question meets the end of input instead of waiting. The log is
        // overwritten by each run, so Log shows the latest command's output.
        const std::string line =
            "cd '" + folder.string() + "' && " + command + " > log.txt 2>&1 < /dev/null";
        const int status = std::system(line.c_str());
        // A program ended by a signal has no exit status. The -1 keeps that apart from success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() const
    {
        std::ifstream in(folder / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder;
};

// Python's own text of a double: exact, and independent of ours.
std::string HexReal(double value)
{
    // The longest double in this form takes about 24 characters, so 64 leave ample room.
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

TEST_F(OtherPrograms, NumPyReadsTheSameNumbersOfTheSameKind)
{
    // The system's Python, where the Debian package puts NumPy.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (std::system((python + " -c 'import numpy' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3 with NumPy is not installed";
    const struct {
        Rows rows;
        TCalcMode mode;
    } cases[] = {
        // Whole reals stay floats: storing 0.5 into the array keeps it.
        {{{"1", "2"}, {"-3", "4"}}, cmReal},
        {{{"1.5e-300", "-2e20", "0.1"}, {"1e308", "123456.789", "0"}}, cmReal},
        {{{"1/3", "-2 1/2", "7"}, {"0", "123456789012345678901/7", "-1"}}, cmFraction},
    };
    for (const auto &c : cases) {
        const TMatrix matrix = Committed(c.rows, c.mode);
        // The text's own lines (an import) before the array, which is its
        // last line.
        const std::string text = MatrixToText(matrix, TMatrixTextFormat::NumPy);
        // Where the text is a single line, rfind gives npos and adding 1 wraps to 0: the part
        // before the array is then empty and the whole text is the array.
        const std::size_t last = text.rfind('\n') + 1;
        std::string script = "import numpy as np\n" + text.substr(0, last) +
                             "a = " + text.substr(last) + "\nassert a.shape == (" +
                             std::to_string(matrix.RowCount()) + ", " +
                             std::to_string(matrix.ColCount()) + "), a.shape\n";
        if (c.mode == cmReal) {
            // An array of integers would cut the stored 0.5 down to 0, which the second assertion
            // would notice.
            script += "assert a.dtype.kind == 'f', a.dtype\na[0, 0] = 0.5\nassert a[0, 0] == 0.5\n";
            // Puts the first cell's own value back, since the loop below compares that cell too.
            script += "a[0, 0] = float.fromhex('" + HexReal(matrix.Cell(1, 1).RealValue) + "')\n";
        }
        for (int r = 1; r <= matrix.RowCount(); ++r)
            for (int col = 1; col <= matrix.ColCount(); ++col) {
                // The matrix counts from 1 and NumPy from 0, so Cell(1, 1) is a[0, 0].
                const std::string at =
                    "a[" + std::to_string(r - 1) + ", " + std::to_string(col - 1) + "]";
                std::string expected;
                if (c.mode == cmReal) {
                    expected = "float.fromhex('" + HexReal(matrix.Cell(r, col).RealValue) + "')";
                } else {
                    BigInt num, den;
                    ItemToRational(matrix.Cell(r, col), num, den);
                    expected = "Fraction(" + num.toString() + ", " + den.toString() + ")";
                    // Python finds Fraction(7) equal to 7 and Fraction(1, 2) equal to 0.5, so
                    // equality alone would let integers or floats pass. The type is asserted
                    // first.
                    script += "assert isinstance(" + at + ", Fraction), type(" + at + ")\n";
                }
                script += "assert " + at + " == " + expected + ", (" + at + ", " + expected + ")\n";
            }
        Write("read.py", script);
        EXPECT_EQ(Run(python + " read.py"), 0) << script << "\n" << Log();
    }
}

TEST_F(OtherPrograms, LatexSetsEveryMatrixHoweverWide)
{
    if (!Have("pdflatex"))
        GTEST_SKIP() << "pdflatex is not installed";
    // Fourteen columns here and twelve below are both more than amsmath allows by default, so they
    // compile only if the written text raises that limit. The third matrix, two by two, covers the
    // ordinary case.
    Rows wide(3);
    for (int c = 0; c < 14; ++c) {
        wide[0].push_back(std::to_string(c));
        wide[1].push_back(c % 2 == 0 ? "1.5e-300" : "-2.5e200");
        wide[2].push_back("0.125");
    }
    Rows fractions(2);
    for (int c = 0; c < 12; ++c) {
        fractions[0].push_back("-1/" + std::to_string(c + 2));
        fractions[1].push_back(std::to_string(c) + " 1/3");
    }
    std::string body;
    for (const auto &[rows, mode] : {std::pair{wide, cmReal}, std::pair{fractions, cmFraction},
                                     std::pair{Rows{{"1", "2"}, {"3", "4"}}, cmReal}})
        body += "\\[\n" + MatrixToText(Committed(rows, mode), TMatrixTextFormat::Latex) + "\n\\]\n";
    Write("matrices.tex", "\\documentclass{article}\n\\usepackage{amsmath}\n"
                          "\\begin{document}\n" +
                              body + "\\end{document}\n");
    // With halt-on-error pdflatex stops at the first error with a failing status, and nonstopmode
    // keeps it from prompting, so a status of 0 means that each matrix was set.
    EXPECT_EQ(Run("pdflatex -interaction=nonstopmode -halt-on-error matrices.tex"), 0)
        << body << "\n"
        << Log();
    EXPECT_TRUE(fs::exists(folder / "matrices.pdf")) << Log();
}

// A chain of row operations copied as LaTeX: every arrow and matrix set,
// and a title of LaTeX's special characters printed as it is.
TEST_F(OtherPrograms, LatexSetsAChainOfSteps)
{
    if (!Have("pdflatex"))
        GTEST_SKIP() << "pdflatex is not installed";
    // The first step has a title and no operation. The steps added below have an empty title and
    // carry the operation that led to their matrix.
    std::vector<TChainStep> chain = {
        {"A_1 & {B}", Committed({{"2", "4", "1"}, {"3", "7", "2"}}, cmFraction), std::nullopt}};
    // One operation of each kind: adding a multiple, scaling, swapping columns and swapping rows.
    // The first turns row 2 from (3, 7, 2) into (0, 1, 1/2), so fractions appear in the matrices
    // as well as over the arrows.
    for (const char *text : {"R2 := R2 - 3/2*R1", "R1 := 1/2*R1", "C1 <-> C3", "R1 <-> R2"}) {
        // A reference into the vector, good until push_back may move the elements. The new step is
        // built from it before the vector grows, and the next round takes a new reference.
        const TMatrix &before = chain.back().matrix;
        // If the text is not accepted as an operation, std::get throws and the test fails here
        // instead of going on with a shorter chain.
        const auto operation = std::get<TElementaryOperation>(
            ParseElementaryOperation(text, before.RowCount(), before.ColCount(), cmFraction));
        chain.push_back({"", ApplyElementaryOperation(before, operation), operation});
    }
    const std::string latex = ChainLatex(chain);
    Write("chain.tex", "\\documentclass{article}\n\\usepackage{amsmath}\n"
                       "\\begin{document}\n" +
                           latex + "\\end{document}\n");
    EXPECT_EQ(Run("pdflatex -interaction=nonstopmode -halt-on-error chain.tex"), 0) << latex << "\n"
                                                                                    << Log();
    // Exit status 0 shows that the LaTeX compiles, not that the title is printed right. That needs
    // the text of the PDF, and without pdftotext this part is left out while the rest of the test
    // still counts.
    if (Have("pdftotext")) {
        EXPECT_EQ(Run("pdftotext chain.pdf chain.txt"), 0);
        std::ifstream in(folder / "chain.txt");
        std::stringstream text;
        text << in.rdbuf();
        // (The underscore is a rule in the default font, not a letter.)
        EXPECT_NE(text.str().find("1 & {B} ="), std::string::npos) << text.str();
    }
}

} // namespace
