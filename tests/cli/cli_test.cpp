/*
 * Runs the command line tool inside the test process and compares its exit status, standard output
 * and standard error with expected texts. The fixture writes matrix texts to files in a temporary
 * folder, and the paths go into the argument lists that Run hands to RunCli. Most tests walk
 * through a table of cases, so a new case is usually one more row. The statuses have fixed
 * meanings throughout: 0 for a result, 1 for input or a calculation that is refused, and 2 for a
 * wrong command line. Expected output is compared to the last tab and line end.
 */
#include "cli/cli.h"
#include "core/constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool in-process; matrices after the command are given as texts
// and written to files (a "-" argument reads `input` instead).
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("quorvel_cli_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writes one matrix text and returns its path. The names count up, m0.txt, m1.txt and so on,
    // so several operands of one command never overwrite each other.
    std::string File(const std::string &content)
    {
        std::string name = "m";
        name.append(std::to_string(m_files++)).append(".txt");
        const auto path = m_dir / name;
        // Binary mode keeps CR, LF and byte-order marks as given. The temporary stream closes at
        // the end of the statement, so the content is on disk before the tool opens the file.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // Calls the tool with string streams in place of the standard ones. The input matters only to
    // commands given "-" as an operand.
    Outcome Run(const std::vector<std::string> &args, const std::string &input = std::string())
    {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = RunCli(args, in, out, err);
        return {status, out.str(), err.str()};
    }

    std::filesystem::path m_dir;
    int m_files = 0;
};

TEST_F(CliTest, ShowCommitsTheGridAsAFrameDoes)
{
    // In the first case the third and fourth columns and the last row are blank and go, while the
    // blank second row lies inside and becomes zeros: 3 x 2 remain. Rounded negatives lose their
    // sign at zero, so -0.001 with two decimals gives 0.00. In fraction mode decimals move to a
    // simple neighbour, 0.3 to 1/3 and 0.97 to 1. A typed -6/4 is reduced to -3/2, but a typed -1
    // 1/2 stays a mixed number.
    struct Case {
        std::vector<std::string> options;
        std::string input;
        std::string expected;
    } cases[] = {
        // Trailing blank rows and columns go, blank cells inside become zero.
        {{}, "1\t2\t \t\n\n3\n\t\n", "1.0000\t2.0000\n0.0000\t0.0000\n3.0000\t0.0000\n"},
        {{}, "2,5\t-0\r\n1e3\t.5\r\n", "2.5000\t0.0000\n1000.0000\t0.5000\n"},
        {{"--decimals", "2"}, "1.005\t-0.001\n", "1.01\t0.00\n"},
        {{"--decimals=9"}, "0.1\n", "0.100000000\n"},
        {{"--mode", "fraction"},
         "6/4\t-6/4\t1/0\n0.3\t2.5\t0.97\n",
         "1 1/2\t-3/2\t1/0\n1/3\t2 1/2\t1\n"},
        {{"--mode", "fraction"}, " 1  1/2 \t+1 1/2\t- 1/2\t1/+2\n", "1 1/2\t1 1/2\t-1/2\t1/2\n"},
        // Exact whole numbers of any length, and the sign of a mixed number.
        {{"--mode", "fraction"},
         "99999999999999999999\t-1 1/2\t-0 1/2\n",
         "99999999999999999999\t-1 1/2\t-1/2\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.options;
        // The options come before the command, and "-" makes it read the case's input.
        args.insert(args.end(), {"show", "-"});
        const Outcome o = Run(args, c.input);
        EXPECT_EQ(o.status, 0) << c.input << o.err;
        EXPECT_EQ(o.out, c.expected) << c.input;
    }
}

TEST_F(CliTest, Operations)
{
    const std::string a = File("1/2\t-1 1/2\n2.5\t3\n");
    const std::string b = File("1/3\t1/2\n0.3\t-7\n");
    // The add case by hand: 1/2 + 1/3 = 5/6, -1 1/2 + 1/2 = -1, 2 1/2 + 1/3 = 2 5/6 as 0.3 reads
    // as 1/3, and 3 - 7 = -4. Calculated negative whole numbers print over 1, as -1/1 and -4/1,
    // while positive ones print plainly, as 10. The scalar 0.05 has 0 as its nearest simple
    // fraction, which turns the whole product into zeros.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--mode", "fraction", "add", a, b}, "5/6\t-1/1\n2 5/6\t-4/1\n"},
        {{"--mode", "fraction", "sub", a, b}, "1/6\t-2/1\n2 1/6\t10\n"},
        {{"--mode", "fraction", "mul", a, b}, "-1/3\t10 3/4\n1 5/6\t-79/4\n"},
        {{"--mode", "fraction", "transpose", a}, "1/2\t2 1/2\n-1 1/2\t3\n"},
        {{"--mode", "fraction", "neg", a}, "-1/2\t1 1/2\n-5/2\t-3/1\n"},
        // A scalar reads either decimal mark, and in fraction mode it is the
        // simple fraction nearest to it.
        {{"--mode", "fraction", "scalar-add", "0,3", a}, "5/6\t-7/6\n2 5/6\t3 1/3\n"},
        {{"--mode", "fraction", "scalar-mul", "0.05", a}, "0\t0\n0\t0\n"},
        {{"--mode", "fraction", "scalar-sub", "-1", a}, "1 1/2\t-1/2\n3 1/2\t4\n"},
        {{"scalar-mul", "-1", File("0\t2\n")}, "0.0000\t-2.0000\n"},
        {{"mul", File("1\t2\t3\n"), File("1\n2\n3\n")}, "14.0000\n"},
        {{"--mode", "fraction", "convert", File("0.3\t0.05\t-2.7\n"), "--to", "fraction"},
         "1/3\t0\t-2 3/4\n"},
        {{"--mode", "fraction", "convert", File("1/3\t-1 1/2\n"), "--to", "real"},
         "0.3333\t-1.5000\n"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        // The failure message names the command, which is argument 2 after "--mode fraction" and
        // argument 0 without it.
        EXPECT_EQ(o.out, c.expected) << c.args[c.args.size() > 3 ? 2 : 0];
    }
}

TEST_F(CliTest, DeterminantRankInverseAndSystems)
{
    const std::string a = File("1\t2\n3\t4\n");
    const std::string singular = File("1\t2\n2\t4\n");
    // The determinants by hand: 1 * 4 - 2 * 3 = -2, and 1/2 * 1/5 - 1/3 * 1/4 = 1/10 - 1/12 =
    // 1/60. With two decimals 0.125 rounds up to 0.13. The rank comes out in the number format of
    // the mode, as 2.0000 or 2.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        // The one-cell result frame: the determinant's text parsed again in the mode.
        {{"det", a}, "-2.0000\n"},
        {{"--mode", "fraction", "det", a}, "-2/1\n"},
        {{"--mode", "fraction", "det", File("1/2\t1/3\n1/4\t1/5\n")}, "1/60\n"},
        {{"--decimals", "2", "det", File("0.125\n")}, "0.13\n"},
        {{"rank", File("1\t0\t0\n0\t0\t1\n0\t0\t0\n")}, "2.0000\n"},
        {{"--mode", "fraction", "rank", File("1\t2\t3\n4\t5\t6\n")}, "2\n"},
        {{"inv", File("4\t7\n2\t6\n")}, "0.6000\t-0.7000\n-0.2000\t0.4000\n"},
        {{"--mode", "fraction", "inv", File("7\n")}, "1/7\n"},
        {{"solve", File("2\t1\n1\t3\n"), File("5\n10\n")}, "1.0000\n3.0000\n"},
        {{"--mode", "fraction", "solve", File("-2\n"), File("3\n")}, "-3/2\n"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.expected) << c.args[c.args.size() - 2];
    }

    // In the 3 x 3 system the last row is the sum of the first two, 0.1 + 0.4 = 0.5 and so on.
    // Those decimals have no exact binary form, so the solver has to see the dependence in spite
    // of rounding.
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    } refusals[] = {
        {{"inv", singular}, "Matrix is singular - the inverse does not exist."},
        {{"--mode", "fraction", "inv", singular},
         "Matrix is singular - the inverse does not exist."},
        {{"solve", singular, File("1\n2\n")}, "No unique solution for equations."},
        {{"solve", File("0.1\t0.2\t0.3\n0.4\t0.5\t0.6\n0.5\t0.7\t0.9\n"), File("1\n2\n3\n")},
         "No unique solution for equations."},
        {{"solve", a, File("1\n2\n3\n")}, "Both matrix rows count must be equal."},
        {{"solve", File("1\t2\t3\n4\t5\t6\n"), File("1\n2\n")},
         "Matrix with coefficients is not square matrix."},
        {{"solve", a, a}, "Second matrix - \"right sides\" must be one-column vector."},
        {{"det", File("1\t2\n")}, "The determinant needs a square matrix."},
    };
    for (const Refusal &c : refusals) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 1) << c.message;
        // A refused command leaves standard output empty, so a script never picks up half a
        // result.
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

