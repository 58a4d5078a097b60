/*
 * Runs the matrix command line: turns an argument list into options, reads operand matrices from
 * files or standard input, computes or converts them, and prints the result, a step list or help
 * text. RunCli answers the stand-alone words and help first, then offers the arguments to the
 * publishing commands, and only then parses options and calls Execute. Execute checks the options
 * against the command, has GridReader turn text into a grid and Commit turn the grid into a
 * matrix. Failures below RunCli travel as thrown UsageError or Refusal values, which it maps to
 * exit status 2 or 1. The message sink and DecimalNumberCount are process-wide state, replaced for
 * one run and put back afterwards.
 */
#include "cli/cli.h"

#include "cli/publish.h"

#include "core/constants.h"
#include "core/matrix.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "desktop/gridcommit.h"
#include "formats/matrixtext.h"
#include "operations/analysis.h"
#include "operations/commandtable.h"
#include "operations/operations.h"
#include "operations/rowoperation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// The program's own commands, around those of the table of operation
// commands: the usage, the help of one command, the words completion offers
// and the manual page all come from these rows and the table's.
struct TOwnCommand {
    // Compared with std::string and appended to one, so it must not be null.
    const char *word;
    // Each text ends in its own newline, because OwnLines joins the rows without a separator.
    const char *lines; // the usage's lines of the command
};
// These rows feed the help, completion and manual page only. Execute recognises the words by its
// own comparisons, so a new row also needs a branch there.
constexpr TOwnCommand MatrixCommands[] = {
    {"show", "  show M                       the matrix as the calculator shows it after "
             "committing it\n"},
    {"convert", "  convert M --to real|fraction the calculation-mode switch of the main window\n"},
};
// Help rows again: the commands themselves are carried out by RunPublisherCommand. Their --key and
// --version are options that ParseOptions would refuse.
constexpr TOwnCommand PublishingCommands[] = {
    {"keygen", "  keygen KEYFILE               a signing key pair: the secret key into KEYFILE,\n"
               "                               the public key printed\n"},
    {"sign-update",
     "  sign-update FOLDER --key KEYFILE [--version N]  the signed manifest of a version\n"
     "                               folder, for version N (the folder's name by default)\n"},
    {"check-update",
     "  check-update CONFIG [--version N]  fetch and verify the newest (or N) version from\n"
     "                               the server an update.xml names, as the program would\n"},
};
constexpr const char *UsageHead =
    "usage: quorvel_cli [--mode real|fraction] [--decimals N] COMMAND ARGUMENTS\n";
constexpr const char *Notations =
    "A matrix is a file of cell texts, TAB between cells, one row per line; \"-\" reads\n"
    "standard input. X is a real number with \".\" or \",\" as decimal mark.\n"
    "--mode (default real) is the calculation mode, --decimals (1 to 9, default 4) the\n"
    "number of decimals shown for reals.\n"
    "--output tsv|latex|matlab|numpy|csv|markdown|spreadsheet|mathematica writes the result\n"
    "in that notation (tsv, the default, as a result frame shows it; spreadsheet as numbers\n"
    "a spreadsheet reads, fractions as decimals; the others exactly in fraction mode).\n"
    "A matrix file may also be a MATLAB/Octave bracket or Octave display, a LaTeX matrix\n"
    "environment, a NumPy array, a Markdown table or a Mathematica list of lists; --input\n"
    "csv reads CSV (RFC 4180 quoting). With\n"
    "--header the first row of a CSV, spreadsheet or TAB-separated file holds column names.\n";
constexpr const char *ExitStatus =
    "Exit status: 0 when the command did its work, 1 when it refused (the reason on\n"
    "standard error), 2 for a command line it cannot follow.\n";
constexpr const char *Overview =
    "quorvel_cli --version prints the version; quorvel_cli COMMAND --help the help of one\n"
    "command.\n";

// Takes the array by reference, so its length stays part of the type and the range loop works for
// tables of different sizes.
std::string OwnLines(const auto &commands)
{
    std::string lines;
    for (const TOwnCommand &command : commands)
        lines += command.lines;
    return lines;
}

