#include "cli/cli.h"

#include "core/cramer.h"
#include "core/elimination.h"
#include "core/matrix.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "desktop/gridcommit.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

constexpr const char *UsageText =
    "usage: quorvel_cli [--mode real|fraction] [--decimals N] COMMAND ARGUMENTS\n"
    "  show M                       the matrix as the calculator shows it after committing it\n"
    "  transpose M | neg M          transposition, opposition\n"
    "  add A B | sub A B | mul A B  matrix addition, subtraction, multiplication\n"
    "  scalar-add X M | scalar-sub X M | scalar-mul X M\n"
    "  convert M --to real|fraction the calculation-mode switch of the main window\n"
    "  det M | rank M | inv M       determinant, rank, inverse\n"
    "  solve A B                    the linear system A x = B (B one column)\n"
    "A matrix is a file of cell texts, TAB between cells, one row per line; \"-\" reads\n"
    "standard input. X is a real number with \".\" or \",\" as decimal mark.\n"
    "--mode (default real) is the calculation mode, --decimals (1 to 9, default 4) the\n"
    "number of decimals shown for reals.\n";

// Input files larger than this are refused before they are read.
constexpr std::streamoff MaxInputBytes = 64 * 1024 * 1024;

struct UsageError {
    std::string text;
};
struct Refusal {
    std::string text;
};

struct Options {
    TCalcMode mode = cmReal;
    std::optional<TCalcMode> to;
    int decimals = 4;
    std::vector<std::string> positional;
};

TCalcMode ParseMode(const std::string &value)
{
    if (value == "real")
        return cmReal;
    if (value == "fraction")
        return cmFraction;
    throw UsageError{"unknown mode '" + value + "' (real or fraction)"};
}

Options ParseOptions(const std::vector<std::string> &args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
            if (arg != "--mode" && arg != "--decimals" && arg != "--to")
                throw UsageError{"unknown option '" + arg + "'"};
            if (!hasValue) {
                if (i + 1 >= args.size())
                    throw UsageError{"option " + arg + " needs a value"};
                value = args[++i];
            }
            if (arg == "--mode") {
                options.mode = ParseMode(value);
            } else if (arg == "--to") {
                options.to = ParseMode(value);
            } else {
                int decimals = 0;
                std::istringstream stream(value);
                if (!(stream >> decimals) || !stream.eof() || decimals < 1 || decimals > 9)
                    throw UsageError{"--decimals takes a whole number from 1 to 9"};
                options.decimals = decimals;
            }
        } else {
            options.positional.push_back(arg);
        }
    }
    return options;
}

// Reads a file of cell texts into a grid: TAB between cells, one row per
// line; a line may end in CR LF.
class GridReader {
public:
    explicit GridReader(std::istream &in) : m_in(in) {}

    TGridCells Read(const std::string &name)
    {
        std::string content;
        if (name == "-") {
            if (m_stdinUsed)
                throw UsageError{"standard input (\"-\") can be read only once"};
            m_stdinUsed = true;
            content = ReadLimited(m_in, "standard input");
        } else {
            std::ifstream file(name, std::ios::binary);
            if (!file)
                throw Refusal{"Cannot open the file '" + name + "'."};
            content = ReadLimited(file, name);
            if (file.bad())
                throw Refusal{"Cannot read the file '" + name + "'."};
        }
        return Parse(content);
    }

private:
    // Reads everything, refusing input beyond MaxInputBytes (pipes included).
    static std::string ReadLimited(std::istream &stream, const std::string &name)
    {
        std::string content;
        char buffer[65536];
        while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
            content.append(buffer, static_cast<std::size_t>(stream.gcount()));
            if (static_cast<std::streamoff>(content.size()) > MaxInputBytes)
                throw Refusal{"The input '" + name + "' is too large for a matrix."};
        }
        return content;
    }

    static TGridCells Parse(const std::string &content)
    {
        std::vector<std::vector<std::string>> rows;
        std::size_t cols = 0;
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string line = content.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> cells;
            std::size_t cellStart = 0;
            for (;;) {
                const std::size_t tab = line.find('\t', cellStart);
                cells.push_back(line.substr(cellStart, tab - cellStart));
                if (tab == std::string::npos)
                    break;
                cellStart = tab + 1;
            }
            cols = std::max(cols, cells.size());
            rows.push_back(std::move(cells));
            start = end + 1;
        }
        TGridCells grid;
        grid.SetSize(static_cast<int>(rows.size()), static_cast<int>(cols));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                grid.SetCell(static_cast<int>(r), static_cast<int>(c), std::move(rows[r][c]));
        return grid;
    }

    std::istream &m_in;
    bool m_stdinUsed = false;
};

