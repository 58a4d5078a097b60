#pragma once

#include "core/helpers.h"
#include "core/matrix.h"
#include "desktop/framestate.h"
#include "desktop/gridcells.h"
#include "desktop/gridcommit.h"
#include "desktop/recipe.h"
#include "formats/matrixtext.h"
#include "platform/dialogs.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TBoxModel;
class TDesktopHistory;
class TDesktopHost;

struct TIntRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// One matrix on the desktop, without its window: the grid's cells (the
// user's view and editor), the matrix the operations compute with, title,
// key, message, position and size, the active column and the status line.
// The grid and the matrix agree after FillGrid and after a successful
// CommitGrid; in between the grid is ahead.
class TFrameModel : public QObject {
    Q_OBJECT
public:
    explicit TFrameModel(TBoxModel &box);

    TBoxModel &Box() const { return m_box; }
    TDesktopHost &Host() const;

    const std::string &Title() const { return m_meta.title; }
    void SetTitle(std::string title);
    // Nine lower-case letters, unique on the desktop; links relations in
    // project files and is never shown.
    const std::string &Key() const { return m_key; }
    void SetKey(std::string key) { m_key = std::move(key); }
    const std::string &Message() const { return m_meta.message; }
    bool HasMessage() const { return !m_meta.message.empty(); }
    // A non-empty message is shown in place of the grid.
    void SetMessage(std::string message);

    int Left() const { return m_meta.left; }
    int Top() const { return m_meta.top; }
    int Width() const { return m_meta.width; }
    int Height() const { return m_meta.height; }
    TIntRect BoundsRect() const
    {
        return {m_meta.left, m_meta.top, m_meta.left + m_meta.width, m_meta.top + m_meta.height};
    }
    void SetBounds(int left, int top, int width, int height);
    // Written only by the desktop's placement.
    int SlotRow = 0;
    int SlotCol = 0;

    const TMatrix &Matrix() const { return m_data.matrix; }
    // The matrix to change in place; the caller fills the grid from it
    // afterwards (FillGrid). Undo keeps the frame's data as it was.
    TMatrix &EditMatrix();
    // The frame's calculation mode is its matrix's mode; nothing else decides
    // it, so the commit (which reads the grid in it) and the cell editor
    // (which checks typed texts by it) always agree. It belongs to the frame
    // rather than being passed in: the grid's texts were written in the
    // matrix's mode and a project file keeps it per frame, so a mode from
    // outside could only be the wrong one. The window's mode box decides the
    // mode of new frames, and a mode switch commits each frame before it
    // converts the matrix.
    bool IsFractionMode() const;
    const TGridCells &Cells() const { return m_data.cells; }

    // The column that column commands act on; -1 when none.
    int ActiveColumn() const { return m_meta.activeColumn; }
    void SetActiveColumn(int column);

    // Copies the matrix in (mode, size and values), fills the grid and
    // becomes the desktop's active frame.
    void LoadMatrix(const TMatrix *matrix);
    // Takes the matrix over (moved, not copied) with the texts its grid shows
    // (CellTexts of it, formed beforehand, perhaps on the worker) and fills
    // the grid from them. The frame does not become active.
    void TakeMatrix(TMatrix &&matrix, std::vector<std::string> &&texts);
    void FillGrid();
    // What every command runs before it uses Matrix(): ends editing, drops
    // blank trailing columns and rows, checks every cell in the frame's mode
    // and writes the grid into the matrix. False when the matrix is not usable.
    // problem, when given, hears which cell stopped it.
    bool CommitGrid(TGridProblem *problem = nullptr);
    // CommitGrid for a command the user started: the text that names the
    // cell that is no number ("Row 2, column 1: 'x' is not a real number.")
    // when the matrix is not usable, so that no command does nothing
    // without a word; nothing when it is.
    std::optional<std::string> CommitForCommand();
    bool ValidateGrid();
    bool GridToMatrix(TGridProblem *problem = nullptr);

