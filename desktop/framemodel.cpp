#include "desktop/framemodel.h"

#include "core/messages.h"
#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"
#include "desktop/gridcommit.h"
#include "desktop/gridutils.h"
#include "platform/dialogs.h"

#include <algorithm>

namespace {

// Bytes of pasted text taken for one cell when it is decided where a paste
// runs: a number in a bracket notation with its separator takes at least
// about this many.
constexpr std::int64_t LargePasteBytesPerCell = 4;

} // namespace

TFrameModel::TFrameModel(TBoxModel &box) : m_box(box)
{}

TDesktopHost &TFrameModel::Host() const
{
    return m_box.Host();
}

void TFrameModel::SetTitle(std::string title)
{
    m_title = std::move(title);
    emit titleChanged();
}

void TFrameModel::SetMessage(std::string message)
{
    m_message = std::move(message);
    emit messageChanged();
}

void TFrameModel::SetBounds(int left, int top, int width, int height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    emit boundsChanged();
}

void TFrameModel::SetActiveColumn(int column)
{
    if (column == m_activeColumn)
        return;
    m_activeColumn = column;
    emit activeColumnChanged();
}

void TFrameModel::LoadMatrix(const TMatrix *matrix)
{
    if (matrix != nullptr) {
        m_matrix.SetMode(matrix->Mode());
        matrix->CopyTo(m_matrix);
    }
    FillGrid();
    m_box.SetActiveFrame(this);
}

void TFrameModel::TakeMatrix(TMatrix &&matrix, std::vector<std::string> &&texts)
{
    m_matrix = std::move(matrix);
    FillGridFrom(std::move(texts));
}

void TFrameModel::FillGrid()
{
    const bool empty = m_matrix.RowCount() == 0 || m_matrix.ColCount() == 0;
    FillGridFrom(empty ? std::vector<std::string>() : CellTexts(m_matrix));
}

void TFrameModel::FillGridFrom(std::vector<std::string> &&texts)
{
    const bool empty = m_matrix.RowCount() == 0 || m_matrix.ColCount() == 0;
    const TTextAlignment alignment = Host().ColumnAlignment();
    int rows = m_matrix.RowCount();
    if (empty) {
        rows = Host().InitRowsCount();
        const int cols = Host().InitColsCount();
        m_cells.Clear();
        for (int c = 0; c < cols; ++c)
            m_cells.AddColumn(alignment);
        const std::string zero = DefaultCellValue();
        for (int r = 0; r < rows; ++r) {
            m_cells.AddRow();
            for (int c = 0; c < cols; ++c)
                m_cells.SetCell(r, c, zero);
        }
    } else {
        // Each cell shows its item rounded as the display wants it; until its
        // text changes, the commit takes the item itself.
        if (texts.size() != static_cast<std::size_t>(m_matrix.Items().Count()))
            texts = CellTexts(m_matrix);
        m_cells.Fill(rows, m_matrix.ColCount(), std::move(texts), alignment);
    }
    MarkFilledFrom(m_cells, m_matrix);
    m_changeAnnounced = false;
    if (!m_roundedDecimals.empty()) {
        m_roundedDecimals.clear();
        emit statusChanged();
    }
    // Adding rows marks the project modified.
    if (rows > 0)
        emit dataChanged();
    m_activeColumn = 0;
    emit structureChanged();
    emit activeColumnChanged();
}

bool TFrameModel::IsFractionMode() const
{
    return m_matrix.Mode() == cmFraction;
}

bool TFrameModel::ValidateGrid()
{
    return ::ValidateGrid(
        m_cells, IsFractionMode(), nullptr, [this](int r, int c) { emit cellChanged(r, c); },
        &m_matrix);
}

bool TFrameModel::GridToMatrix(TGridProblem *problem)
{
    // The cells typed since the last commit, for the note of decimals read
    // as nearby fractions; in real mode every decimal is what it says.
    std::vector<std::pair<int, int>> typed;
    if (IsFractionMode()) {
        if (m_cells.AllEdited()) {
            for (int r = 0; r < m_cells.RowCount(); ++r)
                for (int c = 0; c < m_cells.ColCount(); ++c)
                    if (m_cells.WrittenItem(r, c) < 0)
                        typed.emplace_back(r, c);
        } else {
            typed = m_cells.EditedCells();
        }
    }
    const bool committed = ::GridToMatrix(m_cells, m_matrix, IsFractionMode(), problem,
                                          [this](int r, int c) { emit cellChanged(r, c); });
    if (committed)
        m_changeAnnounced = false; // the next change is news again
    if (committed && !typed.empty())
        NoteRoundedDecimals(typed);
    return committed;
}