// Fraction mode: a decimal of the grid's own text becomes a nearby simple
// fraction, said on standard error; another notation reads it exactly.
TEST_F(CliTest, DecimalsReadAsNearbyFractionsAreSaid)
{
    const Outcome tsv = Run({"--mode", "fraction", "transpose", File("0.1\t0.5\n")});
    EXPECT_EQ(tsv.status, 0);
    EXPECT_EQ(tsv.out, "1/8\n1/2\n");
    // The whole error text is compared, which also shows that 0.5 is not mentioned: its fraction
    // 1/2 is exact.
    EXPECT_EQ(tsv.err, "0.1 was read as 1/8 (row 1, column 1), a nearby simple fraction: type "
                       "1/10 for the exact value.\n");
    // The same numbers in brackets are read as another program's notation, so 0.1 is exactly 1/10
    // and there is nothing to report.
    const Outcome matlab = Run({"--mode", "fraction", "transpose", File("[0.1 0.5]")});
    EXPECT_EQ(matlab.status, 0);
    EXPECT_EQ(matlab.out, "1/10\n1/2\n");
    EXPECT_EQ(matlab.err, "");
}

// A first row of column names is read with --header, and refused with that
// hint without it; a spreadsheet gets numbers it reads as numbers.
TEST_F(CliTest, ColumnNamesAndSpreadsheets)
{
    const std::string named = File("a,b\r\n1,0.5\r\n");
    const Outcome read = Run({"--mode", "fraction", "--input", "csv", "--header", "--output",
                              "spreadsheet", "show", named});
    EXPECT_EQ(read.status, 0) << read.err;
    // The spreadsheet format writes 1/2 as 0.5 even in fraction mode, and the row of names is not
    // part of the output.
    EXPECT_EQ(read.out, "1\t0.5\n");
    const Outcome refused = Run({"--input", "csv", "show", named});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "The input '" + named +
                               "': Row 1, column 1: 'a' is not a number. If the first row "
                               "holds column names, add --header.\n");
    // The option works for the grid's own tab-separated text as well.
    const Outcome tsv = Run({"--header", "show", File("x\ty\n1\t2\n")});
    EXPECT_EQ(tsv.out, "1.0000\t2.0000\n");
    const Outcome thirds =
        Run({"--mode", "fraction", "--output", "spreadsheet", "show", File("1/3\t-2 1/2\n")});
    EXPECT_EQ(thirds.out, "0.3333333333333333\t-2.5\n");
    // Whole reals are written with a decimal point, so that numpy builds an array of floats and
    // not of integers.
    const Outcome whole = Run({"--output", "numpy", "show", File("1\t2\n")});
    EXPECT_EQ(whole.out, "np.array([[1.0, 2.0]])\n");
}

