#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class TFrameModel;

// The frame's cells as a Qt table model: one row per matrix row, one column
// per matrix column, texts edited in place.
class TGridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TGridTableModel(TFrameModel &frame, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TFrameModel &m_frame;
};

// A grid's header whose sections take their size from a table shared by
// every grid: with hundreds of frames, laying out the same captions ("1",
// "2", ...) once per grid was a large part of opening a project. Only a
// section's text decides its size (no icons, no sort indicator).
class TSharedSizeHeader : public QHeaderView {
    Q_OBJECT
public:
    TSharedSizeHeader(Qt::Orientation orientation, QWidget *parent);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

// The bold font of the active column's caption: the header's font in bold,
// made smaller (down to 6 points) as far as the caption needs to fit room
// whole; a bold caption would otherwise lose letters where the others fit.
QFont ActiveCaptionFont(const QFont &base, const QString &caption, int room);

// Column headers: the active column's header on silver in bold.
class TGridHeader : public TSharedSizeHeader {
    Q_OBJECT
public:
    TGridHeader(TFrameModel &frame, QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    TFrameModel &m_frame;
};

// Cell look (the active column on "Selected gray", its selected cells on the
// grid's grey highlight) and the cell editor, which checks the typed text in
// the frame's mode and empties it when it is no number.
class TGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TGridDelegate(TFrameModel &frame, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    QWidget *OpenEditor() const { return m_editor; }
    // True once the grid has had a cell editor: from then on the Delete key
    // clears a cell instead of asking to delete the frame.
    bool EditorCreated() const { return m_editorCreated; }

private:
    TFrameModel &m_frame;
    mutable QWidget *m_editor = nullptr;
    mutable bool m_editorCreated = false;
};

// The frame's grid: the table, its keys and its column tracking.
class TGridView : public QTableView {
    Q_OBJECT
public:
    explicit TGridView(TFrameModel &frame, QWidget *parent = nullptr);
    // The frame outlives its view (the desktop's widgets go before its
    // model): its commit must not call into a grid that is gone.
    ~TGridView() override;

    TFrameModel &Frame() const { return m_frame; }
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // The open cell editor, or none.
    QWidget *CellEditor() const { return m_delegate->OpenEditor(); }
    // Ends cell editing, storing the edited text.
    void FinishEditing();
    // Selected rows (from 0) and the focused row, for row deletion.
    std::vector<int> SelectedRows() const;
    void CopyAllToClipboard();
    void PasteFromClipboard();

signals:
    void contextMenuWanted(const QPoint &globalPosition);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void Restructure();
    void FitColumns();
    // The width a column needs to show its texts whole.
    int TextWidth(int column) const;
    int CellTextWidth(const std::string &text) const;
    void CellChanged(int row, int column);

    TFrameModel &m_frame;
    TGridTableModel *m_model;
    TGridDelegate *m_delegate;
};
