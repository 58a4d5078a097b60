/*
 * Shows a row reduction as a list of its steps beside the matrix that the chosen step leaves. The
 * window keeps the start, the finished form and the steps, but not the matrices in between:
 * choosing a line leads to ShowStep(), which replays steps up to that line. The models form a text
 * only when a view asks for it. Copying writes the whole reduction if it stays within a limit of
 * cells, and the two desktop buttons appear only once OfferDesktop() has supplied what they call.
 */
#include "app/matrixdialogs/stepsdialog.h"
#include "platform/mnemonics.h"

#include "core/analysis.h"
#include "operations/analysis.h"
#include "platform/dialogs.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The window's lines: the start and then each step, written when the list
// shows it (a large reduction has tens of thousands of steps).
class TStepLines : public QAbstractListModel {
public:
    TStepLines(const std::vector<TRowOperation> &steps, TCalcMode mode, QObject *parent)
        : QAbstractListModel(parent), m_steps(steps), m_mode(mode)
    {}
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_steps.size()) + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        if (index.row() == 0)
            return QString("A");
        return QString::fromStdString(
            RowOperationText(m_steps[static_cast<std::size_t>(index.row() - 1)], m_mode));
    }

private:
    // Refers to the window's own vector and reads its size afresh, so the steps must not change
    // while the list shows them: the view would not be told.
    const std::vector<TRowOperation> &m_steps;
    TCalcMode m_mode;
};

// The matrix of the step shown, its texts formed when the grid shows them.
class TMatrixTexts : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The reset has to enclose the assignment, since the new matrix may differ in size from the
    // one the view has laid out.
    void SetMatrix(TMatrix matrix)
    {
        beginResetModel();
        m_matrix = std::move(matrix);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_matrix.RowCount();
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : m_matrix.ColCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role != Qt::DisplayRole)
            return {};
        // The matrix counts its rows and columns from 1, the model from 0.
        return QString::fromStdString(m_matrix.GetText(index.row() + 1, index.column() + 1));
    }

private:
    TMatrix m_matrix;
};

} // namespace

struct TFSteps::Data {
    TMatrix start;
    TMatrix form;
    std::vector<TRowOperation> steps;
    std::function<void(const TMatrix &, const std::vector<TRowOperation> &)> put;
    std::function<std::string(const TMatrix &)> compare;
    // The matrix after `shown` steps; going back starts again.
    std::unique_ptr<TRowReplay> replay;
    // Counts the steps applied to replay, so the two must change together. It is not the selected
    // line: showing the last step leaves both untouched.
    int shown = 0;
};

TFSteps::TFSteps(QWidget *parent, const TMatrix &start, const TMatrix &form,
                 std::vector<TRowOperation> steps)
    : QDialog(parent),
      m_data(std::make_unique<Data>(Data{start, form, std::move(steps), {}, {}, nullptr, 0})),
      m_list(new QListView(this)), m_grid(new QTableView(this)),
      m_copyText(new QPushButton("Copy as text", this)),
      m_copyLatex(new QPushButton("Copy as LaTeX", this)), m_close(new QPushButton("Close", this)),
      m_putOnDesktop(new QPushButton("Put the steps on the desktop", this)),
      m_compare(new QPushButton("Compare with mine", this))
{
    // Closing deletes the window, so it has to be created with new, and a pointer to it is no
    // longer valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Steps of the reduced row echelon form");
    m_list->setObjectName("LSteps");
    m_grid->setObjectName("GMatrix");
    m_copyText->setObjectName("BCopyText");
    m_copyLatex->setObjectName("BCopyLatex");
    m_close->setObjectName("Button2");
    m_putOnDesktop->setObjectName("BPutOnDesktop");
    m_compare->setObjectName("BCompare");
    m_putOnDesktop->setToolTip("Lay these steps out on the desktop as a chain of matrices");
    m_compare->setToolTip(
        "Tell whether your own row operations from the matrix reached this reduced form");
    // Only a window that knows the desktop offers them.
    m_putOnDesktop->hide();
    m_compare->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultSectionSize(72);

    m_list->setUniformItemSizes(true);
    // The model gets the vector in m_data; the constructor's parameter has been moved from by now.
    m_list->setModel(new TStepLines(m_data->steps, start.Mode(), m_list));
    m_grid->setModel(new TMatrixTexts(m_grid));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_copyText);
    buttons->addWidget(m_copyLatex);
    buttons->addWidget(m_putOnDesktop);
    buttons->addWidget(m_compare);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    resize(720, 420);

    // A view has its selection model only once a model is set, so this connection has to follow
    // setModel().
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    ShowStep(current.row());
            });
    connect(m_copyText, &QPushButton::clicked, this, &TFSteps::CopyAsText);
    connect(m_copyLatex, &QPushButton::clicked, this, &TFSteps::CopyAsLatex);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_putOnDesktop, &QPushButton::clicked, this, &TFSteps::PutOnDesktop);
    connect(m_compare, &QPushButton::clicked, this, &TFSteps::CompareWithMine);
    // Selects the last line, which through the connection above fills the grid with the finished
    // form. It must stay below that connect, or the window would open with an empty grid.
    m_list->setCurrentIndex(m_list->model()->index(m_list->model()->rowCount() - 1, 0));
    AssignMnemonics(*this);
}