TEST_F(CliTest, AnalysisCommandsPrintTheirFrames)
{
    const std::string a = File("2\t1\n1\t2\n");
    const std::string singular = File("1\t2\n2\t4\n");
    const std::string fraction[] = {"--mode", "fraction"};
    // For a = [2 1; 1 2] the eigenvalues are 1 and 3, so its cube has (27 + 1) / 2 = 14 on the
    // diagonal and (27 - 1) / 2 = 13 beside it. The characteristic polynomial x^2 - 4x + 3 prints
    // from the highest power down. Eigenvalues print one per row, real part then imaginary part.
    // LU prints the permutation, the lower and the upper matrix with blank lines between: the rows
    // of [1 1; 2 0] swap to bring the 2 up, which leaves the factor 1/2.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{fraction[0], fraction[1], "rref", File("2\t4\n1\t3\n")}, "1\t0\n0\t1\n"},
        // Each step's line and the matrix after it, then the reduced form.
        {{fraction[0], fraction[1], "rref", File("0\t2\n1\t1\n"), "--steps"},
         "0\t2\n1\t1\n\nswap R1, R2\n1\t1\n0\t2\n\nR2 := 1/2·R2\n1\t1\n0\t1\n\nR1 := R1 − "
         "R2\n1\t0\n"
         "0\t1\n"},
        {{"rref", "--steps", File("1\t0\n")}, "1.0000\t0.0000\n"},
        {{fraction[0], fraction[1], "trace", File("1/2\t9\n9\t1/3\n")}, "5/6\n"},
        {{"trace", a}, "4.0000\n"},
        {{fraction[0], fraction[1], "pow", a, "3"}, "14\t13\n13\t14\n"},
        {{fraction[0], fraction[1], "pow", a, "-1"}, "2/3\t-1/3\n-1/3\t2/3\n"},
        {{"pow", a, "0"}, "1.0000\t0.0000\n0.0000\t1.0000\n"},
        {{fraction[0], fraction[1], "charpoly", a}, "1\t-4/1\t3\n"},
        {{fraction[0], fraction[1], "eig", a}, "1\t0\n3\t0\n"},
        {{fraction[0], fraction[1], "--output", "markdown", "eig", a},
         "| Re | Im |\n| --- | --- |\n| 1 | 0 |\n| 3 | 0 |\n"},
        {{"eig", File("0\t-1\n1\t0\n")}, "0.0000\t-1.0000\n0.0000\t1.0000\n"},
        // The rational ones exactly, then the others as reals.
        {{fraction[0], fraction[1], "eig", File("1/3\t0\t0\n0\t0\t2\n0\t1\t0\n")},
         "1/3\t0\n\nEigenvalues that are not rational, as reals:\n-1.4142135623730951\n"
         "1.4142135623730951\n"},
        {{fraction[0], fraction[1], "eig", File("0\t-1\n1\t0\n")},
         "No eigenvalue is rational.\n\nEigenvalues that are not rational, as reals:\n0 - 1i\n"
         "0 + 1i\n"},
        {{fraction[0], fraction[1], "null", singular}, "-2/1\n1\n"},
        {{fraction[0], fraction[1], "null", a}, "The null space is {0}.\n"},
        {{fraction[0], fraction[1], "lu", File("1\t1\n2\t0\n")},
         "0\t1\n1\t0\n\n1\t0\n1/2\t1\n\n2\t0\n0\t1\n"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.expected) << c.args[c.args.size() > 3 ? 2 : 0];
    }

    struct Refused {
        std::vector<std::string> args;
        // The status differs by case: a singular or non-square matrix gives 1, while a power
        // outside -99 to 999 or a misplaced option is a wrong command line and gives 2.
        int status;
        std::string message;
    } refusals[] = {
        {{"pow", singular, "-2"}, 1, "Matrix is singular - the inverse does not exist.\n"},
        {{"lu", File("1\t2\n")}, 1, "The LU decomposition needs a square matrix.\n"},
        {{"eig", File("1\t2\n")}, 1, "The eigenvalues need a square matrix.\n"},
        {{"pow", a, "1000"},
         2,
         "quorvel_cli: the power '1000' is not a whole number from -99 to "
         "999\n"},
        {{"pow", a, "1.5"},
         2,
         "quorvel_cli: the power '1.5' is not a whole number from -99 to "
         "999\n"},
        {{"trace", a, "--steps"}, 2, "quorvel_cli: --steps goes with 'rref' only\n"},
    };
    for (const Refused &c : refusals) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, c.status) << c.message;
        EXPECT_EQ(o.out, "");
        // Only the start of the error text is compared, so more may follow the message.
        EXPECT_TRUE(o.err.starts_with(c.message)) << o.err;
    }
}

