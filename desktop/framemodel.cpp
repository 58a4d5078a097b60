#include "desktop/framemodel.h"

#include "core/messages.h"
#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"
#include "desktop/gridcommit.h"
#include "desktop/gridutils.h"
#include "desktop/history.h"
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

// Defined here because the header only forward-declares TBoxModel: boxmodel.h itself includes
// framemodel.h, so the full type is not available there.
TDesktopHost &TFrameModel::Host() const
{
    return m_box.Host();
}

TDesktopHistory *TFrameModel::Recorder() const
{
    TDesktopHistory *history = m_box.History();
    return history != nullptr && history->Recording() ? history : nullptr;
}

void TFrameModel::TouchMeta(const char *what, bool silent)
{
    if (TDesktopHistory *history = Recorder())
        history->TouchMeta(*this, what, silent);
}

void TFrameModel::TouchData(const char *what, bool silent)
{
    if (TDesktopHistory *history = Recorder())
        history->TouchData(*this, what, silent);
}

TMatrix &TFrameModel::EditMatrix()
{
    TouchData("Change");
    return m_data.matrix;
}

void TFrameModel::SwapMeta(TFrameMeta &other)
{
    std::swap(m_meta, other);
    emit titleChanged();
    emit messageChanged();
    emit boundsChanged();
    emit statusChanged();
    emit activeColumnChanged();
    emit dataChanged();
}

void TFrameModel::SwapData(TFrameData &other)
{
    std::swap(m_data, other);
    if (m_meta.activeColumn >= m_data.cells.ColCount())
        m_meta.activeColumn = m_data.cells.ColCount() - 1;
    emit structureChanged();
    emit activeColumnChanged();
    emit statusChanged();
    emit dataChanged();
}

TFrameData TFrameModel::TakeData()
{
    TFrameData data = std::move(m_data);
    m_data = TFrameData{};
    return data;
}

void TFrameModel::SwapCell(int row, int col, TGridCell &cell,
                           std::optional<TRealFractionItem> &item)
{
    if (row < 0 || col < 0 || row >= m_data.cells.RowCount() || col >= m_data.cells.ColCount())
        return;
    m_data.cells.SwapCell(row, col, cell);
    if (item && row < m_data.matrix.RowCount() && col < m_data.matrix.ColCount())
        std::swap(m_data.matrix.Cell(row + 1, col + 1), *item);
    emit cellChanged(row, col);
    emit statusChanged();
    emit dataChanged();
}

TFrameState TFrameModel::TakeState()
{
    TFrameState state{std::move(m_key), std::move(m_meta), TakeData()};
    m_key.clear();
    m_meta = TFrameMeta{};
    return state;
}

void TFrameModel::PutState(TFrameState &&state)
{
    m_key = std::move(state.key);
    m_meta = std::move(state.meta);
    m_data = std::move(state.data);
}

void TFrameModel::SetTitle(std::string title)
{
    if (title == m_meta.title)
        return;
    TouchMeta("Properties");
    m_meta.title = std::move(title);
    emit titleChanged();
}

void TFrameModel::SetMessage(std::string message)
{
    if (message == m_meta.message)
        return;
    TouchMeta("Change");
    m_meta.message = std::move(message);
    emit messageChanged();
}

void TFrameModel::SetBounds(int left, int top, int width, int height)
{
    if (left == m_meta.left && top == m_meta.top && width == m_meta.width &&
        height == m_meta.height)
        return;
    TouchMeta(width == m_meta.width && height == m_meta.height ? "Move" : "Resize");
    m_meta.left = left;
    m_meta.top = top;
    m_meta.width = width;
    m_meta.height = height;
    emit boundsChanged();
}

void TFrameModel::SetActiveColumn(int column)
{
    if (column == m_meta.activeColumn)
        return;
    m_meta.activeColumn = column;
    emit activeColumnChanged();
}

