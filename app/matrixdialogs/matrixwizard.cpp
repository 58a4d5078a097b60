#include "app/matrixdialogs/matrixwizard.h"

#include "core/helpers.h"
#include "desktop/framemodel.h"
#include "desktop/gridcells.h"
#include "platform/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QColor ToQColor(TColor color)
{
    return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// The counts reach as far as a grid does, so that the wizard proposes every
// frame at its own size and never cuts one down on its own.
QSpinBox *NewCountEdit(QWidget *parent, const char *name, int maxCount)
{
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(1, maxCount);
    edit->setMinimumWidth(60);
    return edit;
}

} // namespace

TFMatrixWizard::TFMatrixWizard(TMatrixDialogHost &host)
    : TMatrixDialog(host, "Matrix wizard", "Matrix settings"),
      m_rowCount(NewCountEdit(this, "ERowCount", MaxGridRows)),
      m_colCount(NewCountEdit(this, "EColCount", MaxGridColumns)),
      m_new(new QLabel("-> new matrix.", this))
{
    auto *size = new QGroupBox(" Matrix size ", &TabSheet());
    size->setObjectName("GroupBoxSize");
    auto *sizeLayout = new QFormLayout(size);
    sizeLayout->addRow("Row`s count:", m_rowCount);
    sizeLayout->addRow("Column`s count:", m_colCount);

    auto *initialization = new QGroupBox(" Initialization ", &TabSheet());
    initialization->setObjectName("GroupBoxInitialization");
    auto *initializationLayout = new QVBoxLayout(initialization);
    const char *captions[] = {"0", "1", "Random values (integral)", "Random values (real)",
                              "Random values (real, 0-1)"};
    const char *names[] = {"RInitialize_0", "RInitialize_1", "RInitialize_Random_Int",
                           "RInitialize_Random_Real", "RInitialize_Random_Real01"};
    for (int i = 0; i < 5; ++i) {
        m_initialize[i] = new QRadioButton(captions[i], initialization);
        m_initialize[i]->setObjectName(names[i]);
        initializationLayout->addWidget(m_initialize[i]);
    }
    m_initialize[0]->setChecked(true);

    m_new->setObjectName("LNew");
    m_new->setTextFormat(Qt::PlainText);
    m_new->setAutoFillBackground(true);
    QPalette palette = m_new->palette();
    palette.setColor(QPalette::Window, ToQColor(ColorLightRed));
    palette.setColor(QPalette::WindowText, Qt::white);
    m_new->setPalette(palette);
    m_new->setContentsMargins(4, 2, 4, 2);

    auto *layout = new QVBoxLayout(&TabSheet());
    layout->addWidget(size);
    layout->addWidget(initialization);
    layout->addWidget(m_new, 0, Qt::AlignLeft);

    setTabOrder(m_rowCount, m_colCount);
    m_rowCount->setFocus();
}

void TFMatrixWizard::InitWizard(TFrameModel *frame)
{
    m_frame = frame;
    if (frame) {
        // What the user sees is the grid, and the grid is what gets
        // resized: its size is proposed and compared, not that of the
        // matrix, which lags behind the grid until the next commit (a new
        // frame's matrix is still empty).
        if (frame->EndEditing)
            frame->EndEditing();
        m_rowCount->setValue(frame->Cells().RowCount());
        m_colCount->setValue(frame->Cells().ColCount());
        const QString title = QString::fromStdString(frame->Title());
        setWindowTitle("Matrix wizard [" + title + "]");
        m_new->setText(" [" + title + "] ");
    } else {
        m_rowCount->setValue(Host().InitRowsCount());
        m_colCount->setValue(Host().InitColsCount());
        setWindowTitle("Matrix wizard");
        m_new->setText("-> new matrix.");
    }
}

std::string TFMatrixWizard::InitialValueText() const
{
    if (m_initialize[1]->isChecked())
        return "1";
    if (m_initialize[2]->isChecked())
        return RandomValueText(TRandomKind::Integral);
    if (m_initialize[3]->isChecked())
        return RandomValueText(TRandomKind::Real);
    if (m_initialize[4]->isChecked())
        return RandomValueText(TRandomKind::Real01);
    return "0";
}

void TFMatrixWizard::Button1Click()
{
    // A count typed but not yet taken (OK by the keyboard) counts.
    m_rowCount->interpretText();
    m_colCount->interpretText();
    const int rows = m_rowCount->value();
    const int cols = m_colCount->value();

    if (m_frame) {
        const bool changed =
            rows != m_frame->Cells().RowCount() || cols != m_frame->Cells().ColCount();
        if (changed && Dialogs().Ask("Already make changes in matrix ?") == TAnswer::Yes) {
            Resize(*m_frame, rows, cols);
            m_frame->ChangedByUser();
        }
    } else {
        // The new frame is made at the size asked for (the default size
        // stored first), not at the old default size and cut afterwards.
        Host().SetInitSize(rows, cols);
        TFrameModel *frame = Host().CreateEmptyFrame();
        if (frame == nullptr) {
            reject(); // the desktop is full; the user was told
            return;
        }
        for (int r = 0; r < frame->Cells().RowCount(); ++r)
            for (int c = 0; c < frame->Cells().ColCount(); ++c)
                frame->SetCellText(r, c, InitialValueText());
        Resize(*frame, rows, cols);
    }
    accept();
}

void TFMatrixWizard::Resize(TFrameModel &frame, int rows, int cols) const
{
    const TGridCells &cells = frame.Cells();
    const int activeColumn = frame.ActiveColumn();

    while (cells.RowCount() < rows) {
        const int row = frame.AddRow();
        if (row < 0)
            break;
        for (int c = 0; c < cells.ColCount(); ++c)
            frame.SetCellText(row, c, InitialValueText());
    }

    while (cells.ColCount() < cols) {
        const int col = frame.AddColumn();
        if (col < 0)
            break;
        for (int r = 0; r < cells.RowCount(); ++r)
            frame.SetCellText(r, col, InitialValueText());
    }
    // The user confirmed the new size as a whole: the frame's own questions
    // before deleting rows or columns are not asked on top of it.
    frame.TruncateGrid(rows, cols);
    // The column the user worked in stays active when it is still there.
    if (activeColumn >= 0 && activeColumn < cells.ColCount())
        frame.SetActiveColumn(activeColumn);

    frame.GridToMatrix();
}
