/*
 * Keeps one list of matrix commands, where a row joins a name, menu data, command-line words, an
 * optional check of the operands and a computation. The templates at the top turn each operation
 * value into a plain function of one signature, so a row can hold it as a pointer and be run
 * without knowing which operation it is. A row is found by name, word, dialog choice or recipe
 * part; CheckCommand judges the operands, and the row's compute pointer takes the same
 * TCommandInput. The list is one shared static without a lock, so adding or removing a row must
 * not overlap a read on another thread.
 */
#include "operations/commandtable.h"

#include "operations/rowoperation.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

namespace {

// Wraps a single result as a command result with one frame. Column captions, secondLabel and steps
// stay empty; ComputeTwo fills in secondLabel afterwards. Both arguments are taken by value and
// moved on, so a result matrix is not copied here.
TCommandResult OneFrame(TOperationResult result, std::string label)
{
    TCommandResult out;
    out.frames.push_back({std::move(result), {}, std::move(label), false});
    return out;
}

// Turns a plain refusal text into one that blames the first operand, the only matrix a one-matrix
// command has. No text means the operand is accepted, and that passes through as nullopt.
std::optional<TOperandRefusal> FirstOperand(std::optional<std::string> refusal)
{
    if (!refusal)
        return std::nullopt;
    return TOperandRefusal{std::move(*refusal), TOperand::First};
}

// The operation is a template argument, not a parameter, because the table stores bare function
// pointers that cannot carry extra data. The operand is dereferenced untested, so operands must
// hold at least one non-null pointer.
template <TUnaryOperation Op> std::optional<TOperandRefusal> CheckUnary(const TCommandInput &in)
{
    return FirstOperand(CheckOperand(Op, *in.operands[0]));
}

// The input's mode matters only to results of a single value, the determinant and the rank;
// Compute ignores it for the other unary operations.
template <TUnaryOperation Op> TCommandResult ComputeUnary(const TCommandInput &in)
{
    return OneFrame(Compute(Op, *in.operands[0], in.mode), RelationLabel(Op));
}

// The scalar goes to both the computation and the label, so the title shows the number that was
// used. No check function goes with this one: the scalar rows leave check null and take any
// matrix.
template <TScalarOperation Op> TCommandResult ComputeScalar(const TCommandInput &in)
{
    return OneFrame(Compute(Op, *in.operands[0], in.value), RelationLabel(Op, in.value));
}

// Reads two operands without testing the count, so input for a row of kind Two must hold two
// non-null pointers. CheckOperands names the operand at fault itself, which is why FirstOperand is
// not used here.
template <TTwoMatrixOperation Op> std::optional<TOperandRefusal> CheckTwo(const TCommandInput &in)
{
    return CheckOperands(Op, *in.operands[0], *in.operands[1]);
}

// Two operands need two relation titles: the frame carries the first operand's and secondLabel the
// second's. For an addition they are "Addition(left)" and "Addition(right)".
template <TTwoMatrixOperation Op> TCommandResult ComputeTwo(const TCommandInput &in)
{
    TCommandResult out =
        OneFrame(Compute(Op, *in.operands[0], *in.operands[1]), RelationLabel(Op, TOperand::First));
    out.secondLabel = RelationLabel(Op, TOperand::Second);
    return out;
}

// Judges the matrix alone. The exponent of a power is not looked at here, so its range has to be
// settled before the computation runs.
template <TAnalysisOperation Op>
std::optional<TOperandRefusal> CheckAnalysis(const TCommandInput &in)
{
    return FirstOperand(CheckOperand(Op, *in.operands[0]));
}

// One adapter serves all the analysis operations, so the exponent and the wish for steps are
// handed over whichever one runs.
template <TAnalysisOperation Op> TCommandResult ComputeAnalysis(const TCommandInput &in)
{
    // The cast drops a fraction, 2.7 becoming 2, and is undefined for a value outside the range of
    // int. The value must therefore be a whole number in range by now; IsWellFormedRecipe makes
    // sure of that for recipes.
    TAnalysisResult result = Compute(Op, *in.operands[0], static_cast<int>(in.value), in.withSteps);
    // The frames are moved out as they come, and their order has to match the parts of the row,
    // since a recipe picks its frame by position.
    return {std::move(result.frames), {}, std::move(result.steps)};
}

// Parses the text only to learn whether it is acceptable for this matrix; the parsed operation is
// thrown away. The parser gets the matrix's own size and mode, so the same text may be accepted
// for one matrix and refused for another.
std::optional<TOperandRefusal> CheckRowOperation(const TCommandInput &in)
{
    const TMatrix &m = *in.operands[0];
    const auto parsed = ParseElementaryOperation(in.text, m.RowCount(), m.ColCount(), m.Mode());
    if (const auto *refusal = std::get_if<std::string>(&parsed))
        return TOperandRefusal{*refusal, TOperand::First};
    return std::nullopt;
}

// Parses the text again, because a check can hand back only a refusal and not the operation it
// read. Both functions must parse with the same arguments, or a text that passed the check could
// be refused here.
TCommandResult ComputeRowOperation(const TCommandInput &in)
{
    const TMatrix &m = *in.operands[0];
    const auto parsed = ParseElementaryOperation(in.text, m.RowCount(), m.ColCount(), m.Mode());
    // A refused text still gives one frame, holding the message in place of a matrix and titled
    // with the text as typed. The std::get below relies on this return, as it would throw if the
    // variant held the refusal.
    if (const auto *refusal = std::get_if<std::string>(&parsed))
        return OneFrame({std::nullopt, *refusal}, in.text);
    const auto &operation = std::get<TElementaryOperation>(parsed);
    // The title is written from the parsed operation, not from the typed text, so different
    // spellings of one operation can share a title.
    return OneFrame({ApplyElementaryOperation(m, operation), {}},
                    ElementaryOperationText(operation, m.Mode()));
}

using K = TOperandKind;
using E = TEnableRule;
constexpr TCommandMenu Math = TCommandMenu::MathOperations;
constexpr TCommandMenu Analysis = TCommandMenu::Analysis;

// The only way to the list that allows changes, kept inside this file; others get it const through
// OperationCommands. The static is built on the first call, so it is ready even for a caller that
// runs during start-up. A deque is used because push_back leaves the existing rows at their
// addresses.
std::deque<TOperationCommand> &Table()
{
    using U = TUnaryOperation;
    using S = TScalarOperation;
    using T = TTwoMatrixOperation;
    using A = TAnalysisOperation;
    // Fields left out keep the defaults of TOperationCommand: no check means any matrix is taken,
    // and no hint or icon means none is shown. Designated initializers must follow the order in
    // which the fields are declared. Within one operand kind the dialogChoice values must differ:
    // the scalar rows use 0 to 2 and the two-matrix rows 0 to 3, with 0 coming from the default.
    static std::deque<TOperationCommand> table = {
        {.name = "Transposition",
         .caption = "Matrix transposition",
         .hint = "Matrix transposition",
         .icon = "matrix_transposition",
         .menu = Math,
         .group = 0,
         .operands = K::One,
         .enable = E::Matrix,
         .parts = {"Transposition"},
         .cliWord = "transpose",
         .cliArguments = "M",
         .cliHelp = "matrix transposition",
         .compute = ComputeUnary<U::Transposition>},
        {.name = "Inversion",
         .caption = "Matrix inversion",
         .hint = "Matrix inversion",
         .icon = "matrix_inversion",
         .menu = Math,
         .group = 1,
         .operands = K::One,
         .enable = E::Matrix,
         .parts = {"Inversion"},
         .cliWord = "inv",
         .cliArguments = "M",
         .cliHelp = "the inverse",
         .check = CheckUnary<U::Inversion>,
         .compute = ComputeUnary<U::Inversion>,
         .windowComputesRefused = true},
        {.name = "Opposition",
         .caption = "Matrix opposition",
         .hint = "Matrix opposition",
         .icon = "matrix_opposition",
         .menu = Math,
         .group = 2,
         .operands = K::One,
         .enable = E::Matrix,
         .parts = {"Opposition"},
         .cliWord = "neg",
         .cliArguments = "M",
         .cliHelp = "matrix opposition",
         .compute = ComputeUnary<U::Opposition>},
        {.name = "Rank",
         .caption = "Rank of matrix",
         .hint = "Rank of matrix",
         .icon = "matrix_rank",
         .menu = Math,
         .group = 3,
         .operands = K::One,
         .enable = E::Matrix,
         .parts = {"Rank"},
         .cliWord = "rank",
         .cliArguments = "M",
         .cliHelp = "the rank",
         .compute = ComputeUnary<U::Rank>},
        {.name = "Determinant",
         .caption = "Determinant of matrix",
         .hint = "Compute determinant of matrix",
         .icon = "matrix_determinant",
         .menu = Math,
         .group = 3,
         .operands = K::One,
         .enable = E::SquareMatrix,
         .parts = {"Determinant"},
         .cliWord = "det",
         .cliArguments = "M",
         .cliHelp = "the determinant",
         .check = CheckUnary<U::Determinant>,
         .compute = ComputeUnary<U::Determinant>},
        {.name = "ScalarAddition",
         .caption = "Scalar addition..",
         .hint = "Matrix plus constant",
         .icon = "scalar_addition",
         .menu = Math,
         .group = 4,
         .operands = K::OneAndValue,
         .enable = E::Matrix,
         .parts = {"ScalarAddition"},
         .cliWord = "scalar-add",
         .cliArguments = "X M",
         .cliHelp = "X added to every cell",
         .compute = ComputeScalar<S::Addition>,
         .linearWork = true},
        {.name = "ScalarSubtraction",
         .caption = "Scalar subtraction..",
         .hint = "Matrix minus constant",
         .icon = "scalar_subtraction",
         .menu = Math,
         .group = 4,
         .operands = K::OneAndValue,
         .enable = E::Matrix,
         .parts = {"ScalarSubtraction"},
         .dialogChoice = 1,
         .cliWord = "scalar-sub",
         .cliArguments = "X M",
         .cliHelp = "X subtracted from every cell",
         .compute = ComputeScalar<S::Subtraction>,
         .linearWork = true},
        {.name = "ScalarMultiplication",
         .caption = "Scalar multiplication..",
         .hint = "Matrix multiply constant",
         .icon = "scalar_multiplication",
         .menu = Math,
         .group = 4,
         .operands = K::OneAndValue,
         .enable = E::Matrix,
         .parts = {"ScalarMultiplication"},
         .dialogChoice = 2,
         .cliWord = "scalar-mul",
         .cliArguments = "X M",
         .cliHelp = "every cell multiplied by X",
         .compute = ComputeScalar<S::Multiplication>,
         .linearWork = true},
        {.name = "Addition",
         .caption = "Matrix addition..",
         .hint = "Two matrix addition",
         .icon = "matrix_addition",
         .menu = Math,
         .group = 5,
         .operands = K::Two,
         .enable = E::TwoFrames,
         .parts = {"Addition"},
         .cliWord = "add",
         .cliArguments = "A B",
         .cliHelp = "matrix addition",
         .check = CheckTwo<T::Addition>,
         .compute = ComputeTwo<T::Addition>},
        {.name = "Subtraction",
         .caption = "Matrix subtraction..",
         .hint = "Two matrix subtraction",
         .icon = "matrix_subtraction",
         .menu = Math,
         .group = 5,
         .operands = K::Two,
         .enable = E::TwoFrames,
         .parts = {"Subtraction"},
         .dialogChoice = 1,
         .cliWord = "sub",
         .cliArguments = "A B",
         .cliHelp = "matrix subtraction",
         .check = CheckTwo<T::Subtraction>,
         .compute = ComputeTwo<T::Subtraction>},
        {.name = "Multiplication",
         .caption = "Matrix multiplication..",
         .hint = "Two matrix multiplication ",
         .icon = "matrix_multiplication",
         .menu = Math,
         .group = 5,
         .operands = K::Two,
         .enable = E::TwoFrames,
         .parts = {"Multiplication"},
         .dialogChoice = 2,
         .cliWord = "mul",
         .cliArguments = "A B",
         .cliHelp = "matrix multiplication",
         .check = CheckTwo<T::Multiplication>,
         .compute = ComputeTwo<T::Multiplication>},
        {.name = "LinearEquations",
         .caption = "Solving linear equations..",
         .hint = "Solving of linear equations",
         .icon = "linear_equations",
         .menu = Math,
         .group = 6,
         .operands = K::Two,
         .enable = E::TwoFrames,
         .parts = {"LinearEquations"},
         .dialogChoice = 3,
         .cliWord = "solve",
         .cliArguments = "A B",
         .cliHelp = "the linear system A x = B (B one column)",
         .check = CheckTwo<T::LinearEquations>,
         .compute = ComputeTwo<T::LinearEquations>},
        {.name = "EchelonForm",
         .caption = "Row echelon form (reduced), with steps..",
         .hint = "Reduced row echelon form, with steps",
         .icon = "echelon_form",
         .menu = Analysis,
         .group = 0,
         .operands = K::One,
         .enable = E::Matrix,
         .parts = {"EchelonForm"},
         .cliWord = "rref",
         .cliArguments = "M [--steps]",
         .cliHelp = "reduced row echelon form, with every row operation",
         .check = CheckAnalysis<A::EchelonForm>,
         .compute = ComputeAnalysis<A::EchelonForm>,
         .showsSteps = true},
        {.name = RowOperationRecipe,
         .caption = "Row operations..",
         .hint = "Row and column operations by hand",
         .icon = "row_operations",
         .menu = Analysis,
         .group = 0,
         .operands = K::OneAndRowOperation,
         .enable = E::Matrix,
         .parts = {RowOperationRecipe},
         .cliWord = "rowop",
         .cliArguments = "M OPERATION [--elementary]",
         .cliHelp = "one row or column operation: \"R1 <-> R3\",\n"
                    "\"R1 := 1/2*R1\", \"R2 := R2 - 3*R1\" (C for columns);\n"
                    "--elementary: its matrix E instead (E·M, or M·E for columns)",
         .check = CheckRowOperation,
         .compute = ComputeRowOperation,
         .linearWork = true},
        {.name = "Trace",
         .caption = "Trace",
         .hint = "Trace of matrix",
         .icon = "trace",
         .menu = Analysis,
         .group = 1,
         .operands = K::One,
         .enable = E::SquareMatrix,
         .parts = {"Trace"},
         .cliWord = "trace",
         .cliArguments = "M",
         .cliHelp = "the trace",
         .check = CheckAnalysis<A::Trace>,
         .compute = ComputeAnalysis<A::Trace>},
        {.name = "Power",
         .caption = "Power Aⁿ..",
         .hint = "Power of matrix",
         .icon = "matrix_power",
         .menu = Analysis,
         .group = 1,
         .operands = K::OneAndPower,
         .enable = E::SquareMatrix,
         .parts = {"Power"},
         .cliWord = "pow",
         .cliArguments = "M N",
         .cliHelp = "the power M^N, N a whole number from -99 to 999",
         .check = CheckAnalysis<A::Power>,
         .compute = ComputeAnalysis<A::Power>},
        {.name = "CharacteristicPolynomial",
         .caption = "Characteristic polynomial",
         .hint = "Characteristic polynomial",
         .icon = "characteristic_polynomial",
         .menu = Analysis,
         .group = 2,
         .operands = K::One,
         .enable = E::SquareMatrix,
         .parts = {"CharacteristicPolynomial"},
         .cliWord = "charpoly",
         .cliArguments = "M",
         .cliHelp = "the characteristic polynomial",
         .check = CheckAnalysis<A::CharacteristicPolynomial>,
         .compute = ComputeAnalysis<A::CharacteristicPolynomial>},
        {.name = "Eigenvalues",
         .caption = "Eigenvalues",
         .menu = Analysis,
         .group = 2,
         .operands = K::One,
         .enable = E::SquareMatrix,
         .parts = {"Eigenvalues", "EigenvaluesNotRational"},
         .missingPart = EveryEigenvalueShownMessage,
         .cliWord = "eig",
         .cliArguments = "M",
         .cliHelp = "the eigenvalues",
         .check = CheckAnalysis<A::Eigenvalues>,
         .compute = ComputeAnalysis<A::Eigenvalues>},
        {.name = "NullSpace",
         .caption = "Null space basis",
         .menu = Analysis,
         .group = 3,
         .operands = K::One,
         .enable = E::Matrix,
         .parts = {"NullSpace"},
         .cliWord = "null",
         .cliArguments = "M",
         .cliHelp = "null space basis",
         .check = CheckAnalysis<A::NullSpace>,
         .compute = ComputeAnalysis<A::NullSpace>},
        {.name = "LUDecomposition",
         .caption = "LU decomposition",
         .menu = Analysis,
         .group = 3,
         .operands = K::One,
         .enable = E::SquareMatrix,
         .parts = {"LUDecompositionP", "LUDecompositionL", "LUDecompositionU"},
         .cliWord = "lu",
         .cliArguments = "M",
         .cliHelp = "LU decomposition (P, L, U)",
         .check = CheckAnalysis<A::LUDecomposition>,
         .compute = ComputeAnalysis<A::LUDecomposition>},
    };
    return table;
}

} // namespace