std::string Quoted(const std::string &text)
{
    constexpr std::size_t Shown = 40;
    return "'" + (text.size() > Shown ? text.substr(0, Shown) + "..." : text) + "'";
}

// Commits a grid as a frame does, or explains which cell stopped it.
std::unique_ptr<TMatrix> Commit(TGridCells grid, TCalcMode mode, const std::string &problemTitle)
{
    auto matrix = std::make_unique<TMatrix>();
    matrix->SetMode(mode);
    TGridProblem problem;
    if (CommitGrid(grid, *matrix, mode == cmFraction, &problem))
        return matrix;
    std::string detail;
    if (problem.row < 0)
        detail = "The matrix has no cells.";
    else
        detail = "Row " + std::to_string(problem.row + 1) + ", column " +
                 std::to_string(problem.col + 1) + ": " + Quoted(problem.text) +
                 (mode == cmFraction ? " is neither a number nor a fraction."
                                     : " is not a real number.");
    throw Refusal{problemTitle.empty() ? detail : problemTitle + "\n" + detail};
}

void Print(const TMatrix &matrix, std::ostream &out)
{
    for (int r = 1; r <= matrix.RowCount(); ++r) {
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            if (c > 1)
                out << '\t';
            out << matrix.Items().GetText((r - 1) * matrix.ColCount() + (c - 1));
        }
        out << '\n';
    }
}

double ParseScalar(const std::string &text)
{
    double value = 0.0;
    if (!TryStrToFloatEx(text, value))
        throw UsageError{Quoted(text) + " is not a real number"};
    return value;
}

void Expect(const Options &options, std::size_t count)
{
    if (options.positional.size() != count + 1)
        throw UsageError{"'" + options.positional[0] + "' takes " + std::to_string(count) +
                         (count == 1 ? " argument" : " arguments")};
}