void TFrameModel::NoteRoundedDecimals(const std::vector<std::pair<int, int>> &cells)
{
    NoteRoundedDecimals(cells, RoundedDecimals(m_cells, m_matrix, cells));
}

void TFrameModel::NoteRoundedDecimals(const std::vector<std::pair<int, int>> &cells,
                                      std::vector<TRoundedDecimal> found)
{
    if (found.empty() && m_roundedDecimals.empty())
        return;
    // The cell shows the value the program computes with (1/8, not 0.1); it
    // stands for its item, as a cell the program wrote does.
    const int cols = m_cells.ColCount();
    for (const TRoundedDecimal &cell : found) {
        m_cells.SetCell(cell.row, cell.col, cell.read);
        m_cells.SetWrittenItem(cell.row, cell.col, cell.row * cols + cell.col);
    }
    if (!found.empty())
        m_cells.MarkCommitted();
    for (const TRoundedDecimal &cell : found)
        emit cellChanged(cell.row, cell.col);
    std::vector<std::pair<int, int>> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(m_roundedDecimals, [&sorted](const TRoundedDecimal &cell) {
        return std::binary_search(sorted.begin(), sorted.end(), std::pair{cell.row, cell.col});
    });
    m_roundedDecimals.insert(m_roundedDecimals.end(), std::make_move_iterator(found.begin()),
                             std::make_move_iterator(found.end()));
    std::sort(m_roundedDecimals.begin(), m_roundedDecimals.end(),
              [](const TRoundedDecimal &a, const TRoundedDecimal &b) {
                  return std::pair{a.row, a.col} < std::pair{b.row, b.col};
              });
    emit statusChanged();
}

std::string TFrameModel::StatusText() const
{
    // A note stands while its cell still shows what the decimal was read as
    // (rows and columns may have moved since, the cell may have been typed
    // again).
    std::vector<TRoundedDecimal> standing;
    for (const TRoundedDecimal &cell : m_roundedDecimals)
        if (cell.row < m_cells.RowCount() && cell.col < m_cells.ColCount() &&
            m_cells.Cell(cell.row, cell.col) == cell.read &&
            m_cells.WrittenItem(cell.row, cell.col) >= 0)
            standing.push_back(cell);
    const std::string note = RoundedDecimalNote(standing);
    if (note.empty())
        return m_status;
    return m_status.empty() ? " " + note : m_status + " · " + note;
}

std::optional<std::string> TFrameModel::CommitForCommand()
{
    TGridProblem problem;
    if (CommitGrid(&problem))
        return std::nullopt;
    return GridProblemText(problem, IsFractionMode());
}

bool TFrameModel::CommitGrid(TGridProblem *problem)
{
    if (EndEditing)
        EndEditing();
    const int rows = m_cells.RowCount();
    const int cols = m_cells.ColCount();
    TrimTrailingBlanks(m_cells);
    if (rows != m_cells.RowCount() || cols != m_cells.ColCount()) {
        if (m_activeColumn >= m_cells.ColCount())
            m_activeColumn = m_cells.ColCount() - 1;
        emit structureChanged();
    }
    return m_cells.RowCount() > 0 && m_cells.ColCount() > 0 && GridToMatrix(problem);
}

int TFrameModel::AddRow()
{
    if (m_cells.RowCount() >= MaxGridRows)
        return -1;
    m_cells.AddRow();
    emit dataChanged();
    emit structureChanged();
    return m_cells.RowCount() - 1;
}

int TFrameModel::AddColumn()
{
    if (m_cells.ColCount() >= MaxGridColumns)
        return -1;
    m_cells.AddColumn(Host().ColumnAlignment());
    m_activeColumn = m_cells.ColCount() - 1;
    emit structureChanged();
    emit activeColumnChanged();
    return m_activeColumn;
}

bool TFrameModel::DeleteActiveColumn()
{
    const int column = m_activeColumn;
    if (m_cells.ColCount() == 0 || column < 0 || column >= m_cells.ColCount())
        return false;
    m_cells.DeleteColumn(column);
    ChangedByHand();
    m_activeColumn = -1;
    if (m_cells.ColCount() == 0) {
        emit structureChanged();
        emit activeColumnChanged();
        return false;
    }
    m_activeColumn = std::max(column - 1, 0);
    emit structureChanged();
    emit activeColumnChanged();
    return true;
}

