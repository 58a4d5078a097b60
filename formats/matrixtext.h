#pragma once

#include "core/matrix.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts in which a matrix leaves the program and comes back: the grid's
// own tab-separated clipboard, and the notations of papers and other tools.
// Spreadsheet is TAB-separated too, but of numbers a spreadsheet reads as
// numbers: every value as a decimal at full precision, fractions too.
enum class TMatrixTextFormat { Tsv, Latex, Matlab, NumPy, Csv, Markdown, Spreadsheet, Mathematica };

// The formats in the order the program offers them, each with the name the
// user picks it by and the word the command line takes.
struct TMatrixTextFormatInfo {
    TMatrixTextFormat format;
    const char *caption; // "MATLAB/Octave"
    const char *word;    // "latex"
};
const std::vector<TMatrixTextFormatInfo> &MatrixTextFormats();
const TMatrixTextFormatInfo &MatrixTextFormatInfo(TMatrixTextFormat format);
std::optional<TMatrixTextFormat> MatrixTextFormatFromWord(std::string_view word);

// The matrix as text in a format, without a line end after the last row.
// Fraction-mode cells are written exactly, as integers or improper fractions
// with the sign in front; real-mode cells with the shortest digits that read
// back as the same real, very small and large ones with an exponent
// ("1.5e-300", in LaTeX "1.5 \times 10^{-300}"), and in NumPy always as
// floats ("2.0"). LaTeX of more than 10 columns first raises amsmath's
// MaxMatrixCols. Tsv writes the cells as the grid shows them; Spreadsheet
// every value, fractions too, as the shortest decimal of the nearest real
// (an exact fraction beyond the range of reals stays a fraction). An empty
// cell is written as 0. A Markdown table's header holds the captions, where
// given for every column ("Re", "Im", "λ^2"), else Column_1, Column_2, ...
std::string MatrixToText(const TMatrix &matrix, TMatrixTextFormat format,
                         const std::vector<std::string> &captions = {});

// The format a text says it is in by itself: a LaTeX matrix environment
// (bmatrix, pmatrix, SymPy's matrix ...), a NumPy array, a MATLAB/Octave
// bracket or Octave's display ("A =" and rows), a Markdown table, a
// Mathematica list of lists in braces. Anything else
// (the grid's own clipboard, a single number, CSV) is Tsv: CSV cannot be
// told from numbers with a decimal comma, so the user has to name it.
TMatrixTextFormat RecognizeMatrixText(std::string_view text);

// What reading a text gave: the cell texts row by row, each one the grid of
// a frame in the given mode accepts (fractions are written as decimals in
// real mode; decimals as their exact fractions in fraction mode), or why
// nothing could be read. captions holds the column names of a first row
// read as names.
struct TMatrixTextReading {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> captions;
    std::string refusal; // empty when the text was read
    // The refusal is of a cell of the first row that is no number: the row
    // may hold column names.
    bool firstRowRefused = false;
    bool Ok() const { return refusal.empty(); }
};

// Reads a text in a format other than Tsv. Every row must have the same
// number of cells and every cell must be a number: the first that is not
// is named by row and column ("Row 2, column 2: 'x' is not a number.").
// More than maxRows rows or maxCols columns are refused while reading. With
// header, the first row (of CSV and spreadsheet text) holds the column
// names. A Markdown table whose first header cell is empty has an index
// column (as pandas writes it), which is no part of the matrix.
TMatrixTextReading ReadMatrixText(std::string_view text, TMatrixTextFormat format, TCalcMode mode,
                                  int maxRows, int maxCols, bool header = false);

// Whether a cell of a first row may name a column rather than hold a
// number: it has a letter (a long number or a stray sign has none).
bool MayNameAColumn(std::string_view text);

// The choice of "Paste special.." that reads CSV with a first row of column
// names.
inline constexpr const char *PasteWithColumnNames = "CSV, first row holds column names";

// The rows as the grid's clipboard text: TAB between cells, CR between rows.
std::string CellsToTsv(const std::vector<std::vector<std::string>> &rows);