// Counts the slots in use, so Trace gives 1, Eigenvalues 2 and LUDecomposition 3, which is all the
// array can hold. It is the largest number of frames a row names, not the number a given result
// has.
std::size_t TOperationCommand::PartCount() const
{
    return static_cast<std::size_t>(std::count_if(
        parts.begin(), parts.end(), [](const char *part) { return part != nullptr; }));
}

const std::deque<TOperationCommand> &OperationCommands()
{
    return Table();
}

// Compares with the row's name, not with its parts: "LUDecomposition" is found here,
// "LUDecompositionP" only by FindRecipePart. Each row needs a non-null name, as it is compared
// without a test.
const TOperationCommand *FindOperationCommand(std::string_view name)
{
    for (const TOperationCommand &command : Table())
        if (name == command.name)
            return &command;
    return nullptr;
}

// The null test comes first because a row may have no word, and comparing a string_view with a
// null pointer is undefined.
const TOperationCommand *FindCliCommand(std::string_view word)
{
    for (const TOperationCommand &command : Table())
        if (command.cliWord != nullptr && word == command.cliWord)
            return &command;
    return nullptr;
}

// Kind and choice together make the key: choice 1 is ScalarSubtraction for OneAndValue but
// Subtraction for Two. The first match wins, so an added row of these kinds that keeps the default
// choice 0 is hidden behind ScalarAddition or Addition.
const TOperationCommand *FindDialogCommand(TOperandKind kind, int choice)
{
    for (const TOperationCommand &command : Table())
        if (command.operands == kind && command.dialogChoice == choice)
            return &command;
    return nullptr;
}