std::string UsageText()
{
    return UsageHead + OwnLines(MatrixCommands) + CliUsageLines() + Notations +
           "Publishing updates:\n" + OwnLines(PublishingCommands) + ExitStatus + Overview;
}

// The usage lines of one command; empty for a word that names none.
std::string CommandLines(const std::string &word)
{
    // The program's own rows are searched before the operation table, so a word present in both
    // would show the text from here.
    for (const TOwnCommand &command : MatrixCommands)
        if (word == command.word)
            return command.lines;
    for (const TOwnCommand &command : PublishingCommands)
        if (word == command.word)
            return command.lines;
    if (const TOperationCommand *row = FindCliCommand(word))
        return CliUsageLines(*row);
    return {};
}

// Every command word, one a line, for the shell's completion.
std::string CommandWords()
{
    std::string words;
    for (const TOwnCommand &command : MatrixCommands)
        words += std::string(command.word) + "\n";
    // A table row with a null cliWord has no command-line form and is skipped; building a
    // std::string from the null pointer would be undefined.
    for (const TOperationCommand &row : OperationCommands())
        if (row.cliWord != nullptr)
            words += std::string(row.cliWord) + "\n";
    for (const TOwnCommand &command : PublishingCommands)
        words += std::string(command.word) + "\n";
    return words;
}

// Text for a manual page: backslashes doubled, a leading dot or quote kept
// from reading as a request.
std::string Roff(const std::string &text)
{
    // A backslash becomes \e and a hyphen \-, so "--mode" comes out as "\-\-mode". The latter
    // keeps option names as plain minus signs that can be searched and copied from the page. Each
    // line gets its newline back, and a last line without one gains it.
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string escaped;
        for (const char c : line)
            escaped += c == '\\'  ? std::string("\\e")
                       : c == '-' ? std::string("\\-")
                                  : std::string(1, c);
        // Tested after escaping, when a leading hyphen already starts with a backslash. The prefix
        // is roff's zero-width character: ".5" becomes "\&.5" and prints as ".5" instead of being
        // taken for a request.
        if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
            escaped = "\\&" + escaped;
        out += escaped + "\n";
    }
    return out;
}

// The manual page, quorvel_cli(1), from the same rows as the usage.
std::string ManualPage()
{
    // No-fill mode keeps the usage lines' breaks and column alignment. The notations and the exit
    // status go through Roff without it, so they are filled as ordinary paragraphs.
    const auto block = [](const std::string &lines) { return ".nf\n" + Roff(lines) + ".fi\n"; };
    // The literals here are roff source already, with hyphens escaped by hand; passing them
    // through Roff would escape them twice. Text shared with the usage must go through Roff or
    // block.
    return ".TH QUORVEL_CLI 1 \"\" \"Quorvel Calculator " + std::string(VersionText) +
           "\" \"User Commands\"\n"
           ".SH NAME\n"
           "quorvel_cli \\- the matrix operations of Quorvel Calculator on the command line\n"
           ".SH SYNOPSIS\n"
           ".B quorvel_cli\n"
           "[\\-\\-mode real|fraction] [\\-\\-decimals N] COMMAND ARGUMENTS\n"
           ".br\n"
           ".B quorvel_cli\n"
           "COMMAND \\-\\-help | \\-\\-help | \\-\\-version\n"
           ".SH DESCRIPTION\n"
           "Computes what the calculator's commands compute, on matrices read from files,\n"
           "exactly in fraction mode or with reals, and prints the result as a result frame\n"
           "shows it or in another notation.\n"
           ".SH COMMANDS\n" +
           block(OwnLines(MatrixCommands) + CliUsageLines()) + ".SH MATRICES AND OPTIONS\n" +
           Roff(Notations) + ".SH PUBLISHING UPDATES\n" + block(OwnLines(PublishingCommands)) +
           ".SH EXIT STATUS\n" + Roff(ExitStatus) +
           ".SH SEE ALSO\n"
           ".BR quorvel_calculator (1)\n";
}