void TFrameModel::LoadMatrix(const TMatrix *matrix)
{
    TouchData("Change");
    if (matrix != nullptr) {
        m_data.matrix.SetMode(matrix->Mode());
        matrix->CopyTo(m_data.matrix);
    }
    FillGrid();
    m_box.SetActiveFrame(this);
}

void TFrameModel::TakeMatrix(TMatrix &&matrix, std::vector<std::string> &&texts)
{
    // Matrix and grid are replaced whole: the history takes the old ones over.
    if (TDesktopHistory *history = Recorder())
        history->DataReplaced(*this, "Change");
    TouchMeta("Change");
    m_data.matrix = std::move(matrix);
    FillGridFrom(std::move(texts));
}

void TFrameModel::FillGrid()
{
    TouchData("Change");
    TouchMeta("Change");
    const bool empty = m_data.matrix.RowCount() == 0 || m_data.matrix.ColCount() == 0;
    FillGridFrom(empty ? std::vector<std::string>() : CellTexts(m_data.matrix));
}

void TFrameModel::FillGridFrom(std::vector<std::string> &&texts)
{
    const bool empty = m_data.matrix.RowCount() == 0 || m_data.matrix.ColCount() == 0;
    const TTextAlignment alignment = Host().ColumnAlignment();
    int rows = m_data.matrix.RowCount();
    if (empty) {
        rows = Host().InitRowsCount();
        const int cols = Host().InitColsCount();
        m_data.cells.Clear();
        for (int c = 0; c < cols; ++c)
            m_data.cells.AddColumn(alignment);
        const std::string zero = DefaultCellValue();
        for (int r = 0; r < rows; ++r) {
            m_data.cells.AddRow();
            for (int c = 0; c < cols; ++c)
                m_data.cells.SetCell(r, c, zero);
        }
    } else {
        // Each cell shows its item rounded as the display wants it; until its
        // text changes, the commit takes the item itself.
        if (texts.size() != static_cast<std::size_t>(m_data.matrix.Items().Count()))
            texts = CellTexts(m_data.matrix);
        m_data.cells.Fill(rows, m_data.matrix.ColCount(), std::move(texts), alignment);
    }
    MarkFilledFrom(m_data.cells, m_data.matrix);
    m_meta.changeAnnounced = false;
    if (!m_meta.roundedDecimals.empty()) {
        m_meta.roundedDecimals.clear();
        emit statusChanged();
    }
    // Adding rows marks the project modified.
    if (rows > 0)
        emit dataChanged();
    m_meta.activeColumn = 0;
    emit structureChanged();
    emit activeColumnChanged();
}

bool TFrameModel::IsFractionMode() const
{
    return m_data.matrix.Mode() == cmFraction;
}

bool TFrameModel::ValidateGrid()
{
    TouchData("Change", true);
    return ::ValidateGrid(
        m_data.cells, IsFractionMode(), nullptr, [this](int r, int c) { emit cellChanged(r, c); },
        &m_data.matrix);
}

bool TFrameModel::GridToMatrix(TGridProblem *problem)
{
    // The cells typed since the last commit, for the note of decimals read
    // as nearby fractions; in real mode every decimal is what it says.
    std::vector<std::pair<int, int>> typed;
    if (IsFractionMode()) {
        if (m_data.cells.AllEdited()) {
            for (int r = 0; r < m_data.cells.RowCount(); ++r)
                for (int c = 0; c < m_data.cells.ColCount(); ++c)
                    if (m_data.cells.WrittenItem(r, c) < 0)
                        typed.emplace_back(r, c);
        } else {
            typed = m_data.cells.EditedCells();
        }
    }
    // A commit changes nothing the user sees but the cells it fills with
    // zeros or shows as fractions; undo still needs what it overwrote.
    if (TDesktopHistory *history = Recorder()) {
        const bool sameShape = m_data.matrix.RowCount() == m_data.cells.RowCount() &&
                               m_data.matrix.ColCount() == m_data.cells.ColCount();
        if (!m_data.cells.AllEdited() && sameShape) {
            if (!m_data.cells.EditedCells().empty()) {
                history->TouchCells(*this, m_data.cells.EditedCells(), true, "Change", true);
                history->TouchMeta(*this, "Change", true);
            }
        } else {
            history->TouchData(*this, "Change", true);
            history->TouchMeta(*this, "Change", true);
        }
    }
    const bool committed = ::GridToMatrix(m_data.cells, m_data.matrix, IsFractionMode(), problem,
                                          [this](int r, int c) { emit cellChanged(r, c); });
    if (committed)
        m_meta.changeAnnounced = false; // the next change is news again
    if (committed && !typed.empty())
        NoteRoundedDecimals(typed);
    return committed;
}

