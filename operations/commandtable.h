#pragma once

#include "operations/analysis.h"
#include "operations/operations.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every command that computes result frames from matrices, as one table: the
// main window builds its menu items, tool buttons and enabling from it and
// runs every row the same way, recomputation finds a recipe's row by name,
// the project reader accepts the recipes it names, and quorvel_cli takes its
// command words and usage lines from it. A new command is one row and its
// computation.

// What a command takes besides the active matrix, which decides how the
// window asks for its operands and what its recipe's value is.
enum class TOperandKind {
    One,         // the active matrix
    OneAndValue, // the active matrix and a real scalar (the scalar dialog)
    OneAndPower, // the active matrix and a whole exponent (the power dialog)
    Two,         // two matrices chosen in the two-matrices dialog
    // The active matrix and a row or column operation (the row operations
    // panel; the recipe's text).
    OneAndRowOperation,
};

// When the window offers a command.
enum class TEnableRule {
    Matrix,       // the active frame holds a matrix (not a message)
    SquareMatrix, // ... and it is square
    TwoFrames,    // the desktop holds at least two frames
};

enum class TCommandMenu { MathOperations, Analysis };

// What a computation gets: its operands in order (copies the work owns), the
// scalar or exponent, the mode of a single-value result, whether the steps
// of the echelon form are wanted, and the text of a row operation.
struct TCommandInput {
    std::vector<const TMatrix *> operands;
    double value = 0.0;
    TCalcMode mode = cmReal;
    bool withSteps = false;
    std::string text;
};

// What a computation gives: one or more frames (TAnalysisFrame: the result,
// column captions, the relation's title from the first operand), the title
// of the relation from the second operand of a two-matrix command, and the
// steps of the echelon form.
struct TCommandResult {
    std::vector<TAnalysisFrame> frames;
    std::string secondLabel;
    std::vector<TRowOperation> steps;
};

// A command's own check of its operands (none: it takes any matrix its
// enabling rule lets through) and its computation, which may run on the
// worker thread and stops on the current cancel token.
using TCommandCheck = std::optional<TOperandRefusal> (*)(const TCommandInput &);
using TCommandCompute = TCommandResult (*)(const TCommandInput &);

struct TOperationCommand {
    // The command's name, also the recipe name of its first result frame.
    const char *name = nullptr;
    // The menu item's caption; the tool button's hint (none: no tool button).
    const char *caption = nullptr;
    const char *hint = nullptr;
    // The picture's file name in the icons (none: no picture).
    const char *icon = nullptr;
    const char *shortcut = "";
    TCommandMenu menu = TCommandMenu::MathOperations;
    // Commands of one group sit between the same separators.
    int group = 0;
    TOperandKind operands = TOperandKind::One;
    TEnableRule enable = TEnableRule::Matrix;
    // The recipe names of its result frames, in the order the computation
    // gives them; a command with one frame names that frame after itself.
    // A later frame may be missing from a result (eigenvalues that are all
    // rational): its recipe then gives missingPart.
    std::array<const char *, 3> parts = {};
    const char *missingPart = nullptr;
    // Its position in the scalar or two-matrices dialog's list of
    // operations, which lets the user choose another of the same kind.
    int dialogChoice = 0;
    // The quorvel_cli word, its arguments and the usage line's text.
    const char *cliWord = nullptr;
    const char *cliArguments = "";
    const char *cliHelp = "";
    TCommandCheck check = nullptr;
    TCommandCompute compute = nullptr;
    // The echelon form opens its steps window after the frames are placed.
    bool showsSteps = false;
    // Inversion of a matrix that is not square: the window makes the
    // message frame of a matrix without an inverse instead of refusing.
    bool windowComputesRefused = false;
    // Work of a moment per cell (no elimination): the window runs it at
    // once on a small matrix instead of on the worker.
    bool linearWork = false;

    std::size_t PartCount() const;
    int OperandCount() const { return operands == TOperandKind::Two ? 2 : 1; }
};

// The table, in menu order. A test or a later part of the program may add a
// row (TAddedOperationCommand) before a window is built; rows never move, so
// a pointer to one stays valid while the row is in the table.
const std::deque<TOperationCommand> &OperationCommands();
const TOperationCommand *FindOperationCommand(std::string_view name);
const TOperationCommand *FindCliCommand(std::string_view word);
// The row of the scalar or two-matrices dialog's choice.
const TOperationCommand *FindDialogCommand(TOperandKind kind, int choice);

// A recipe's row and which of its frames it computes.
struct TRecipePart {
    const TOperationCommand *command = nullptr;
    std::size_t part = 0;
};
std::optional<TRecipePart> FindRecipePart(std::string_view recipeName);

// Whether a recipe read from a file names a frame of a known command, with
// the command's number of operands, a value as it needs it (0 for none, a
// finite real for a scalar, a whole exponent the power command takes) and a
// text only where it needs one: a row operation, of any size.
bool IsWellFormedRecipe(std::string_view recipeName, std::size_t operandCount, double value,
                        std::string_view text = {});

// What the window knows when it enables commands.
struct TCommandState {
    bool activeMatrix = false; // an active frame that holds a matrix
    bool square = false;
    int frameCount = 0;
};
bool IsCommandEnabled(const TOperationCommand &command, const TCommandState &state);

// The command's refusal of its operands, or none.
std::optional<TOperandRefusal> CheckCommand(const TOperationCommand &command,
                                            const TCommandInput &input);

// The operations lines of quorvel_cli's usage: a row's own (its help may go
// on over further lines), every row's with a word.
std::string CliUsageLines(const TOperationCommand &command);
std::string CliUsageLines();

// A row added to the end of the table while this object lives.
class TAddedOperationCommand {
public:
    explicit TAddedOperationCommand(const TOperationCommand &command);
    ~TAddedOperationCommand();
    TAddedOperationCommand(const TAddedOperationCommand &) = delete;
    TAddedOperationCommand &operator=(const TAddedOperationCommand &) = delete;

private:
    std::string m_name;
};
