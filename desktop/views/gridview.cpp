#include "desktop/views/gridview.h"

#include "core/generalhelpers.h"
#include "core/helpers.h"
#include "desktop/desktophost.h"
#include "desktop/framemodel.h"
#include "desktop/gridutils.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

const QColor SelectedGray(230, 230, 230);
const QColor HighlightGray(128, 128, 128);
const QColor Silver(192, 192, 192);

Qt::Alignment ToQt(TTextAlignment alignment)
{
    switch (alignment) {
    case TTextAlignment::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TTextAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    }
}

// Silver grid lines. One style shared by every grid, in place of a style
// sheet on each: a style sheet is parsed and polished per widget, and with
// hundreds of frames that made opening a project slow.
class TGridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            return static_cast<int>(Silver.rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *GridStyle()
{
    // Owned by the application, so that it goes with it, after every grid.
    static QPointer<TGridStyle> style;
    if (!style) {
        style = new TGridStyle;
        style->setParent(qApp);
    }
    return style;
}

// From 10 columns on the columns keep their own widths and the grid scrolls.
constexpr int StretchedColumnLimit = 9;
// The rows whose texts other than numbers are laid out to measure them when
// the grid is rebuilt; beyond them such a text counts as wide as its
// characters could be. Numbers are summed on every row.
constexpr int MeasuredRows = 200;
// Room around a cell's text: the item's margins and the grid line.
constexpr int CellPadding = 10;

int TextWidthIn(const QFontMetrics &metrics, const std::string &text)
{
    return metrics.horizontalAdvance(QString::fromStdString(text)) + CellPadding;
}

// The widths of cell texts in the grids' font, shared by every grid: the
// frames of a project repeat their texts (zeros above all), and measuring
// them is most of the cost of laying out a grid. One font at a time, and
// bounded.
std::unordered_map<std::string, int> &WidthCache(const QFont &font)
{
    static QString cachedFont;
    static std::unordered_map<std::string, int> widths;
    const QString key = font.key();
    if (key != cachedFont || widths.size() > 100000) {
        widths.clear();
        cachedFont = key;
    }
    return widths;
}

// The characters of numbers: their advances and the kerning of each pair in
// the grids' font, one font at a time. A text of them is as wide as its
// advances and its pairs' kerning (digits and signs take no ligatures), so
// its width is a sum, not a layout. Measured, the sum rounded up is never
// narrower than the text and at most a pixel wider, in every font and size
// tried.
class TNumberWidths {
public:
    static const TNumberWidths &For(const QFont &font)
    {
        static TNumberWidths widths;
        if (font.key() != widths.m_font)
            widths.Measure(font);
        return widths;
    }

    // The text's width with the padding of a cell; -1 for a text with
    // another character, which only a measure can tell.
    int Of(const std::string &text) const
    {
        double width = 0.0;
        int previous = -1;
        for (const char c : text) {
            const auto code = static_cast<unsigned char>(c);
            const int index = code < 128 ? m_index[code] : -1;
            if (index < 0)
                return -1;
            width += m_advance[static_cast<std::size_t>(index)];
            if (previous >= 0)
                width += m_kerning[static_cast<std::size_t>(previous * Count + index)];
            previous = index;
        }
        return static_cast<int>(std::ceil(width - 1e-6)) + CellPadding;
    }

private:
    static constexpr std::string_view Characters = "0123456789+-/.,:Ee ()";
    static constexpr int Count = static_cast<int>(Characters.size());

    void Measure(const QFont &font)
    {
        const QFontMetricsF metrics(font);
        m_index.fill(-1);
        for (int i = 0; i < Count; ++i) {
            const char c = Characters[static_cast<std::size_t>(i)];
            m_index[static_cast<unsigned char>(c)] = i;
            m_advance[static_cast<std::size_t>(i)] = metrics.horizontalAdvance(QChar(c));
        }
        for (int a = 0; a < Count; ++a)
            for (int b = 0; b < Count; ++b) {
                QString pair;
                pair.append(QChar(Characters[static_cast<std::size_t>(a)]));
                pair.append(QChar(Characters[static_cast<std::size_t>(b)]));
                m_kerning[static_cast<std::size_t>(a * Count + b)] =
                    metrics.horizontalAdvance(pair) - m_advance[static_cast<std::size_t>(a)] -
                    m_advance[static_cast<std::size_t>(b)];
            }
        m_font = font.key();
    }

    QString m_font;
    std::array<int, 128> m_index{};
    std::array<double, Count> m_advance{};
    std::array<double, Count * Count> m_kerning{};
};

} // namespace