TEST_F(CliTest, FractionsGrowWithoutLimit)
{
    // (10^20 - 1) * (10^20 + 1/3) = 10^40 - (2 * 10^20 + 1) / 3
    const Outcome o = Run({"--mode", "fraction", "mul", File("99999999999999999999\n"),
                           File("100000000000000000000 1/3\n")});
    EXPECT_EQ(o.status, 0) << o.err;
    // The digits of 2 * 10^20 + 1 add up to 3, so the division by 3 leaves no remainder and the
    // result is a whole number. Its 40 digits are far beyond a 64-bit integer.
    EXPECT_EQ(o.out, "9999999999999999999933333333333333333333\n");
}

TEST_F(CliTest, EveryFileLayoutOfAMatrixReads)
{
    // A UTF-8 byte-order mark, CR LF, CR alone and LF between lines.
    const std::string expected = "1.0000\t2.0000\n3.0000\t4.0000\n";
    // The byte-order mark is a string literal of its own because a hex escape takes in every hex
    // digit after it: written together, "\xBF1" would be read as one escape. The cases also cover
    // a last line with and without a line end.
    for (const std::string content : {"\xEF\xBB\xBF"
                                      "1\t2\n3\t4\n",
                                      "1\t2\r3\t4\r",
                                      "\xEF\xBB\xBF"
                                      "1\t2\r\n3\t4",
                                      "1\t2\r\n3\t4\r\n", "1\t2\n3\t4"}) {
        const Outcome o = Run({"show", File(content)});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, expected);
    }
}

