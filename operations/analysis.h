#pragma once

#include "core/analysis.h"
#include "operations/operations.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The analysis commands of the calculator and quorvel_cli, on one matrix:
// their checks, results and refusals.
enum class TAnalysisOperation {
    EchelonForm,
    Trace,
    Power,
    CharacteristicPolynomial,
    Eigenvalues,
    NullSpace,
    LUDecomposition
};

// The powers the power command takes.
inline constexpr int MinPower = -99;
inline constexpr int MaxPower = 999;

inline constexpr const char *EmptyCellsRefusal = "The matrix has empty cells; fill them first.";
inline constexpr const char *TrivialNullSpaceMessage = "The null space is {0}.";
// Fraction mode: the frame of the exact eigenvalues when none is rational,
// and the title of the frame of those that are not.
inline constexpr const char *NoRationalEigenvalueMessage = "No eigenvalue is rational.";
inline constexpr const char *IrrationalEigenvaluesTitle =
    "Eigenvalues that are not rational, as reals:";
// What the frame of eigenvalues that are not rational shows when a
// recomputation finds every one in the first frame.
inline constexpr const char *EveryEigenvalueShownMessage =
    "Every eigenvalue is shown in the first frame of this command.";

// The matrix as a LaTeX pmatrix: fractions as \\frac, reals as shown.
std::string MatrixLatex(const TMatrix &matrix);

// The refusal of a matrix the operation cannot take, or none: every one needs
// its cells filled, all but the echelon form and the null space a square
// matrix.
std::optional<std::string> CheckOperand(TAnalysisOperation operation, const TMatrix &matrix);

// One result frame: the matrix or message, the captions of its columns (none:
// the usual numbers) and the title of its relation from the source. A
// message is a refusal unless answer says it is the result itself (a null
// space of {0}, eigenvalues that are not rational).
struct TAnalysisFrame {
    TOperationResult result;
    std::vector<std::string> captions;
    std::string label;
    bool answer = false;
};

struct TAnalysisResult {
    std::vector<TAnalysisFrame> frames;
    // The row operations of the echelon form, when asked for.
    std::vector<TRowOperation> steps;
};

// The operation on a matrix that passed its check, in the matrix's mode.
// power is the exponent of Power; withSteps asks the echelon form for its
// row operations. May run on a worker thread; stops on the current cancel
// token.
TAnalysisResult Compute(TAnalysisOperation operation, const TMatrix &matrix, int power = 0,
                        bool withSteps = false);

// "Echelon form", "Trace", "Power(3)", "Characteristic polynomial",
// "Eigenvalues", "Null space"; the LU decomposition labels each of its
// frames ("LU: P"). In fraction mode the eigenvalues come in one frame when
// all are rational, else in two: the rational ones exactly (or
// NoRationalEigenvalueMessage), and "Eigenvalues: not rational", a message
// of IrrationalEigenvaluesTitle and one line per value at full precision
// ("1.4142135623730951", "0.5 - 0.8660254037844386i").
std::string RelationLabel(TAnalysisOperation operation, int power = 0);

// The steps from the start to its echelon form: the start, then each
// operation's line and the matrix after it (the last is the form), blocks
// separated by an empty line, matrices as TAB-separated rows of their
// cells' texts.
std::string StepsText(const TMatrix &start, const std::vector<TRowOperation> &steps);
// The same text written as it is made, block by block.
void WriteStepsText(std::ostream &out, const TMatrix &start,
                    const std::vector<TRowOperation> &steps);
// The same as LaTeX: one displayed line per block, matrices as pmatrix.
std::string StepsLatex(const TMatrix &start, const std::vector<TRowOperation> &steps);
// A matrix as the command-line tool prints it: TAB between cells, a line
// per row.
std::string MatrixText(const TMatrix &matrix);