bool TFrameModel::DeleteRows(const std::vector<int> &selectedRows, int focusedRow)
{
    if (m_cells.RowCount() == 0)
        return false;
    if (selectedRows.empty()) {
        if (focusedRow < 0 || focusedRow >= m_cells.RowCount())
            return false;
        m_cells.DeleteRow(focusedRow);
    } else {
        std::vector<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end(), std::greater<>());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int row : rows)
            if (row >= 0 && row < m_cells.RowCount())
                m_cells.DeleteRow(row);
    }
    ChangedByHand();
    emit structureChanged();
    return true;
}

std::optional<std::string> TFrameModel::DeleteColumnQuestion() const
{
    const int column = m_activeColumn;
    if (column < 0 || column >= m_cells.ColCount() || GridIsBlank(m_cells) ||
        !Host().ClearDeleteQuestion())
        return std::nullopt;
    return "Already delete active column ?";
}

std::optional<std::string> TFrameModel::DeleteRowsQuestion(const std::vector<int> &selectedRows,
                                                           int focusedRow) const
{
    if (m_cells.RowCount() == 0 || GridIsBlank(m_cells) || !Host().ClearDeleteQuestion())
        return std::nullopt;
    if (!selectedRows.empty())
        return "Already delete all selected row(s) ?";
    if (focusedRow < 0 || focusedRow >= m_cells.RowCount())
        return std::nullopt;
    return "Already delete row ?";
}

void TFrameModel::TruncateGrid(int rows, int cols)
{
    bool changed = false;
    while (m_cells.RowCount() > std::max(rows, 0)) {
        m_cells.DeleteRow(m_cells.RowCount() - 1);
        changed = true;
    }
    while (m_cells.ColCount() > std::max(cols, 0)) {
        m_cells.DeleteColumn(m_cells.ColCount() - 1);
        changed = true;
    }
    if (!changed)
        return;
    ChangedByHand();
    if (m_activeColumn >= m_cells.ColCount())
        SetActiveColumn(m_cells.ColCount() - 1);
    emit structureChanged();
}

void TFrameModel::InsertRow(int before)
{
    m_cells.InsertRow(std::clamp(before, 0, m_cells.RowCount()));
    ChangedByHand();
    emit structureChanged();
}

void TFrameModel::MoveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_cells.ColCount() || to >= m_cells.ColCount())
        return;
    m_cells.MoveColumn(from, to);
    ChangedByHand();
    m_activeColumn = to;
    emit structureChanged();
    emit activeColumnChanged();
}

void TFrameModel::SetColumnAlignment(TTextAlignment alignment)
{
    bool changed = false;
    for (int c = 0; c < m_cells.ColCount(); ++c) {
        if (m_cells.Column(c).Alignment != alignment) {
            m_cells.Column(c).Alignment = alignment;
            changed = true;
        }
    }
    if (changed)
        emit structureChanged();
}

void TFrameModel::SetColumnCaptions(const std::vector<std::string> &captions)
{
    const std::size_t count =
        std::min(captions.size(), static_cast<std::size_t>(m_cells.ColCount()));
    for (std::size_t c = 0; c < count; ++c)
        m_cells.Column(static_cast<int>(c)).Caption = captions[c];
    emit structureChanged();
}

void TFrameModel::SetCellText(int row, int col, std::string text)
{
    if (row < 0 || col < 0 || row >= m_cells.RowCount() || col >= m_cells.ColCount())
        return;
    if (m_cells.Cell(row, col) != text)
        ChangedByHand();
    m_cells.SetCell(row, col, std::move(text));
    emit cellChanged(row, col);
}

namespace {

// Why a text in another program's notation was not pasted; a first row of
// names in CSV or spreadsheet text gets the hint of how to read it.
std::string PasteRefusal(const TMatrixTextReading &reading, TMatrixTextFormat format)
{
    if (!reading.firstRowRefused ||
        (format != TMatrixTextFormat::Csv && format != TMatrixTextFormat::Spreadsheet))
        return reading.refusal;
    return reading.refusal + " If the first row holds column names, choose \"" +
           std::string(PasteWithColumnNames) + "\" in \"Paste special..\".";
}

} // namespace

void TFrameModel::NamePastedColumns(const std::vector<std::string> &captions, int firstColumn)
{
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const int c = firstColumn + static_cast<int>(i);
        if (c >= 0 && c < m_cells.ColCount())
            m_cells.Column(c).Caption = captions[i];
    }
}