TGridTableModel::TGridTableModel(TFrameModel &frame, QObject *parent)
    : QAbstractTableModel(parent), m_frame(frame)
{
    connect(&frame, &TFrameModel::structureChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&frame, &TFrameModel::cellChanged, this, [this](int row, int col) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    });
}

int TGridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_frame.Cells().RowCount();
}

int TGridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_frame.Cells().ColCount();
}

QVariant TGridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: // long exact fractions are shown elided
        return QString::fromStdString(m_frame.Cells().Cell(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return static_cast<int>(ToQt(m_frame.Cells().Column(index.column()).Alignment));
    default:
        return {};
    }
}

bool TGridTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_frame.SetCellText(index.row(), index.column(), value.toString().toStdString());
    return true;
}

QVariant TGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_frame.Cells().ColCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_frame.Cells().Column(section).Caption);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(ToQt(m_frame.Cells().Column(section).Alignment));
    return {};
}

Qt::ItemFlags TGridTableModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

TSharedSizeHeader::TSharedSizeHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{}

QSize TSharedSizeHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Keyed by font, screen resolution, style, orientation and text; bounded.
    static std::unordered_map<QString, QSize> sizes;
    if (sizes.size() > 10000)
        sizes.clear();
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const QString key =
        font().key() + QLatin1Char('|') + QString::number(logicalDpiY()) + QLatin1Char('|') +
        style()->name() +
        (orientation() == Qt::Horizontal ? QStringLiteral("|h|") : QStringLiteral("|v|")) + text;
    if (const auto found = sizes.find(key); found != sizes.end())
        return found->second;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    sizes.emplace(key, size);
    return size;
}

TGridHeader::TGridHeader(TFrameModel &frame, QWidget *parent)
    : TSharedSizeHeader(Qt::Horizontal, parent), m_frame(frame)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
}

QFont ActiveCaptionFont(const QFont &base, const QString &caption, int room)
{
    QFont bold = base;
    bold.setBold(true);
    const bool points = bold.pointSizeF() > 0;
    qreal size = points ? bold.pointSizeF() : bold.pixelSize();
    // 6 points, or as many pixels at the screen's usual 96 per inch.
    const qreal smallest = points ? 6.0 : 8.0;
    while (QFontMetrics(bold).horizontalAdvance(caption) > room && size - 0.5 >= smallest) {
        size -= 0.5;
        if (points)
            bold.setPointSizeF(size);
        else
            bold.setPixelSize(static_cast<int>(size));
    }
    return bold;
}

void TGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != m_frame.ActiveColumn()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->fillRect(rect, Silver);
    painter->setPen(QColor(160, 160, 160));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QVariant alignment =
        model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    painter->setFont(ActiveCaptionFont(font(), text, rect.width() - 8));
    painter->setPen(Qt::black);
    painter->drawText(rect.adjusted(4, 0, -4, 0), alignment.toInt(),
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width() - 8));
    painter->restore();
}

TGridDelegate::TGridDelegate(TFrameModel &frame, QObject *parent)
    : QStyledItemDelegate(parent), m_frame(frame)
{}

void TGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool active = index.column() == m_frame.ActiveColumn();
    const bool marked = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    QColor background;
    QColor text = Qt::black;
    if (marked && active) {
        background = HighlightGray;
        text = Qt::white;
    } else if (marked || active) {
        background = SelectedGray;
    }
    if (background.isValid()) {
        painter->fillRect(opt.rect, background);
        opt.backgroundBrush = Qt::NoBrush;
    }
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.palette.setColor(QPalette::Text, text);
    opt.textElideMode = Qt::ElideRight;
    QStyledItemDelegate::paint(painter, opt, index);
}