TFSteps::~TFSteps() = default;

void TFSteps::OfferDesktop(
    std::function<void(const TMatrix &, const std::vector<TRowOperation> &)> put,
    std::function<std::string(const TMatrix &)> compare)
{
    m_data->put = std::move(put);
    m_data->compare = std::move(compare);
    m_putOnDesktop->show();
    m_compare->show();
    // The constructor gave out the mnemonics while these two buttons were hidden; they are given
    // out again now that both are shown.
    AssignMnemonics(*this);
}

void TFSteps::PutOnDesktop()
{
    // Calling an empty std::function throws, so a window that was offered no desktop does nothing
    // here.
    if (m_data->put)
        m_data->put(m_data->start, m_data->steps);
}

void TFSteps::CompareWithMine()
{
    // The finished form is handed over, whichever step the grid shows at the moment.
    if (m_data->compare)
        Dialogs().Information(m_data->compare(m_data->form));
}

void TFSteps::ShowStep(int step)
{
    Data &d = *m_data;
    step = std::clamp(step, 0, static_cast<int>(d.steps.size()));
    const bool last = step == static_cast<int>(d.steps.size());
    if (!last && (!d.replay || step < d.shown)) {
        d.replay = std::make_unique<TRowReplay>(d.start);
        d.shown = 0;
    }
    for (; !last && d.shown < step; ++d.shown)
        d.replay->Apply(d.steps[static_cast<std::size_t>(d.shown)]);
    // The cast relies on the constructor having given the grid a TMatrixTexts; another model there
    // would need a change here.
    static_cast<TMatrixTexts *>(m_grid->model())->SetMatrix(last ? d.form : d.replay->Current());
}

// Exactly the limit still fits. When the answer is false the user has already been told, so
// callers simply stop.
bool TFSteps::FitsClipboard(long long cells)
{
    if (cells <= MaxCopiedCells)
        return true;
    Dialogs().Message("The steps are too many to copy: their matrices hold more than " +
                      std::to_string(MaxCopiedCells) + " cells.");
    return false;
}

void TFSteps::CopyAsText()
{
    // The start is written too, hence one matrix more than there are steps: 11 steps on a 3 × 4
    // matrix count as 12 × 12 = 144 cells. The cast comes before the multiplications so that they
    // run in long long.
    if (FitsClipboard(static_cast<long long>(m_data->steps.size() + 1) * m_data->start.RowCount() *
                      m_data->start.ColCount()))
        QApplication::clipboard()->setText(
            QString::fromStdString(StepsText(m_data->start, m_data->steps)));
}

void TFSteps::CopyAsLatex()
{
    // Measured in cells like the plain text, not in characters, so both buttons accept or refuse
    // the same reductions.
    if (FitsClipboard(static_cast<long long>(m_data->steps.size() + 1) * m_data->start.RowCount() *
                      m_data->start.ColCount()))
        QApplication::clipboard()->setText(
            QString::fromStdString(StepsLatex(m_data->start, m_data->steps)));
}