TEST_F(CliTest, MatricesTravelInOtherProgramsNotations)
{
    // Where no --input is given, the notation is recognised from the text itself. The first case
    // by hand: the determinant of [2 1; 0 4] is 8, so the inverse is [4 -1; 0 2] / 8 = [1/2 -1/8;
    // 0 1/4]. In the CSV case the quotes keep "1,5" as one cell, which then reads as 1.5. The
    // first row of the Markdown table holds names and is not counted as data.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string expected;
    } cases[] = {
        {{"--mode", "fraction", "--output", "latex", "inv", "-"},
         "[2 1; 0 4]",
         "\\begin{bmatrix}\n\\frac{1}{2} & -\\frac{1}{8} \\\\\n0 & \\frac{1}{4}\n\\end{bmatrix}\n"},
        {{"--mode", "fraction", "--output=numpy", "show", "-"},
         "\\begin{pmatrix} \\frac{1}{3} & -2 \\end{pmatrix}",
         "from fractions import Fraction\nnp.array([[Fraction(1, 3), Fraction(-2)]])\n"},
        {{"--output", "matlab", "transpose", "-"}, "np.array([[1, 2.5]])", "[1; 2.5]\n"},
        {{"--input", "csv", "--output", "csv", "show", "-"},
         "\"1,5\",2\r\n3,4\r\n",
         "1.5,2\r\n3,4\n"},
        {{"--output", "markdown", "det", "-"},
         "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n",
         "| Column_1 |\n| --- |\n| -2 |\n"},
        {{"--output", "tsv", "show", "-"}, "[1 2]", "1.0000\t2.0000\n"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args, c.input);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.expected);
    }
    // Without --input csv, "1,5" is one number with a decimal comma.
    EXPECT_EQ(Run({"show", "-"}, "1,5\n").out, "1.5000\n");

    // The message leads from the operand to the file to the cell, so a user with two inputs knows
    // which of them to correct.
    const Outcome refused = Run({"add", File("[1 2]"), File("[1 x]")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("Second matrix data problem.\nThe input '"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("': Row 1, column 2: 'x' is not a number."), std::string::npos)
        << refused.err;
    // A wrong format name is an error of the command line, hence 2 although the input is fine.
    const Outcome unknown = Run({"--output", "excel", "show", "-"}, "1\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown format 'excel'"), std::string::npos);
}

TEST_F(CliTest, InputBeyondTheGridIsRefusedAtOnce)
{
    const std::string limit = "A matrix grid holds at most 1000 rows and 1000 columns.";
    // 999 tabs before the 1 put it in column 1000, the last one allowed. One more tab in the loop
    // below moves it to column 1001, and the rows work the same way with line ends.
    const std::string column = std::string(999, '\t') + "1\n";
    const std::string rows = std::string(999, '\n') + "1\n";
    EXPECT_EQ(Run({"show", File(column)}).status, 0);
    EXPECT_EQ(Run({"show", File(rows)}).status, 0);
    // The two long texts hold 16 * 2^20 = 16,777,216 separators and no number at all. They have to
    // fail on the size limit, not as a matrix without cells, so the limit applies before blank
    // rows and columns are dropped.
    for (const std::string &content :
         {std::string(16 << 20, '\n'), std::string(16 << 20, '\t'), "\t" + column, "\n" + rows}) {
        const Outcome o = Run({"show", File(content)});
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(limit), std::string::npos) << o.err;
    }
}