QWidget *TGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    m_frame.EditStarted(index.row(), index.column());
    m_editor = QStyledItemDelegate::createEditor(parent, option, index);
    m_editorCreated = true;
    return m_editor;
}

void TGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                 const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (edit == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        m_frame.EditEnded(index.row(), index.column());
        return;
    }
    const std::string text = edit->text().toStdString();
    if (!text.empty() && !m_frame.AcceptsEditText(text)) {
        // The cell keeps the value it had; the user is told why without a
        // box that would stop the typing, and nothing is marked.
        m_frame.RestoreEditStart(index.row(), index.column());
        m_frame.ShowHint(m_frame.EditRefusal(text));
        return;
    }
    model->setData(index, edit->text(), Qt::EditRole);
    m_frame.EditEnded(index.row(), index.column());
}

void TGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

TGridView::TGridView(TFrameModel &frame, QWidget *parent)
    : QTableView(parent), m_frame(frame), m_model(new TGridTableModel(frame, this)),
      m_delegate(new TGridDelegate(frame, this))
{
    setHorizontalHeader(new TGridHeader(frame, this));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setStyle(GridStyle());
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(24);

    frame.EndEditing = [this] { FinishEditing(); };
    connect(&frame, &TFrameModel::structureChanged, this, [this] { Restructure(); });
    connect(&frame, &TFrameModel::cellChanged, this,
            [this](int row, int col) { CellChanged(row, col); });
    connect(&frame, &TFrameModel::activeColumnChanged, this, [this] {
        horizontalHeader()->viewport()->update();
        viewport()->update();
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_frame.SetActiveColumn(column);
        const int row = std::max(currentIndex().row(), 0);
        setCurrentIndex(m_model->index(row, column));
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int logical, int oldVisual, int newVisual) {
                Q_UNUSED(logical);
                // The model's columns move with the header, so that indices
                // and displayed order stay the same.
                QSignalBlocker block(horizontalHeader());
                horizontalHeader()->moveSection(newVisual, oldVisual);
                m_frame.MoveColumn(oldVisual, newVisual);
            });
    Restructure();
}

TGridView::~TGridView()
{
    m_frame.EndEditing = nullptr;
}

void TGridView::Restructure()
{
    FitColumns();
    const int column = m_frame.ActiveColumn();
    if (column >= 0 && column < m_model->columnCount() && m_model->rowCount() > 0 &&
        currentIndex().column() != column)
        setCurrentIndex(m_model->index(std::max(currentIndex().row(), 0), column));
}

// Up to 9 columns fill the grid's width; from 10 on they keep their own
// widths and the grid scrolls. Either way a column is never narrower than its
// texts: the fill only widens, and a grid too narrow for its texts scrolls.
void TGridView::FitColumns()
{
    QHeaderView *header = horizontalHeader();
    const int count = m_model->columnCount();
    std::vector<int> needed(static_cast<std::size_t>(count));
    int widest = 0;
    for (int c = 0; c < count; ++c) {
        needed[static_cast<std::size_t>(c)] = TextWidth(c);
        widest = std::max(widest, needed[static_cast<std::size_t>(c)]);
    }
    // Filling gives every column the same width.
    if (count <= StretchedColumnLimit && count * widest <= viewport()->width()) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < count; ++c)
        if (header->sectionSize(c) < needed[static_cast<std::size_t>(c)])
            header->resizeSection(c, needed[static_cast<std::size_t>(c)]);
}

int TGridView::CellTextWidth(const std::string &text) const
{
    return TextWidthIn(fontMetrics(), text);
}