void TFrameModel::NoteRoundedDecimals(const std::vector<std::pair<int, int>> &cells)
{
    NoteRoundedDecimals(cells, RoundedDecimals(m_data.cells, m_data.matrix, cells));
}

void TFrameModel::NoteRoundedDecimals(const std::vector<std::pair<int, int>> &cells,
                                      std::vector<TRoundedDecimal> found)
{
    if (found.empty() && m_meta.roundedDecimals.empty())
        return;
    // The cell shows the value the program computes with (1/8, not 0.1); it
    // stands for its item, as a cell the program wrote does.
    const int cols = m_data.cells.ColCount();
    for (const TRoundedDecimal &cell : found) {
        m_data.cells.SetCell(cell.row, cell.col, cell.read);
        m_data.cells.SetWrittenItem(cell.row, cell.col, cell.row * cols + cell.col);
    }
    if (!found.empty())
        m_data.cells.MarkCommitted();
    for (const TRoundedDecimal &cell : found)
        emit cellChanged(cell.row, cell.col);
    std::vector<std::pair<int, int>> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(m_meta.roundedDecimals, [&sorted](const TRoundedDecimal &cell) {
        return std::binary_search(sorted.begin(), sorted.end(), std::pair{cell.row, cell.col});
    });
    m_meta.roundedDecimals.insert(m_meta.roundedDecimals.end(),
                                  std::make_move_iterator(found.begin()),
                                  std::make_move_iterator(found.end()));
    std::sort(m_meta.roundedDecimals.begin(), m_meta.roundedDecimals.end(),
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
    for (const TRoundedDecimal &cell : m_meta.roundedDecimals)
        if (cell.row < m_data.cells.RowCount() && cell.col < m_data.cells.ColCount() &&
            m_data.cells.Cell(cell.row, cell.col) == cell.read &&
            m_data.cells.WrittenItem(cell.row, cell.col) >= 0)
            standing.push_back(cell);
    const std::string note = RoundedDecimalNote(standing);
    if (note.empty())
        return m_meta.status;
    return m_meta.status.empty() ? " " + note : m_meta.status + " · " + note;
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
    const int rows = m_data.cells.RowCount();
    const int cols = m_data.cells.ColCount();
    if (const TGridSize trimmed = TrimmedSize(m_data.cells);
        trimmed.rows != rows || trimmed.cols != cols) {
        TouchData("Change", true);
        TouchMeta("Change", true); // the active column may move
    }
    TrimTrailingBlanks(m_data.cells);
    if (rows != m_data.cells.RowCount() || cols != m_data.cells.ColCount()) {
        if (m_meta.activeColumn >= m_data.cells.ColCount())
            m_meta.activeColumn = m_data.cells.ColCount() - 1;
        emit structureChanged();
    }
    return m_data.cells.RowCount() > 0 && m_data.cells.ColCount() > 0 && GridToMatrix(problem);
}

int TFrameModel::AddRow()
{
    if (m_data.cells.RowCount() >= MaxGridRows)
        return -1;
    TouchData("Add row");
    m_data.cells.AddRow();
    emit dataChanged();
    emit structureChanged();
    return m_data.cells.RowCount() - 1;
}

int TFrameModel::AddColumn()
{
    if (m_data.cells.ColCount() >= MaxGridColumns)
        return -1;
    TouchData("Add column");
    TouchMeta("Add column");
    m_data.cells.AddColumn(Host().ColumnAlignment());
    m_meta.activeColumn = m_data.cells.ColCount() - 1;
    emit structureChanged();
    emit activeColumnChanged();
    return m_meta.activeColumn;
}

bool TFrameModel::DeleteActiveColumn()
{
    const int column = m_meta.activeColumn;
    if (m_data.cells.ColCount() == 0 || column < 0 || column >= m_data.cells.ColCount())
        return false;
    TouchData("Delete column");
    TouchMeta("Delete column");
    m_data.cells.DeleteColumn(column);
    ChangedByHand();
    m_meta.activeColumn = -1;
    if (m_data.cells.ColCount() == 0) {
        emit structureChanged();
        emit activeColumnChanged();
        return false;
    }
    m_meta.activeColumn = std::max(column - 1, 0);
    emit structureChanged();
    emit activeColumnChanged();
    return true;
}

bool TFrameModel::DeleteRows(const std::vector<int> &selectedRows, int focusedRow)
{
    if (m_data.cells.RowCount() == 0)
        return false;
    if (selectedRows.empty() && (focusedRow < 0 || focusedRow >= m_data.cells.RowCount()))
        return false;
    TouchData("Delete row");
    if (selectedRows.empty()) {
        m_data.cells.DeleteRow(focusedRow);
    } else {
        std::vector<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end(), std::greater<>());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int row : rows)
            if (row >= 0 && row < m_data.cells.RowCount())
                m_data.cells.DeleteRow(row);
    }
    ChangedByHand();
    emit structureChanged();
    return true;
}