int Execute(const Options &options, std::istream &in, std::ostream &out)
{
    if (options.positional.empty())
        throw UsageError{"no command given"};
    const std::string &command = options.positional[0];
    if (std::count(options.positional.begin(), options.positional.end(), "-") > 1)
        throw UsageError{"standard input (\"-\") can be read only once"};
    const TCalcMode mode = options.mode;
    GridReader reader(in);
    auto one = [&](std::size_t index) {
        return Commit(reader.Read(options.positional[index]), mode, std::string());
    };

    using Unary = std::function<std::unique_ptr<TMatrix>(const TMatrix &)>;
    const std::map<std::string, Unary> unary = {
        {"show", [](const TMatrix &m) { return TMatrix::CreateCopy(m); }},
        {"transpose", [](const TMatrix &m) { return m.Transpose(); }},
        {"neg", [](const TMatrix &m) { return m.Opposite(); }},
    };
    using Scalar = std::function<std::unique_ptr<TMatrix>(const TMatrix &, double)>;
    const std::map<std::string, Scalar> scalar = {
        {"scalar-add", [](const TMatrix &m, double x) { return m.AddScalar(x); }},
        {"scalar-sub", [](const TMatrix &m, double x) { return m.SubtractScalar(x); }},
        {"scalar-mul", [](const TMatrix &m, double x) { return m.MultiplyScalar(x); }},
    };

    if (auto it = unary.find(command); it != unary.end()) {
        Expect(options, 1);
        Print(*it->second(*one(1)), out);
        return 0;
    }
    if (auto it = scalar.find(command); it != scalar.end()) {
        Expect(options, 2);
        const double x = ParseScalar(options.positional[1]);
        Print(*it->second(*one(2), x), out);
        return 0;
    }
    if (command == "convert") {
        Expect(options, 1);
        if (!options.to)
            throw UsageError{"'convert' needs --to real|fraction"};
        auto matrix = one(1);
        matrix->SetMode(*options.to);
        Print(*matrix, out);
        return 0;
    }
    if (command == "det" || command == "rank") {
        Expect(options, 1);
        auto matrix = one(1);
        // The one-cell result frame: the value stored with SetVariant in the
        // mode, so a real determinant shows the configured decimals.
        TMatrix result(1, 1);
        result.SetMode(mode);
        Variant value;
        if (command == "det") {
            if (!matrix->IsSquare())
                throw Refusal{"The determinant needs a square matrix."};
            TRealFractionItem item;
            matrix->Determinant(item, value);
        } else {
            matrix->Rank(value);
        }
        result.SetVariant(1, 1, value);
        Print(result, out);
        return 0;
    }
    if (command == "inv") {
        Expect(options, 1);
        auto matrix = one(1);
        if (!matrix->IsSquare())
            throw Refusal{"The inverse needs a square matrix."};
        auto inverse = matrix->Inverse();
        if (!inverse)
            throw Refusal{"Matrix is singular - the inverse does not exist."};
        Print(*inverse, out);
        return 0;
    }
    if (command == "solve") {
        Expect(options, 2);
        auto first = Commit(reader.Read(options.positional[1]), mode, "First matrix data problem.");
        auto second =
            Commit(reader.Read(options.positional[2]), mode, "Second matrix data problem.");
        if (first->RowCount() != second->RowCount())
            throw Refusal{"Both matrix rows count must be equal."};
        if (!first->IsSquare())
            throw Refusal{"Matrix with coefficients is not square matrix."};
        if (second->ColCount() != 1)
            throw Refusal{"Second matrix - \"right sides\" must be one-column vector."};
        TCramersRule cramer(first->ColCount());
        first->CopyTo(cramer.Coefficients);
        second->CopyTo(cramer.RightSide);
        if (!cramer.Solve())
            throw Refusal{"No unique solution for equations."};
        TMatrix result(cramer.Results.Count(), 1);
        result.SetMode(cramer.Coefficients.Mode());
        for (int i = 0; i < cramer.Results.Count(); ++i)
            result.SetItem(i + 1, 1, cramer.Results.At(i));
        Print(result, out);
        return 0;
    }
    if (command == "add" || command == "sub" || command == "mul") {
        Expect(options, 2);
        // The same checks, in the same order, as the two-matrices dialog.
        auto first = Commit(reader.Read(options.positional[1]), mode, "First matrix data problem.");
        auto second =
            Commit(reader.Read(options.positional[2]), mode, "Second matrix data problem.");
        if (command == "mul") {
            if (first->ColCount() != second->RowCount())
                throw Refusal{"Condition for multiplication: first matrix columns count must be "
                              "equal to second matrix rows count."};
            Print(*first->Multiply(second.get()), out);
            return 0;
        }
        if (first->RowCount() != second->RowCount())
            throw Refusal{"Matrices haven`t equal rows count."};
        if (first->ColCount() != second->ColCount())
            throw Refusal{"Matrices haven`t equal columns count."};
        Print(command == "add" ? *first->Add(second.get()) : *first->Subtract(second.get()), out);
        return 0;
    }
    throw UsageError{"unknown command '" + command + "'"};
}

} // namespace

int RunCli(const std::vector<std::string> &args, std::istream &in, std::ostream &out,
           std::ostream &err)
{
    // Messages of the number model (an unreadable integer, say) go to
    // standard error beside our own.
    const MessageSink previous =
        SetMessageSink([&err](const std::string &text) { err << text << '\n'; });
    const int savedDecimals = DecimalNumberCount;
    int status = 0;
    try {
        for (const std::string &arg : args) {
            if (arg == "--help" || arg == "-h") {
                out << UsageText;
                SetMessageSink(previous);
                return 0;
            }
        }
        const Options options = ParseOptions(args);
        DecimalNumberCount = options.decimals;
        status = Execute(options, in, out);
    } catch (const UsageError &e) {
        err << "quorvel_cli: " << e.text << "\n" << UsageText;
        status = 2;
    } catch (const Refusal &e) {
        err << e.text << '\n';
        status = 1;
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        status = 1;
    }
    DecimalNumberCount = savedDecimals;
    SetMessageSink(previous);
    return status;
}