// What a refusal of the first row adds: it may hold column names.
constexpr const char *HeaderHint = " If the first row holds column names, add --header.";

// Input files larger than this are refused before they are read.
constexpr std::streamoff MaxInputBytes = 64 * 1024 * 1024;

// Thrown for a command line that cannot be followed; RunCli prints the text with the whole usage
// and returns 2. It does not derive from std::exception, so it needs its own catch clause.
struct UsageError {
    std::string text;
};
// Thrown when the command line is understood but the work cannot be done, such as an unreadable
// file or a bad cell. RunCli prints the text alone and returns 1.
struct Refusal {
    std::string text;
};

// The member initialisers are the defaults a command line without options gets, and the usage text
// states them too, so the two must change together.
struct Options {
    TCalcMode mode = cmReal;
    // The target mode of 'convert'. It has no default, which lets Execute tell a missing --to from
    // a chosen one.
    std::optional<TCalcMode> to;
    int decimals = 4;
    bool steps = false;
    bool header = false;
    bool elementary = false;
    TMatrixTextFormat output = TMatrixTextFormat::Tsv;
    // Nothing: each file says what it is, or is tab-separated.
    std::optional<TMatrixTextFormat> input;
    // The command word is at index 0 and its arguments start at 1; Expect and Execute index it on
    // that basis.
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

// Options may stand before, between or after the positional words, and a repeated one overrides
// the earlier value. Only the form of each option is checked here; whether it suits the command is
// left to Execute.
Options ParseOptions(const std::vector<std::string> &args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        // Only words longer than two characters that start with two dashes are options. A lone "-"
        // (standard input) and a negative scalar such as "-2.5" therefore stay positional.
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            // Splits at the first equals sign: "--mode=fraction" gives "--mode" and "fraction". An
            // empty value after the sign still counts as given, so the next word is not taken for
            // it.
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
            // A flag written with a value, such as "--steps=1", matches none of these three tests
            // and is refused below as an unknown option.
            if (arg == "--steps" && !hasValue) {
                options.steps = true;
                continue;
            }
            if (arg == "--header" && !hasValue) {
                options.header = true;
                continue;
            }
            if (arg == "--elementary" && !hasValue) {
                options.elementary = true;
                continue;
            }
            if (arg != "--mode" && arg != "--decimals" && arg != "--to" && arg != "--output" &&
                arg != "--input")
                throw UsageError{"unknown option '" + arg + "'"};
            if (!hasValue) {
                if (i + 1 >= args.size())
                    throw UsageError{"option " + arg + " needs a value"};
                // Takes the next word whatever it looks like and advances the loop past it: in
                // "--decimals --steps" the second word is the value, and it then fails as a
                // number.
                value = args[++i];
            }
            if (arg == "--mode") {
                options.mode = ParseMode(value);
            } else if (arg == "--to") {
                options.to = ParseMode(value);
            } else if (arg == "--output" || arg == "--input") {
                // The lookup comes before the assignment below, where emplace() makes the optional
                // input format hold a value so that both branches give a reference to assign
                // through.
                const std::optional<TMatrixTextFormat> format = MatrixTextFormatFromWord(value);
                if (!format)
                    throw UsageError{"unknown format '" + value +
                                     "' (tsv, latex, matlab, numpy, csv, markdown, "
                                     "spreadsheet or mathematica)"};
                (arg == "--output" ? options.output : options.input.emplace()) = *format;
            } else {
                int decimals = 0;
                std::istringstream stream(value);
                // The eof test refuses leftovers: "4" is read up to the end, while "4x" stops
                // before the x and leaves the stream short of its end.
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
// line.
class GridReader {
public:
    // Holds the input stream by reference, so the stream must outlive the reader. One reader must
    // serve all operands of a command, since it remembers whether standard input was used.
    GridReader(std::istream &in, TCalcMode mode, std::optional<TMatrixTextFormat> format,
               bool header)
        : m_in(in), m_mode(mode), m_format(format), m_header(header)
    {}

    // problemTitle heads a refusal of what the file holds, as it heads the
    // commit's.
    TGridCells Read(const std::string &name, const std::string &problemTitle = std::string())
    {
        // The whole input is loaded first, because the format can only be recognised from the
        // content. Tab-separated text then goes to Parse and other notations to ParseFormat.
        std::string content;
        if (name == "-") {
            if (m_stdinUsed)
                throw UsageError{"standard input (\"-\") can be read only once"};
            m_stdinUsed = true;
            content = ReadLimited(m_in, "standard input");
        } else {
            // Binary mode hands over line ends unchanged on each platform; Parse sorts out LF, CR
            // LF and CR itself.
            std::ifstream file(name, std::ios::binary);
            if (!file)
                throw Refusal{"Cannot open the file '" + name + "'."};
            content = ReadLimited(file, name);
            // ReadLimited stops in the same way at the end of the file and at a read error; only
            // the bad bit tells them apart, so a partly read file is not taken for a whole matrix.
            if (file.bad())
                throw Refusal{"Cannot read the file '" + name + "'."};
        }
        const std::string shownName = name == "-" ? "standard input" : name;
        // A format given by --input wins over the recognised one, although the recogniser runs in
        // both cases because it is an ordinary argument of value_or.
        const TMatrixTextFormat format = m_format.value_or(RecognizeMatrixText(content));
        if (format != TMatrixTextFormat::Tsv)
            return ParseFormat(shownName, content, format, problemTitle);
        // Only tab-separated text loses its header here. ParseFormat passes the flag on to
        // ReadMatrixText, so removing a line before that call would drop a row of data.
        if (m_header) {
            // The first line that holds anything names the columns.
            std::size_t start = content.find_first_not_of("\r\n");
            // Blank lines before the header go with it. In "\n\na\tb\r\n1\t2" start is 2, end
            // finds the CR and moves on to the LF, and the erase leaves "1\t2". A header with no
            // line after it leaves empty content, and so a grid without rows.
            if (start != std::string::npos) {
                std::size_t end = content.find_first_of("\r\n", start);
                if (end != std::string::npos && content.compare(end, 2, "\r\n") == 0)
                    ++end;
                content.erase(0, end == std::string::npos ? content.size() : end + 1);
            }
        }
        return Parse(shownName, content);
    }

private:
    // Reads everything, refusing input beyond MaxInputBytes (pipes included).
    static std::string ReadLimited(std::istream &stream, const std::string &name)
    {
        std::string content;
        char buffer[65536];
        // The last block is usually short: read() then reports failure, yet gcount() still tells
        // how many bytes arrived. Without the second test the tail of the input would be lost. The
        // following read gets nothing and ends the loop.
        while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
            content.append(buffer, static_cast<std::size_t>(stream.gcount()));
            // Checked after each block, so memory passes the limit by at most one buffer even for
            // a pipe of unknown length. Exactly MaxInputBytes is still accepted.
            if (static_cast<std::streamoff>(content.size()) > MaxInputBytes)
                throw Refusal{"The input '" + name + "' is too large for a matrix."};
        }
        return content;
    }

    // Lines end in LF, CR LF or CR alone; a UTF-8 byte-order mark at the
    // start is no part of the first cell. The grid's bound of 1000 rows and
    // 1000 columns holds while reading: a file of a million blank lines or
    // tabs is refused before anything is built for it.
    static TGridCells Parse(const std::string &name, std::string_view content)
    {
        constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
        if (content.substr(0, ByteOrderMark.size()) == ByteOrderMark)
            content.remove_prefix(ByteOrderMark.size());
        // Only builds the refusal; the callers throw it.
        const auto tooLarge = [&name](const std::string &what) {
            return Refusal{"The input '" + name + "' has more than " + what + ". " +
                           GridLimitMessage};
        };
        std::vector<std::vector<std::string>> rows;
        std::size_t cols = 0;
        std::size_t start = 0;
        // A line break at the very end opens no further row: "1\t2\n" is one row. A blank line
        // before the end is a row with one empty cell, so "a\n\n" gives two rows.
        while (start < content.size()) {
            std::size_t end = content.find_first_of("\r\n", start);
            if (end == std::string_view::npos)
                end = content.size();
            // Tested before the line is split, so the first row over the limit costs nothing to
            // refuse; the column test below does the same for cells.
            if (rows.size() >= static_cast<std::size_t>(MaxGridRows))
                throw tooLarge(std::to_string(MaxGridRows) + " rows");
            const std::string_view line = content.substr(start, end - start);
            std::vector<std::string> cells;
            std::size_t cellStart = 0;
            for (;;) {
                if (cells.size() >= static_cast<std::size_t>(MaxGridColumns))
                    throw tooLarge(std::to_string(MaxGridColumns) + " columns");
                const std::size_t tab = line.find('\t', cellStart);
                // When no tab is left, the count is far larger than the line and substr cuts it to
                // what remains. After a trailing tab cellStart equals the line's length, which
                // substr allows, so "1\t" gives the cells "1" and "".
                cells.emplace_back(line.substr(cellStart, tab - cellStart));
                if (tab == std::string_view::npos)
                    break;
                cellStart = tab + 1;
            }
            // The widest line sets the width. Shorter lines are accepted, and the grid cells they
            // lack are simply not set below.
            cols = std::max(cols, cells.size());
            rows.push_back(std::move(cells));
            start = end + 1;
            // The search stopped at the CR of a CR LF pair, so the LF is stepped over here;
            // otherwise each such line would be followed by an additional blank row.
            if (end < content.size() && content[end] == '\r' && start < content.size() &&
                content[start] == '\n')
                ++start;
        }
        TGridCells grid;
        grid.SetSize(static_cast<int>(rows.size()), static_cast<int>(cols));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                grid.SetCell(static_cast<int>(r), static_cast<int>(c), std::move(rows[r][c]));
        return grid;
    }

    // A file in another program's notation: read whole, or refused with the
    // cell that stopped it.
    TGridCells ParseFormat(const std::string &name, std::string_view content,
                           TMatrixTextFormat format, const std::string &problemTitle) const
    {
        // The grid's bounds and the header flag go along, so size and column names are dealt with
        // while reading, as Parse does for tab-separated text.
        TMatrixTextReading reading =
            ReadMatrixText(content, format, m_mode, MaxGridRows, MaxGridColumns, m_header);
        // The refusal puts the operand's heading, if any, on a line of its own, then names the
        // input. The hint about --header follows only when the first row was the one refused.
        if (!reading.Ok())
            throw Refusal{(problemTitle.empty() ? std::string() : problemTitle + "\n") +
                          "The input '" + name + "': " + reading.refusal +
                          (reading.firstRowRefused ? std::string(HeaderHint) : std::string())};
        TGridCells grid;
        // The width is taken from the first row, so a successful reading must hold at least one
        // row and none longer than the first.
        grid.SetSize(static_cast<int>(reading.rows.size()),
                     static_cast<int>(reading.rows.front().size()));
        for (std::size_t r = 0; r < reading.rows.size(); ++r)
            for (std::size_t c = 0; c < reading.rows[r].size(); ++c)
                grid.SetCell(static_cast<int>(r), static_cast<int>(c),
                             std::move(reading.rows[r][c]));
        return grid;
    }

    std::istream &m_in;
    TCalcMode m_mode;
    std::optional<TMatrixTextFormat> m_format;
    bool m_header = false;
    // Standard input cannot be rewound, so a second "-" would find it already at its end and read
    // as an empty matrix.
    bool m_stdinUsed = false;
};

// Keeps an error message short: up to 40 bytes are shown whole, and a longer text is cut to its
// first 40 followed by three dots.
std::string Quoted(const std::string &text)
{
    constexpr std::size_t Shown = 40;
    return "'" + (text.size() > Shown ? text.substr(0, Shown) + "..." : text) + "'";
}

// Commits a grid as a frame does, or explains which cell stopped it.
std::unique_ptr<TMatrix> Commit(TGridCells grid, TCalcMode mode, const std::string &problemTitle)
{
    // Returns a matrix or throws; the result is not null. The grid stays available after the
    // commit because the rounding note compares its texts with the stored values.
    auto matrix = std::make_unique<TMatrix>();
    matrix->SetMode(mode);
    TGridProblem problem;
    if (CommitGrid(grid, *matrix, mode == cmFraction, &problem)) {
        // A decimal read as a nearby fraction is said on standard error, as
        // the window's status line says it.
        if (mode == cmFraction) {
            const std::string note = RoundedDecimalNote(RoundedDecimals(grid, *matrix));
            // Goes through the message sink that RunCli points at its error stream, so the note
            // does not mix with the result on the output stream.
            if (!note.empty())
                ShowMessage(note);
        }
        return matrix;
    }
    std::string detail;
    // A negative row means that no single cell is at fault because the grid is empty. Rows count
    // from 0 here, so row 0 is the first line, the only one where a text that may be a column name
    // earns the hint.
    if (problem.row < 0)
        detail = "The matrix has no cells.";
    else
        detail = GridProblemText(problem, mode == cmFraction) +
                 (problem.row == 0 && MayNameAColumn(problem.text) ? HeaderHint : "");
    throw Refusal{problemTitle.empty() ? detail : problemTitle + "\n" + detail};
}

// The captions take effect only in the other notations; tab-separated output prints the cells
// alone.
void Print(const TMatrix &matrix, std::ostream &out, TMatrixTextFormat format,
           const std::vector<std::string> &captions = {})
{
    if (format != TMatrixTextFormat::Tsv) {
        out << MatrixToText(matrix, format, captions) << '\n';
        return;
    }
    for (int r = 1; r <= matrix.RowCount(); ++r) {
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            if (c > 1)
                out << '\t';
            // Items are stored row by row from index 0, while r and c count from 1: row 2, column
            // 3 of a matrix with 4 columns is item 1 * 4 + 2 = 6.
            out << matrix.Items().GetText((r - 1) * matrix.ColCount() + (c - 1));
        }
        out << '\n';
    }
}

// A bad number is a fault of the command line, not of a matrix, hence UsageError and exit status
// 2.
double ParseScalar(const std::string &text)
{
    double value = 0.0;
    if (!TryStrToFloatEx(text, value))
        throw UsageError{Quoted(text) + " is not a real number"};
    return value;
}

int ParsePower(const std::string &text)
{
    std::istringstream stream(text);
    int value = 0;
    // "2.5" is refused because reading stops at the point and leaves ".5"; a number too large for
    // int makes the extraction itself fail, before the range is looked at.
    if (!(stream >> value) || !stream.eof() || value < MinPower || value > MaxPower)
        throw UsageError{"the power " + Quoted(text) + " is not a whole number from " +
                         std::to_string(MinPower) + " to " + std::to_string(MaxPower)};
    return value;
}

// The positional list includes the command word, hence count + 1. It must not be empty, which
// Execute makes sure of before the first call.
void Expect(const Options &options, std::size_t count)
{
    if (options.positional.size() != count + 1)
        throw UsageError{"'" + options.positional[0] + "' takes " + std::to_string(count) +
                         (count == 1 ? " argument" : " arguments")};
}

// Returns 0 on success and throws for each failure. Option and argument checks come before files
// are read where they can, so a wrong command line is reported ahead of a problem in a matrix.
int Execute(const Options &options, std::istream &in, std::ostream &out)
{
    if (options.positional.empty())
        throw UsageError{"no command given"};
    const std::string &command = options.positional[0];
    // Counted up front so that a command naming "-" twice is refused before it waits for input;
    // GridReader keeps its own guard at the point of reading.
    if (std::count(options.positional.begin(), options.positional.end(), "-") > 1)
        throw UsageError{"standard input (\"-\") can be read only once"};
    const TCalcMode mode = options.mode;
    GridReader reader(in, mode, options.input, options.header);
    // Reads and commits the operand at a positional index, when called. Index 1 is the first
    // argument after the command word.
    auto one = [&](std::size_t index) {
        return Commit(reader.Read(options.positional[index]), mode, std::string());
    };

    // Looked up before the commands are told apart, because the two option checks need the row.
    // For a word outside the table it is null, and both options are then refused.
    const TOperationCommand *row = FindCliCommand(command);
    if (options.steps && (row == nullptr || !row->showsSteps))
        throw UsageError{"--steps goes with 'rref' only"};
    if (options.elementary && (row == nullptr || row->operands != TOperandKind::OneAndRowOperation))
        throw UsageError{"--elementary goes with 'rowop' only"};
    if (command == "show") {
        Expect(options, 1);
        Print(*one(1), out, options.output);
        return 0;
    }
    if (command == "convert") {
        Expect(options, 1);
        // The matrix is read under --mode and converted to --to, so turning fractions into reals
        // takes "--mode fraction --to real".
        if (!options.to)
            throw UsageError{"'convert' needs --to real|fraction"};
        auto matrix = one(1);
        // The switch converts every cell or none, and names the cells it
        // cannot convert.
        const std::vector<TCellPosition> beyond = matrix->TrySetMode(*options.to);
        // An empty list means the switch succeeded. Otherwise the listed cells go into the refusal
        // and nothing is printed.
        if (!beyond.empty()) {
            std::vector<std::string> cells;
            for (const TCellPosition &cell : beyond)
                cells.push_back("Row " + std::to_string(cell.row) + ", column " +
                                std::to_string(cell.col));
            throw Refusal{ModeSwitchRefusal(cells, "The matrix stays in fraction mode")};
        }
        Print(*matrix, out, options.output);
        return 0;
    }
    if (row != nullptr) {
        // The operands and the value in the order the usage gives them: a
        // scalar before its matrix, an exponent after it.
        std::vector<std::unique_ptr<TMatrix>> matrices;
        TCommandInput input;
        input.mode = mode;
        input.withSteps = options.steps;
        switch (row->operands) {
        case TOperandKind::One:
            Expect(options, 1);
            matrices.push_back(one(1));
            break;
        case TOperandKind::OneAndValue:
            Expect(options, 2);
            // Parsed before the matrix is read, so a bad scalar is reported without opening the
            // file; the exponent below is treated alike.
            input.value = ParseScalar(options.positional[1]);
            matrices.push_back(one(2));
            break;
        case TOperandKind::OneAndPower:
            Expect(options, 2);
            input.value = ParsePower(options.positional[2]);
            matrices.push_back(one(1));
            break;
        case TOperandKind::OneAndRowOperation:
            Expect(options, 2);
            // Passed on as text, since the row operation can only be judged against the size of
            // the matrix, which is known after the commit.
            input.text = options.positional[2];
            matrices.push_back(one(1));
            break;
        case TOperandKind::Two: {
            Expect(options, 2);
            // The same checks, in the same order, as the two-matrices dialog.
            for (const TOperand operand : {TOperand::First, TOperand::Second}) {
                // Serves as the heading of a refusal, so that the user can tell which of the two
                // matrices was at fault. The first is read and committed completely before the
                // second is touched.
                const std::string problem = OperandDataProblem(operand);
                const std::size_t index = operand == TOperand::First ? 1 : 2;
                matrices.push_back(
                    Commit(reader.Read(options.positional[index], problem), mode, problem));
            }
            break;
        }
        }
        // The input only borrows the matrices. The vector owns them until Execute returns, so the
        // pointers stay valid through the check and the computation.
        for (const auto &matrix : matrices)
            input.operands.push_back(matrix.get());
        if (auto refusal = CheckCommand(*row, input))
            throw Refusal{refusal->text};
        if (options.elementary) {
            // The operation text is parsed again for its value. std::get needs the parse to
            // succeed and would otherwise throw std::bad_variant_access, so this must stay after
            // CheckCommand.
            const TMatrix &m = *matrices.front();
            Print(ElementaryMatrix(std::get<TElementaryOperation>(ParseElementaryOperation(
                                       input.text, m.RowCount(), m.ColCount(), mode)),
                                   m.RowCount(), m.ColCount(), mode),
                  out, options.output);
            return 0;
        }
        const TCommandResult result = row->compute(input);
        // The step list takes the place of the result frames, and the first operand supplies the
        // starting matrix.
        if (options.steps) {
            WriteStepsText(out, *matrices.front(), result.steps);
            return 0;
        }
        // The frames one after the other, an empty line between them; a
        // message (a matrix without an inverse) is a refusal unless it is
        // the answer itself (a null space of {0}).
        for (const TAnalysisFrame &frame : result.frames)
            if (!frame.result.matrix && !frame.answer)
                throw Refusal{frame.result.message};
        // The loop above has gone through all frames before the first is printed, so a refusal
        // leaves no partial result on the output. A frame without a matrix that gets here carries
        // its answer as a message.
        for (std::size_t i = 0; i < result.frames.size(); ++i) {
            const TOperationResult &frame = result.frames[i].result;
            if (i > 0)
                out << '\n';
            if (frame.matrix)
                Print(*frame.matrix, out, options.output, result.frames[i].captions);
            else
                out << frame.message << '\n';
        }
        return 0;
    }
    // Reached only when the word is neither 'show' nor 'convert' nor in the operation table.
    throw UsageError{"unknown command '" + command + "'"};
}

} // namespace