std::optional<std::string> TFrameModel::DeleteColumnQuestion() const
{
    const int column = m_meta.activeColumn;
    if (column < 0 || column >= m_data.cells.ColCount() || GridIsBlank(m_data.cells) ||
        !Host().ClearDeleteQuestion())
        return std::nullopt;
    return "Already delete active column ?";
}

std::optional<std::string> TFrameModel::DeleteRowsQuestion(const std::vector<int> &selectedRows,
                                                           int focusedRow) const
{
    if (m_data.cells.RowCount() == 0 || GridIsBlank(m_data.cells) || !Host().ClearDeleteQuestion())
        return std::nullopt;
    if (!selectedRows.empty())
        return "Already delete all selected row(s) ?";
    if (focusedRow < 0 || focusedRow >= m_data.cells.RowCount())
        return std::nullopt;
    return "Already delete row ?";
}

void TFrameModel::TruncateGrid(int rows, int cols)
{
    if (m_data.cells.RowCount() > std::max(rows, 0) || m_data.cells.ColCount() > std::max(cols, 0))
        TouchData("Resize");
    bool changed = false;
    while (m_data.cells.RowCount() > std::max(rows, 0)) {
        m_data.cells.DeleteRow(m_data.cells.RowCount() - 1);
        changed = true;
    }
    while (m_data.cells.ColCount() > std::max(cols, 0)) {
        m_data.cells.DeleteColumn(m_data.cells.ColCount() - 1);
        changed = true;
    }
    if (!changed)
        return;
    ChangedByHand();
    if (m_meta.activeColumn >= m_data.cells.ColCount())
        SetActiveColumn(m_data.cells.ColCount() - 1);
    emit structureChanged();
}

void TFrameModel::InsertRow(int before)
{
    TouchData("Insert row");
    m_data.cells.InsertRow(std::clamp(before, 0, m_data.cells.RowCount()));
    ChangedByHand();
    emit structureChanged();
}

void TFrameModel::MoveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_data.cells.ColCount() ||
        to >= m_data.cells.ColCount())
        return;
    TouchData("Move column");
    TouchMeta("Move column");
    m_data.cells.MoveColumn(from, to);
    ChangedByHand();
    m_meta.activeColumn = to;
    emit structureChanged();
    emit activeColumnChanged();
}