// Searches every part of every row and returns the row with the position of the match:
// "LUDecompositionU" gives the LUDecomposition row and part 2. The pointer leads into the table,
// so it is good only while that row stays there.
std::optional<TRecipePart> FindRecipePart(std::string_view recipeName)
{
    // Empty slots are skipped, not taken as the end, so the index returned is the slot's own
    // position in parts.
    for (const TOperationCommand &command : Table())
        for (std::size_t i = 0; i < command.parts.size(); ++i)
            if (command.parts[i] != nullptr && recipeName == command.parts[i])
                return TRecipePart{&command, i};
    return std::nullopt;
}

// Works from the recipe alone, without its matrices, so a true answer does not promise that the
// computation will accept them. The operand kind of the row decides what value and text may be.
bool IsWellFormedRecipe(std::string_view recipeName, std::size_t operandCount, double value,
                        std::string_view text)
{
    // An unknown name is refused before anything is read through known. The operand count must
    // match exactly: "Addition" with one operand fails, and so does "Trace" with two.
    const std::optional<TRecipePart> known = FindRecipePart(recipeName);
    if (!known || operandCount != static_cast<std::size_t>(known->command->OperandCount()))
        return false;
    // Row operations are settled first because theirs is the only kind that carries text; the test
    // after this block can then refuse text for all the others.
    if (known->command->operands == TOperandKind::OneAndRowOperation) {
        // Any rows and columns it names may be there; which are is for the
        // recomputation to say, on the matrix it reads then.
        constexpr int AnySize = 999999;
        // Well formed means that the parser yields an operation and not a refusal text. The value
        // has no use for this kind, so anything but zero marks a bad recipe.
        return value == 0.0 && std::holds_alternative<TElementaryOperation>(
                                   ParseElementaryOperation(text, AnySize, AnySize, cmFraction));
    }
    if (!text.empty())
        return false;
    // Anything read from a file may be NaN, infinite or huge.
    switch (known->command->operands) {
    case TOperandKind::OneAndValue:
        return std::isfinite(value);
    // NaN fails both comparisons and is refused with the values out of range. The cast then finds
    // fractions: 2.5 becomes 2, which differs from 2.5, while 3.0 comes back unchanged and passes.
    case TOperandKind::OneAndPower:
        // The range first: only a value within it may become an int.
        return value >= MinPower && value <= MaxPower &&
               value == static_cast<double>(static_cast<int>(value));
    case TOperandKind::One:
    case TOperandKind::Two:
    case TOperandKind::OneAndRowOperation:
        // These kinds take no value, so a stray number is refused instead of being silently
        // ignored. NaN is not equal to zero and fails as well.
        return value == 0.0;
    }
    return false;
}