TEST_F(CliTest, NumbersBeyondTheRealRange)
{
    const std::string beyond = "The result is beyond the range of real numbers (about ±1.8E308).";
    // 10^309, built without operator+ on temporaries (a false -Wrestrict).
    std::string huge(310, '0');
    huge.front() = '1';
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"scalar-mul", "1e200", File("1e200\n")}, beyond},
        {{"--mode", "fraction", "convert", File("1\t" + huge + "\n2\t-" + huge + "\n"), "--to",
          "real"},
         "these cells are beyond the range of real numbers (about ±1.8E308).\nRow 1, column "
         "2\nRow 2, column 2\n"},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    // The largest real as shown reads back.
    const Outcome largest = Run({"show", File("1.79769313486232E308\n")});
    EXPECT_EQ(largest.status, 0) << largest.err;
    EXPECT_EQ(largest.out, "1.79769313486232E308\n");
}

TEST_F(CliTest, AnExactDeterminantIsPrintedWhole)
{
    // diag(10^6000, 10^6000): 12,001 digits, longer than a typed number.
    std::string big(6001, '0');
    big.front() = '1';
    std::string det(12001, '0');
    det.front() = '1';
    const Outcome o = Run({"--mode", "fraction", "det", File(big + "\t0\n0\t" + big + "\n")});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, det + "\n");
}

TEST_F(CliTest, RefusalsNameTheProblemAndExitOne)
{
    // The input is used only by cases that read "-". Those with files leave it empty.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
        {{"show", "-"}, "1\t1/2\n", "Row 1, column 2: '1/2' is not a real number."},
        {{"--mode", "fraction", "show", "-"},
         "1\n2\tabc\n",
         "Row 2, column 2: 'abc' is neither a number nor a fraction."},
        {{"--mode", "fraction", "show", "-"}, "-\n", "IsProperFractionStr() - unexpected error."},
        {{"show", "-"}, " \t\n\n", "The matrix has no cells."},
        {{"add", File("1\t2\n"), File("1\n2\n")}, "", "Matrices haven`t equal rows count."},
        {{"sub", File("1\t2\n"), File("1\t2\t3\n")}, "", "Matrices haven`t equal columns count."},
        {{"mul", File("1\t2\n"), File("1\t2\n")},
         "",
         "Condition for multiplication: first matrix columns count must be equal to second "
         "matrix rows count."},
        {{"add", File("x\n"), File("1\n")}, "", "First matrix data problem."},
        {{"add", File("1\n"), File("\n")}, "", "Second matrix data problem."},
        {{"show", "/nonexistent/matrix.txt"}, "", "Cannot open the file"},
        {{"show", "-"}, std::string(10001, '1') + "\n", "is not a real number."},
    };
    for (const Case &c : cases) {
        const Outcome o = Run(c.args, c.input);
        // All of these are faults of the data or of a file, not of the command line, so they exit
        // with 1.
        EXPECT_EQ(o.status, 1) << c.message;
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST_F(CliTest, UsageErrorsExitTwo)
{
    const std::string m = File("1\n");
    // In order: no command, an unknown one, too few and too many operands, and then bad option
    // values. Decimals run from 1 to 9, so 0 and 10 are the first values outside. "add - -" is
    // refused because standard input can be read only once and cannot supply both matrices.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", m},
        {"show"},
        {"show", m, m},
        {"--mode", "complex", "show", m},
        {"--decimals", "0", "show", m},
        {"--decimals", "10", "show", m},
        {"--decimals", "x", "show", m},
        {"convert", m},
        {"scalar-add", "abc", m},
        {"add", "-", "-"},
        {"--colour", "red", "show", m},
    };
    for (const auto &args : cases) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 2) << (args.empty() ? "(none)" : args[0]);
        // The usage goes to standard error, which keeps it out of a pipe that expects a matrix.
        EXPECT_NE(o.err.find("usage: quorvel_cli"), std::string::npos);
    }
}