void TFrameModel::SetColumnAlignment(TTextAlignment alignment)
{
    bool changed = false;
    for (int c = 0; c < m_data.cells.ColCount(); ++c) {
        if (m_data.cells.Column(c).Alignment != alignment) {
            m_data.cells.Column(c).Alignment = alignment;
            changed = true;
        }
    }
    if (changed)
        emit structureChanged();
}

void TFrameModel::SetColumnCaptions(const std::vector<std::string> &captions)
{
    TouchData("Change");
    const std::size_t count =
        std::min(captions.size(), static_cast<std::size_t>(m_data.cells.ColCount()));
    for (std::size_t c = 0; c < count; ++c)
        m_data.cells.Column(static_cast<int>(c)).Caption = captions[c];
    emit structureChanged();
}

void TFrameModel::SetCellText(int row, int col, std::string text)
{
    if (row < 0 || col < 0 || row >= m_data.cells.RowCount() || col >= m_data.cells.ColCount())
        return;
    if (m_data.cells.Cell(row, col) == text)
        return;
    if (TDesktopHistory *history = Recorder()) {
        const std::string step = "Typing in " + m_meta.title;
        history->TouchCells(*this, {{row, col}}, false, step.c_str());
    }
    ChangedByHand();
    m_data.cells.SetCell(row, col, std::move(text));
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
        if (c >= 0 && c < m_data.cells.ColCount())
            m_data.cells.Column(c).Caption = captions[i];
    }
}