// Each return inside the try block has to put the previous sink back itself, because the sink set
// here refers to err, which may not outlive the call. The other paths, caught exceptions included,
// meet at the restore at the end.
int RunCli(const std::vector<std::string> &args, std::istream &in, std::ostream &out,
           std::ostream &err)
{
    // Messages of the number model (an unreadable integer, say) go to
    // standard error beside our own.
    const MessageSink previous =
        SetMessageSink([&err](const std::string &text) { err << text << '\n'; });
    // The number of decimals is global, so it is saved before anything can change it; a caller
    // that runs several command lines in one process keeps its own setting.
    const int savedDecimals = DecimalNumberCount;
    int status = 0;
    try {
        // Words that stand alone: the version, the command words for the
        // shell's completion, the manual page the build installs.
        if (args.size() == 1 && args[0] == "--version") {
            // Answered only as the sole argument, because "--version" followed by a number is also
            // an option of the publishing commands.
            out << "quorvel_cli " << VersionText << '\n';
            SetMessageSink(previous);
            return 0;
        }
        if (args.size() == 1 && (args[0] == "--commands" || args[0] == "--manual-page")) {
            out << (args[0] == "--commands" ? CommandWords() : ManualPage());
            SetMessageSink(previous);
            return 0;
        }
        // Handled before parsing, since ParseOptions does not know --help and would take -h for a
        // positional word.
        for (const std::string &arg : args) {
            if (arg == "--help" || arg == "-h") {
                // The help of the command named before it, or the whole usage.
                std::string lines;
                // Looks only at words before the help option, and the first that names a command
                // wins. In "--mode fraction rref --help" the first two words yield no lines, so
                // the help of rref is shown.
                for (const std::string &word : args) {
                    if (word == arg)
                        break;
                    if (lines.empty())
                        lines = CommandLines(word);
                }
                if (lines.empty())
                    out << UsageText();
                else
                    out << UsageHead << lines << ExitStatus;
                SetMessageSink(previous);
                return 0;
            }
        }
        // Has to come before ParseOptions, which would reject these commands' own options. An
        // empty result means the arguments are for the matrix commands below.
        if (const auto published = RunPublisherCommand(args, out, err)) {
            SetMessageSink(previous);
            return *published;
        }
        const Options options = ParseOptions(args);
        // Set only after the options have been parsed, and before Execute formats any numbers.
        DecimalNumberCount = options.decimals;
        status = Execute(options, in, out);
    } catch (const UsageError &e) {
        // The usage goes to the error stream here, so output piped into another program stays free
        // of it; help that was asked for goes to the output stream.
        err << "quorvel_cli: " << e.text << "\n" << UsageText();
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