int TGridView::TextWidth(int column) const
{
    // Captions may be cut short in the header; values never. A number's
    // width is a sum of its characters' advances and kerning; other texts
    // are measured. The widest number is measured too, in case a font lays
    // numbers out in ways no sum foresees. Texts repeat (zeros above all):
    // each is measured once.
    const QFontMetrics metrics = fontMetrics();
    const TNumberWidths &numbers = TNumberWidths::For(font());
    std::unordered_map<std::string, int> &measured = WidthCache(font());
    auto measure = [&](const std::string &text) {
        auto [it, fresh] = measured.try_emplace(text, 0);
        if (fresh)
            it->second = TextWidthIn(metrics, text);
        return it->second;
    };
    const int rows = m_frame.Cells().RowCount();
    const int widestCharacter = metrics.maxWidth();
    int width = 0;
    int widestNumber = -1;
    int widestRow = -1;
    for (int r = 0; r < rows; ++r) {
        const std::string &text = m_frame.Cells().Cell(r, column);
        const int estimate = numbers.Of(text);
        if (estimate < 0) {
            width = std::max(width, r < MeasuredRows
                                        ? measure(text)
                                        : widestCharacter * static_cast<int>(CharacterCount(text)) +
                                              CellPadding);
        } else if (estimate > widestNumber) {
            widestNumber = estimate;
            widestRow = r;
        }
    }
    if (widestRow >= 0)
        width = std::max({width, widestNumber, measure(m_frame.Cells().Cell(widestRow, column))});
    return width;
}

void TGridView::CellChanged(int row, int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const int needed = CellTextWidth(m_frame.Cells().Cell(row, column));
    QHeaderView *header = horizontalHeader();
    if (header->sectionSize(column) >= needed)
        return;
    if (header->sectionResizeMode(column) == QHeaderView::Stretch)
        FitColumns();
    else
        header->resizeSection(column, needed);
}

void TGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Whether a few columns fill the width or scroll depends on the width.
    if (m_model->columnCount() <= StretchedColumnLimit)
        FitColumns();
}

void TGridView::FinishEditing()
{
    // Once the view has let go of its editor (it is being closed, and the
    // focus it gives back refreshes the commands), there is nothing to finish.
    if (QWidget *editor = m_delegate->OpenEditor(); editor != nullptr && IsEditing()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

std::vector<int> TGridView::SelectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

void TGridView::CopyAllToClipboard()
{
    if (!selectionModel()->hasSelection() && !currentIndex().isValid())
        return;
    FinishEditing();
    std::vector<int> order;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical))
            order.push_back(logical);
    }
    QApplication::clipboard()->setText(QString::fromStdString(CopyAllText(m_frame.Cells(), order)));
}

void TGridView::PasteFromClipboard()
{
    FinishEditing();
    const QString text = QApplication::clipboard()->text();
    const QModelIndex current = currentIndex();
    if (text.isEmpty() || !current.isValid())
        return;
    Tell(m_frame.Paste(text.toStdString(), current.row(), current.column()));
}

void TGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.column() != previous.column())
        m_frame.SetActiveColumn(current.column());
}

void TGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The focus moves to the cell clicked before the popup opens, so that
        // its commands work on that column. A selection the cell lies in is
        // kept for the statistics.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            const bool selected = selectionModel()->isSelected(index);
            selectionModel()->setCurrentIndex(index, selected
                                                         ? QItemSelectionModel::NoUpdate
                                                         : QItemSelectionModel::ClearAndSelect);
        }
        setFocus(Qt::MouseFocusReason);
        emit contextMenuWanted(event->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(event);
}

void TGridView::keyPressEvent(QKeyEvent *event)
{
    const bool editing = state() == QAbstractItemView::EditingState;
    const QModelIndex current = currentIndex();
    const int key = event->key();

    if (key == Qt::Key_Delete && !editing) {
        if (!m_delegate->EditorCreated()) {
            // The grid never had a cell editor: Delete asks to delete the frame.
            m_frame.RequestClose();
            return;
        }
        if (current.isValid())
            m_frame.SetCellText(current.row(), current.column(), std::string());
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (!editing && current.isValid()) {
        if (key == Qt::Key_Insert) {
            m_frame.InsertRow(current.row());
            setCurrentIndex(m_model->index(current.row(), current.column()));
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            edit(current);
            return;
        }
        if (key == Qt::Key_Down && current.row() == m_model->rowCount() - 1) {
            if (m_frame.AddRow() >= 0)
                setCurrentIndex(m_model->index(current.row() + 1, current.column()));
            else
                Dialogs().Message(GridLimitMessage);
            return;
        }
        if (key == Qt::Key_Right && current.column() == m_model->columnCount() - 1) {
            if (m_frame.AddColumn() >= 0)
                setCurrentIndex(m_model->index(current.row(), current.column() + 1));
            else
                Dialogs().Message(GridLimitMessage);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