TNotice TFrameModel::Paste(const std::string &text, int focusedRow, int focusedCol,
                           std::optional<TMatrixTextFormat> format, bool header)
{
    TNotice notice;
    // One step, also where the paste runs on the worker.
    std::optional<TDesktopHistory::TScope> step;
    if (TDesktopHistory *history = Recorder())
        step.emplace(history->Record("Paste"));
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
    if (TDesktopHistory *history = Recorder()) {
        // What the paste overwrites: its cells, or the whole grid when it
        // grows the grid or names columns.
        const TPastePlan plan = PlanPaste(cells, focusedRow, focusedCol, m_data.cells.RowCount(),
                                          m_data.cells.ColCount());
        if (plan.ok && (plan.rows > m_data.cells.RowCount() ||
                        plan.cols > m_data.cells.ColCount() || !captions.empty())) {
            history->TouchData(*this, "Paste");
        } else if (plan.ok) {
            std::vector<std::pair<int, int>> pasted;
            pasted.reserve(plan.cells.size());
            for (const TPastedCell &cell : plan.cells)
                pasted.emplace_back(cell.row, cell.col);
            history->TouchCells(*this, pasted, false, "Paste");
        }
        if (plan.ok)
            history->TouchMeta(*this, "Paste");
    }
    if (PasteText(m_data.cells, cells, focusedRow, focusedCol)) {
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
        read = RunFrameReading(Host(), size, TPasteView{text, m_data.cells, m_data.matrix},
                               ReadPaste, focusedRow, focusedCol, format, header, IsFractionMode());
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
    if (TDesktopHistory *history = Recorder()) {
        // The grid, and with a commit the matrix, are replaced whole.
        if (committed)
            history->DataReplaced(*this, "Paste");
        else
            history->TouchData(*this, "Paste");
        history->TouchMeta(*this, "Paste");
    }
    m_data.cells = std::move(grid);
    NamePastedColumns(captions, focusedCol);
    if (committed) {
        m_data.matrix = std::move(matrix);
        m_meta.changeAnnounced = false;
        // The grid's own text (and a single number) is read as typed cells
        // are; the note says which decimals became nearby fractions.
        if (IsFractionMode()) {
            // Every cell was pasted: what was noted before gives way.
            m_meta.roundedDecimals.clear();
            NoteRoundedDecimals({}, RoundedDecimals(m_data.cells, m_data.matrix));
            emit statusChanged();
        }
    }
    ChangedByHand();
    if (m_meta.activeColumn >= m_data.cells.ColCount())
        m_meta.activeColumn = m_data.cells.ColCount() - 1;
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
    // Only the first 40 bytes of a long text are quoted, followed by three dots, which keeps the
    // notice short.
    std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    return "\"" + shown + "\" is " +
           (IsFractionMode() ? "neither a number nor a fraction" : "not a number") +
           "; the cell keeps its value.";
}

void TFrameModel::RestoreEditStart(int row, int col)
{
    if (row < 0 || col < 0 || row >= m_data.cells.RowCount() || col >= m_data.cells.ColCount())
        return;
    if (m_data.cells.Cell(row, col) == m_editStartText)
        return;
    if (TDesktopHistory *history = Recorder())
        history->TouchCells(*this, {{row, col}}, false, "Typing", true);
    m_data.cells.SetCell(row, col, m_editStartText);
    emit cellChanged(row, col);
}

void TFrameModel::EditStarted(int row, int col)
{
    const bool valid =
        row >= 0 && col >= 0 && row < m_data.cells.RowCount() && col < m_data.cells.ColCount();
    m_editStartText = valid ? m_data.cells.Cell(row, col) : std::string();
    m_editStartWritten = valid && m_data.cells.WrittenItem(row, col) >= 0;
}

void TFrameModel::EditEnded(int row, int col)
{
    if (row < 0 || col < 0 || row >= m_data.cells.RowCount() || col >= m_data.cells.ColCount())
        return;
    if (m_data.cells.Cell(row, col) == m_editStartText)
        return;
    AnnounceChange();
    emit dataChanged();
}

void TFrameModel::AnnounceChange()
{
    TouchMeta("Change");
    m_meta.changeAnnounced = true;
    if ((m_box.HasAncestor(this) || m_box.HasDescendant(this)) &&
        m_meta.status != RecipeDroppedStatus)
        MarkInconsistent(" Not consistent ( = change in data)");
    m_box.MarkDescendantsInconsistent(this);
}

void TFrameModel::SetRecipe(std::optional<TRecipe> recipe)
{
    TouchMeta("Change");
    m_meta.recipe = std::move(recipe);
    m_meta.editedRecipe.reset();
}

void TFrameModel::RestoreEditedRecipe()
{
    TouchMeta("Recompute");
    if (m_meta.editedRecipe)
        m_meta.recipe = std::move(m_meta.editedRecipe);
    m_meta.editedRecipe.reset();
}

void TFrameModel::KeepAsData()
{
    TouchMeta("Keep as data");
    m_meta.recipe.reset();
    m_meta.editedRecipe.reset();
    m_meta.status.clear();
    m_meta.marked = false;
    emit statusChanged();
}

void TFrameModel::ChangedByHand()
{
    TouchMeta("Change");
    if (m_meta.recipe)
        m_meta.editedRecipe = m_meta.recipe;
    DropRecipe(RecipeDroppedStatus);
    // Whatever changed the data (typing, a paste, a fill, rows and columns),
    // what was computed from it is stale, as after a typed edit. Once until
    // the grid is committed again: a fill changes a million cells.
    if (!m_meta.changeAnnounced)
        AnnounceChange();
}

void TFrameModel::DropRecipe(const std::string &status)
{
    if (!m_meta.recipe)
        return;
    TouchMeta("Change");
    m_meta.recipe.reset();
    MarkInconsistent(status);
}

void TFrameModel::TakeRecomputed(const TMatrix *matrix, const std::string &message)
{
    TouchMeta("Recompute");
    if (matrix != nullptr) {
        if (TDesktopHistory *history = Recorder())
            history->DataReplaced(*this, "Recompute");
        m_data.matrix = *matrix;
    }
    FillGrid();
    SetMessage(message);
    m_meta.status.clear();
    m_meta.marked = false;
    emit statusChanged();
}

void TFrameModel::MarkInconsistent(const std::string &text)
{
    TouchMeta("Change");
    m_meta.status = text.empty() ? std::string(" Not consistent ( = change in ancestor) !") : text;
    m_meta.marked = true;
    emit statusChanged();
}