// Decides from the window's state alone, without looking at operands, so an enabled command can
// still be refused by CheckCommand.
bool IsCommandEnabled(const TOperationCommand &command, const TCommandState &state)
{
    switch (command.enable) {
    case TEnableRule::Matrix:
        return state.activeMatrix;
    case TEnableRule::SquareMatrix:
        // Both flags are needed, so a square flag left set without an active matrix enables
        // nothing.
        return state.activeMatrix && state.square;
    case TEnableRule::TwoFrames:
        // The active frame plays no part here, since the two operands are chosen later in a
        // dialog. Frames are only counted, whatever they hold.
        return state.frameCount >= 2;
    }
    return false;
}

// Lets callers ask any row without testing for a null check. The operands must be filled in
// already, because the check functions dereference them at once.
std::optional<TOperandRefusal> CheckCommand(const TOperationCommand &command,
                                            const TCommandInput &input)
{
    if (command.check == nullptr)
        return std::nullopt;
    return command.check(input);
}

// Writes the word and its arguments, pads to the help column and adds the help text. A row without
// a word gives an empty string, not an empty line, so the full listing can join the results as
// they are.
std::string CliUsageLines(const TOperationCommand &command)
{
    if (command.cliWord == nullptr)
        return {};
    // Help text starts after this many characters. "  transpose M" has 13, so 18 spaces follow.
    constexpr std::size_t Column = 31;
    std::string lines = "  " + std::string(command.cliWord) + " " + command.cliArguments;
    // At least two spaces always part the arguments from the help. The rowop line is 34 characters
    // long, past the column, so it gets just the two and its help starts further right. The test
    // also keeps the unsigned subtraction from wrapping round.
    lines += lines.size() + 1 < Column ? std::string(Column - lines.size(), ' ') : "  ";
    // Each line break in the help is followed by the indent, so further lines start at the help
    // column. The help of rowop has two breaks and takes three lines.
    for (const char c : std::string_view(command.cliHelp))
        lines += c == '\n' ? "\n" + std::string(Column, ' ') : std::string(1, c);
    return lines + "\n";
}

// Follows the order of the table, so a row added at run time is listed last.
std::string CliUsageLines()
{
    std::string lines;
    for (const TOperationCommand &command : Table())
        lines += CliUsageLines(command);
    return lines;
}

// The row is copied, but its strings are plain pointers: the texts must outlive the row in the
// table. Only m_name is a copy of its own, kept for the removal.
TAddedOperationCommand::TAddedOperationCommand(const TOperationCommand &command)
    : m_name(command.name)
{
    // Names must be unique because the destructor removes by name. When this throws, the object
    // was never built and its destructor does not run, so the row that already has the name stays.
    // Words, parts and dialog choices are not compared, and their lookups return the earlier row.
    if (FindOperationCommand(command.name) != nullptr)
        throw std::logic_error("an operation command of this name exists: " + m_name);
    Table().push_back(command);
}

// Takes the row out by name, which ends the life of every pointer to it, including those inside a
// TRecipePart. Erasing the last row of a deque leaves the others where they are.
TAddedOperationCommand::~TAddedOperationCommand()
{
    std::deque<TOperationCommand> &table = Table();
    table.erase(std::remove_if(table.begin(), table.end(),
                               [this](const TOperationCommand &row) { return m_name == row.name; }),
                table.end());
}