// The version, the help of one command or of all, the words the shell's
// completion offers and the manual page come from the same rows as the
// commands themselves.
TEST_F(CliTest, VersionHelpCompletionAndManualPage)
{
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvel_cli " + std::string(VersionText) + "\n");

    const Outcome inverse = Run({"inv", "--help"});
    EXPECT_EQ(inverse.status, 0);
    // The leading spaces and the operand pin the command's own entry in the listing, so that a
    // passing mention of the word elsewhere does not count.
    EXPECT_NE(inverse.out.find("  inv M "), std::string::npos);
    EXPECT_EQ(inverse.out.find("  det M "), std::string::npos) << "only the command asked for";
    EXPECT_NE(inverse.out.find("Exit status"), std::string::npos);
    const Outcome own = Run({"convert", "-h"});
    EXPECT_NE(own.out.find("--to real|fraction"), std::string::npos);
    const Outcome all = Run({"--help"});
    EXPECT_NE(all.out.find("  inv M "), std::string::npos);
    EXPECT_NE(all.out.find("  det M "), std::string::npos);
    EXPECT_NE(all.out.find("Exit status"), std::string::npos);
    // --version after a command is the publishing commands' own option.
    EXPECT_EQ(Run({"check-update"}).status, 2);

    const Outcome words = Run({"--commands"});
    EXPECT_EQ(words.status, 0);
    // The list has one command per line, the form a completion script can take over directly.
    std::istringstream listed(words.out);
    std::vector<std::string> commands;
    for (std::string word; std::getline(listed, word);)
        commands.push_back(word);
    for (const std::string word :
         {"show", "convert", "inv", "rref", "lu", "keygen", "check-update"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), word), commands.end()) << word;
    // Help has to be answered before the operands are checked: "show" alone exits with 2, yet
    // "show --help" prints the usage. Comparing the position with 0 asks for it at the very start
    // of the output.
    for (const std::string &word : commands)
        EXPECT_EQ(Run({word, "--help"}).out.find("usage: quorvel_cli"), 0u) << word;

    const Outcome manual = Run({"--manual-page"});
    EXPECT_EQ(manual.out.rfind(".TH QUORVEL_CLI 1 ", 0), 0u);
    // Hyphens of options are written as \- in the manual's source, so that they print as real
    // minus signs that can be copied. The backslashes are doubled here only for C++.
    EXPECT_NE(manual.out.find("rref M [\\-\\-steps]"), std::string::npos);
    EXPECT_NE(manual.out.find(".SH EXIT STATUS"), std::string::npos);
}

// One row operation by hand, for scripts and homework: the new matrix on
// standard output; a refusal on standard error with exit status 1.
TEST_F(CliTest, RowOperationByHand)
{
    const std::string m = File("1\t2\t5\n3\t4\t6\n");
    // Row 2 minus three times row 1: 3 - 3 = 0, 4 - 6 = -2 and 6 - 15 = -9, the negative ones
    // printed over 1.
    const Outcome step = Run({"--mode", "fraction", "rowop", m, "R2 := R2 - 3*R1"});
    EXPECT_EQ(step.status, 0) << step.err;
    EXPECT_EQ(step.out, "1\t2\t5\n0\t-2/1\t-9/1\n");
    EXPECT_EQ(Run({"--mode", "fraction", "rowop", m, "R1 := 1/2*R1"}).out,
              "1/2\t1\t2 1/2\n3\t4\t6\n");
    // In order: a factor of 0 would wipe out the row, a row cannot be added to itself, the matrix
    // has only two rows, and the last is no operation at all. The error has to repeat the text
    // that was typed.
    for (const char *refused : {"R1 := 0*R1", "R2 := R2 + 5*R2", "R3 <-> R1", "nonsense"}) {
        const Outcome o = Run({"--mode", "fraction", "rowop", m, refused});
        EXPECT_EQ(o.status, 1) << refused;
        EXPECT_TRUE(o.out.empty()) << refused;
        EXPECT_NE(o.err.find(refused), std::string::npos) << o.err;
    }
    EXPECT_EQ(Run({"rowop", m}).status, 2) << "the operation is missing";
    // Its elementary matrix: E·M for rows, M·E for columns.
    EXPECT_EQ(Run({"--mode", "fraction", "rowop", m, "R2 := R2 - 3*R1", "--elementary"}).out,
              "1\t0\n-3/1\t1\n");
    EXPECT_EQ(Run({"--mode", "fraction", "rowop", m, "C1 <-> C3", "--elementary"}).out,
              "0\t0\t1\n0\t1\t0\n1\t0\t0\n");
    // The option belongs to rowop, so with another command it is a usage error.
    EXPECT_EQ(Run({"--elementary", "show", m}).status, 2);
}

} // namespace