    // The new row or column, or -1 when the grid is at its bound (the
    // caller says GridLimitMessage).
    int AddRow();
    int AddColumn();
    // The question to ask before a row or column of the grid is deleted:
    // none for a grid without data, or when the settings ask for none.
    std::optional<std::string> DeleteColumnQuestion() const;
    std::optional<std::string> DeleteRowsQuestion(const std::vector<int> &selectedRows,
                                                  int focusedRow) const;
    // Deletes the active column (the caller asked DeleteColumnQuestion).
    bool DeleteActiveColumn();
    // Deletes the selected rows (from 0), or the focused row when none is
    // selected (the caller asked DeleteRowsQuestion).
    bool DeleteRows(const std::vector<int> &selectedRows, int focusedRow);
    void InsertRow(int before);
    // Drops the rows and columns beyond the given counts, without questions:
    // for callers that had the user confirm the new size as a whole.
    void TruncateGrid(int rows, int cols);
    void MoveColumn(int from, int to);
    // Every column's cells and header take this alignment (a changed setting).
    void SetColumnAlignment(TTextAlignment alignment);
    // Names over the columns from the first on (a result's "Re", "Im").
    void SetColumnCaptions(const std::vector<std::string> &captions);

    // A cell edited by the user or pasted; nothing is validated here.
    void SetCellText(int row, int col, std::string text);
    // Pastes clipboard text from the focused cell on; refused beyond the
    // grid's bounds. Without a format the text is taken for what it says it
    // is (a MATLAB bracket, a LaTeX matrix ...) or else for the grid's own
    // tab-separated text. A text in another program's notation is pasted only
    // when every cell is a number; otherwise the user hears which cell is not
    // and nothing changes. A paste of LongWorkCells cells or more is read and
    // committed through the host's RunFrameWork. With header, the first row
    // of CSV or spreadsheet text names the pasted columns: their captions.
    // What the caller tells the user: why nothing was pasted, or the error
    // of work that failed.
    TNotice Paste(const std::string &text, int focusedRow, int focusedCol,
                  std::optional<TMatrixTextFormat> format = std::nullopt, bool header = false);

    // Whether the cell editor keeps a typed text: what the commit accepts in
    // the frame's mode, or the unchanged text of a cell the program wrote.
    bool AcceptsEditText(const std::string &text) const;
    // Why a typed text was not kept, for the user.
    std::string EditRefusal(const std::string &text) const;
    // A refused edit: the cell gets back the text it had when editing began;
    // nothing is marked.
    void RestoreEditStart(int row, int col);

    // Editing a cell by hand: a changed text marks the frame and everything
    // computed from it as no longer consistent.
    void EditStarted(int row, int col);
    void EditEnded(int row, int col);

    // The notice of a mark, then the note of typed decimals that fraction
    // mode read as nearby simple fractions (0.1 as 1/8) while their cells
    // still hold them.
    std::string StatusText() const;
    // The notice of the mark alone, as the project file keeps it.
    const std::string &MarkText() const { return m_meta.status; }
    bool IsMarked() const { return m_meta.marked; }
    // Shows a notice in the status line; an empty text is the ancestor notice.
    void MarkInconsistent(const std::string &text = std::string());
    // The notice of a frame whose values the mode switch converted into mode.
    static std::string ModeChangeNotice(TCalcMode mode)
    {
        return mode == cmFraction ? "Mode change (into \"Fractions\")"
                                  : "Mode change (into \"Real numbers\")";
    }