TNotice TFrameModel::Paste(const std::string &text, int focusedRow, int focusedCol,
                           std::optional<TMatrixTextFormat> format, bool header)
{
    TNotice notice;
    // A text that large is read in another program's notation, pasted and
    // committed on the worker as a whole: reading a MATLAB or LaTeX matrix
    // takes as long as pasting its cells.
    if (PastedCellCount(text) >= LongWorkCells ||
        static_cast<std::int64_t>(text.size()) >= LongWorkCells * LargePasteBytesPerCell) {
        PasteLarge(text, focusedRow, focusedCol, format, header, notice);
        return notice;
    }
    const TMatrixTextFormat notation = format.value_or(RecognizeMatrixText(text));
    std::string cells = text;
    std::vector<std::string> captions;
    if (notation != TMatrixTextFormat::Tsv) {
        TMatrixTextReading reading =
            ReadMatrixText(text, notation, Matrix().Mode(), MaxGridRows, MaxGridColumns, header);
        if (!reading.Ok())
            return TNotice::Message(PasteRefusal(reading, notation));
        cells = CellsToTsv(reading.rows);
        captions = std::move(reading.captions);
    }
    if (PastedCellCount(cells) >= LongWorkCells) {
        if (PasteLarge(cells, focusedRow, focusedCol, TMatrixTextFormat::Tsv, false, notice))
            NamePastedColumns(captions, focusedCol);
        return notice;
    }
    if (PasteText(m_cells, cells, focusedRow, focusedCol)) {
        NamePastedColumns(captions, focusedCol);
        ChangedByHand();
        // Pasted data is a change of the project, as typed data is.
        emit dataChanged();
        emit structureChanged();
    }
    return notice;
}

namespace {

// What the reading of a large paste sees: the text and the frame's grid and
// matrix, read-only.
struct TPasteView {
    const std::string &text;
    const TGridCells &cells;
    const TMatrix &matrix;
};

// What it gives: the refusal of a text in another notation, or whether the
// plan was good and what it says, the pasted grid and its commit, and the
// captions of a header row.
struct TPasteRead {
    std::string unreadable;
    bool ok = false;
    std::string refusal;
    TGridCells grid;
    TMatrix matrix;
    bool committed = false;
    std::vector<std::string> captions;
};

TPasteRead ReadPaste(const TPasteView &view, int focusedRow, int focusedCol,
                     std::optional<TMatrixTextFormat> format, bool header, bool fractionMode)
{
    TPasteRead read;
    const TMatrixTextFormat notation = format.value_or(RecognizeMatrixText(view.text));
    std::string converted;
    if (notation != TMatrixTextFormat::Tsv) {
        TMatrixTextReading reading = ReadMatrixText(view.text, notation, view.matrix.Mode(),
                                                    MaxGridRows, MaxGridColumns, header);
        if (!reading.Ok()) {
            read.unreadable = PasteRefusal(reading, notation);
            return read;
        }
        converted = CellsToTsv(reading.rows);
        read.captions = std::move(reading.captions);
    }
    const std::string &cells = notation == TMatrixTextFormat::Tsv ? view.text : converted;
    TPastePlan plan =
        PlanPaste(cells, focusedRow, focusedCol, view.cells.RowCount(), view.cells.ColCount());
    read.ok = plan.ok;
    read.refusal = plan.refusal;
    if (!plan.ok)
        return read;
    read.grid = view.cells;
    ApplyPaste(read.grid, std::move(plan));
    read.matrix = view.matrix;
    read.committed = ::CommitGrid(read.grid, read.matrix, fractionMode);
    return read;
}

} // namespace

