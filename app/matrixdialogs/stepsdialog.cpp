#include "app/matrixdialogs/stepsdialog.h"
#include "platform/mnemonics.h"

#include "core/analysis.h"
#include "operations/analysis.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

struct TFSteps::Data {
    TMatrix start;
    TMatrix form;
    std::vector<TRowOperation> steps;
    // The matrix after `shown` steps; going back starts again.
    std::unique_ptr<TRowReplay> replay;
    int shown = 0;
};

TFSteps::TFSteps(QWidget *parent, const TMatrix &start, const TMatrix &form,
                 std::vector<TRowOperation> steps)
    : QDialog(parent),
      m_data(std::make_unique<Data>(Data{start, form, std::move(steps), nullptr, 0})),
      m_list(new QListWidget(this)), m_grid(new QTableWidget(this)),
      m_copyText(new QPushButton("Copy as text", this)),
      m_copyLatex(new QPushButton("Copy as LaTeX", this)), m_close(new QPushButton("Close", this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Steps of the reduced row echelon form");
    m_list->setObjectName("LSteps");
    m_grid->setObjectName("GMatrix");
    m_copyText->setObjectName("BCopyText");
    m_copyLatex->setObjectName("BCopyLatex");
    m_close->setObjectName("Button2");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setDefaultSectionSize(72);

    m_list->setUniformItemSizes(true);
    m_list->addItem("A");
    for (const TRowOperation &step : m_data->steps)
        m_list->addItem(QString::fromStdString(RowOperationText(step, start.Mode())));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_copyText);
    buttons->addWidget(m_copyLatex);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowStep(row);
    });
    connect(m_copyText, &QPushButton::clicked, this, &TFSteps::CopyAsText);
    connect(m_copyLatex, &QPushButton::clicked, this, &TFSteps::CopyAsLatex);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    m_list->setCurrentRow(m_list->count() - 1);
    AssignMnemonics(*this);
}

TFSteps::~TFSteps() = default;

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
    const TMatrix matrix = last ? d.form : d.replay->Current();
    m_grid->clear();
    m_grid->setRowCount(matrix.RowCount());
    m_grid->setColumnCount(matrix.ColCount());
    for (int r = 1; r <= matrix.RowCount(); ++r)
        for (int c = 1; c <= matrix.ColCount(); ++c) {
            auto *item = new QTableWidgetItem(QString::fromStdString(matrix.GetText(r, c)));
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r - 1, c - 1, item);
        }
}

bool TFSteps::FitsClipboard() const
{
    const long long cells = static_cast<long long>(m_data->steps.size() + 1) *
                            m_data->start.RowCount() * m_data->start.ColCount();
    if (cells <= MaxCopiedCells)
        return true;
    Dialogs().Message("The steps are too many to copy: their matrices hold more than " +
                      std::to_string(MaxCopiedCells) + " cells.");
    return false;
}

void TFSteps::CopyAsText()
{
    if (FitsClipboard())
        QApplication::clipboard()->setText(
            QString::fromStdString(StepsText(m_data->start, m_data->steps)));
}

void TFSteps::CopyAsLatex()
{
    if (FitsClipboard())
        QApplication::clipboard()->setText(
            QString::fromStdString(StepsLatex(m_data->start, m_data->steps)));
}