    // How the frame's matrix was computed, while it can be computed again.
    // Any change of its data by hand (typing, pasting, filling, rows and
    // columns) drops it: the frame has become data, and its status says so.
    const std::optional<TRecipe> &Recipe() const { return m_meta.recipe; }
    void SetRecipe(std::optional<TRecipe> recipe);
    // The recipe an edit by hand dropped: Recompute can bring it back (the
    // typed values then give way), "Keep as data" forgets it.
    const std::optional<TRecipe> &EditedRecipe() const { return m_meta.editedRecipe; }
    void RestoreEditedRecipe();
    // The frame is data as it is now: no recipe, no mark.
    void KeepAsData();
    // The recipe can no longer be followed: the frame keeps its matrix as
    // data and shows the status text.
    void DropRecipe(const std::string &status);
    // The user changed the data (typing, a paste, a fill, rows or columns):
    // the recipe goes, the frame is marked where it has relations, and every
    // frame computed from it is marked stale, as after a typed edit.
    void ChangedByHand();
    // Recomputed from its recipe: the new matrix, no message, consistent.
    void TakeRecomputed(const TMatrix *matrix, const std::string &message);

    // The window that shows this frame ends its cell editing, storing the
    // edited text, when a commit begins.
    std::function<void()> EndEditing;

    // What the frame's window and dialogs tell the program through the
    // frame: the user changed it (moved or resized it, gave it a title,
    // resized its grid in the wizard: the project changed), a short notice
    // that must not block typing (a refused cell text), the Delete key in
    // its grid (the program closes the frame later, after a confirmation).
    void ChangedByUser() { emit dataChanged(); }
    void ShowHint(const std::string &text) { emit hintWanted(text); }
    void RequestClose() { emit closeRequested(); }

    // What undo and redo use: the frame's parts as they are, exchanged with
    // what the history kept (the views hear of every part that changed).
    const TFrameMeta &Meta() const { return m_meta; }
    const TFrameData &Data() const { return m_data; }
    void SwapMeta(TFrameMeta &other);
    void SwapData(TFrameData &other);
    // The data moved out, the frame left empty until it is given new data.
    TFrameData TakeData();
    // Exchanges a cell whole, and with item the matrix item at its place.
    void SwapCell(int row, int col, TGridCell &cell, std::optional<TRealFractionItem> &item);
    // The whole frame moved out, or in (a frame put back by undo, before
    // its window is made).
    TFrameState TakeState();
    void PutState(TFrameState &&state);

signals:
    // The project's data changed: a cell, a row, a paste, the frame's place.
    void dataChanged();
    void hintWanted(const std::string &text);
    void closeRequested();
    // Rows or columns were added, removed or rebuilt.
    void structureChanged();
    void cellChanged(int row, int col);
    void titleChanged();
    void messageChanged();
    void statusChanged();
    void boundsChanged();
    void activeColumnChanged();

private:
    // The history, while it records what the frame changes.
    TDesktopHistory *Recorder() const;
    void TouchMeta(const char *what, bool silent = false);
    void TouchData(const char *what, bool silent = false);
    // Fills the grid from the matrix's cell texts (empty for an empty matrix).
    void FillGridFrom(std::vector<std::string> &&texts);
    // Marks the frame (where it has relations) and everything computed from
    // it as no longer consistent with its data.
    void AnnounceChange();
    // After a commit of these cells: the decimals among them that were read
    // as nearby fractions replace what was noted for them.
    void NoteRoundedDecimals(const std::vector<std::pair<int, int>> &cells);
    void NoteRoundedDecimals(const std::vector<std::pair<int, int>> &cells,
                             std::vector<TRoundedDecimal> found);
    // Whether the text went into the grid; notice, what the user is told.
    bool PasteLarge(const std::string &text, int focusedRow, int focusedCol,
                    std::optional<TMatrixTextFormat> format, bool header, TNotice &notice);
    // The pasted columns from the first on take the names of a header row.
    void NamePastedColumns(const std::vector<std::string> &captions, int firstColumn);

    TBoxModel &m_box;
    std::string m_key;
    TFrameMeta m_meta;
    TFrameData m_data;
    std::string m_editStartText;
    // The cell being edited stands for an item of the matrix (a text the
    // program wrote, which need not be one a user may type).
    bool m_editStartWritten = false;
};