bool TFrameModel::PasteLarge(const std::string &text, int focusedRow, int focusedCol,
                             std::optional<TMatrixTextFormat> format, bool header, TNotice &notice)
{
    // The text is read, the cells written and the grid committed on copies,
    // off the window's thread; the frame takes the results at once, so the
    // commit that follows finds nothing left to do.
    // The cells of the grid's own text, or an estimate from the length of
    // any other.
    const std::int64_t pasted = PastedCellCount(text);
    const std::int64_t size = pasted >= LongWorkCells
                                  ? pasted
                                  : static_cast<std::int64_t>(text.size()) / LargePasteBytesPerCell;
    std::optional<TPasteRead> read;
    try {
        read = RunFrameReading(Host(), size, TPasteView{text, m_cells, m_matrix}, ReadPaste,
                               focusedRow, focusedCol, format, header, IsFractionMode());
    } catch (const std::exception &error) {
        notice = TNotice::Error(error.what());
        return false;
    }
    if (!read)
        return false; // cancelled: the grid stays as it was
    auto &[unreadable, ok, refusal, grid, matrix, committed, captions] = *read;
    if (!unreadable.empty()) {
        notice = TNotice::Message(unreadable);
        return false;
    }
    if (!refusal.empty())
        ShowMessage(refusal);
    if (!ok)
        return false;
    m_cells = std::move(grid);
    NamePastedColumns(captions, focusedCol);
    if (committed) {
        m_matrix = std::move(matrix);
        m_changeAnnounced = false;
        // The grid's own text (and a single number) is read as typed cells
        // are; the note says which decimals became nearby fractions.
        if (IsFractionMode()) {
            // Every cell was pasted: what was noted before gives way.
            m_roundedDecimals.clear();
            NoteRoundedDecimals({}, RoundedDecimals(m_cells, m_matrix));
            emit statusChanged();
        }
    }
    ChangedByHand();
    if (m_activeColumn >= m_cells.ColCount())
        m_activeColumn = m_cells.ColCount() - 1;
    emit dataChanged();
    emit structureChanged();
    return true;
}

bool TFrameModel::AcceptsEditText(const std::string &text) const
{
    // A cell the program wrote keeps its value when its editor closes
    // unchanged, even where its text is no typed number (a long exact result).
    if (m_editStartWritten && text == m_editStartText)
        return true;
    // What the commit accepts: in fraction mode a decimal too, which becomes
    // a fraction when the grid is committed.
    return IsValidCellText(text, IsFractionMode());
}

std::string TFrameModel::EditRefusal(const std::string &text) const
{
    std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    return "\"" + shown + "\" is " +
           (IsFractionMode() ? "neither a number nor a fraction" : "not a number") +
           "; the cell keeps its value.";
}

void TFrameModel::RestoreEditStart(int row, int col)
{
    if (row < 0 || col < 0 || row >= m_cells.RowCount() || col >= m_cells.ColCount())
        return;
    m_cells.SetCell(row, col, m_editStartText);
    emit cellChanged(row, col);
}

void TFrameModel::EditStarted(int row, int col)
{
    const bool valid = row >= 0 && col >= 0 && row < m_cells.RowCount() && col < m_cells.ColCount();
    m_editStartText = valid ? m_cells.Cell(row, col) : std::string();
    m_editStartWritten = valid && m_cells.WrittenItem(row, col) >= 0;
}

void TFrameModel::EditEnded(int row, int col)
{
    if (row < 0 || col < 0 || row >= m_cells.RowCount() || col >= m_cells.ColCount())
        return;
    if (m_cells.Cell(row, col) == m_editStartText)
        return;
    AnnounceChange();
    emit dataChanged();
}

void TFrameModel::AnnounceChange()
{
    m_changeAnnounced = true;
    if ((m_box.HasAncestor(this) || m_box.HasDescendant(this)) && m_status != RecipeDroppedStatus)
        MarkInconsistent(" Not consistent ( = change in data)");
    m_box.MarkDescendantsInconsistent(this);
}

void TFrameModel::RestoreEditedRecipe()
{
    if (m_editedRecipe)
        m_recipe = std::move(m_editedRecipe);
    m_editedRecipe.reset();
}

void TFrameModel::KeepAsData()
{
    m_recipe.reset();
    m_editedRecipe.reset();
    m_status.clear();
    m_marked = false;
    emit statusChanged();
}

void TFrameModel::ChangedByHand()
{
    if (m_recipe)
        m_editedRecipe = m_recipe;
    DropRecipe(RecipeDroppedStatus);
    // Whatever changed the data (typing, a paste, a fill, rows and columns),
    // what was computed from it is stale, as after a typed edit. Once until
    // the grid is committed again: a fill changes a million cells.
    if (!m_changeAnnounced)
        AnnounceChange();
}

void TFrameModel::DropRecipe(const std::string &status)
{
    if (!m_recipe)
        return;
    m_recipe.reset();
    MarkInconsistent(status);
}

void TFrameModel::TakeRecomputed(const TMatrix *matrix, const std::string &message)
{
    if (matrix != nullptr)
        m_matrix = *matrix;
    FillGrid();
    SetMessage(message);
    m_status.clear();
    m_marked = false;
    emit statusChanged();
}

void TFrameModel::MarkInconsistent(const std::string &text)
{
    m_status = text.empty() ? std::string(" Not consistent ( = change in ancestor) !") : text;
    m_marked = true;
    emit statusChanged();
}
