#include "app/matrixdialogs/matrixdialog.h"

#include "platform/mnemonics.h"

#include "app/dialogs/dialogplacement.h"
#include "desktop/framemodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TMatrixDialog::TMatrixDialog(TMatrixDialogHost &host, const QString &caption,
                             const QString &tabCaption)
    : QDialog(host.DialogParent(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint),
      m_host(host), m_pageControl(new QTabWidget(this)), m_tabSheet(new QWidget),
      m_ok(new QPushButton("OK", this)), m_cancel(new QPushButton("Cancel", this))
{
    setWindowTitle(caption);
    setModal(true);

    m_pageControl->setObjectName("PageControl1");
    m_tabSheet->setObjectName("TabSheet1");
    m_pageControl->addTab(m_tabSheet, tabCaption);

    m_ok->setObjectName("Button1");
    m_ok->setDefault(true);
    m_cancel->setObjectName("Button2");
    // The buttons keep one width whatever the style proposes.
    for (QPushButton *button : {m_ok, m_cancel})
        button->setMinimumWidth(75);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    // The window follows its size hint and cannot be resized by hand, so a longer label widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_pageControl);
    layout->addLayout(buttons);

    // The call is virtual, so the derived class's checks run; the click alone accepts nothing.
    connect(m_ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Escape rejects as well (QDialog's own handling).
    connect(m_cancel, &QPushButton::clicked, this, &TMatrixDialog::Button2Click);
}

void TMatrixDialog::Button2Click()
{
    reject();
}

void TMatrixDialog::FillOperandCombo(QComboBox &combo) const
{
    combo.clear();
    // The address goes in as void*, so a reader must take it out as void* before casting back. The
    // item does not own the frame.
    for (TFrameModel *frame : m_host.OperandFrames())
        combo.addItem(QString::fromStdString(frame->Title()),
                      QVariant::fromValue(static_cast<void *>(frame)));
    if (combo.count() > 0)
        combo.setCurrentIndex(0);
}

void TMatrixDialog::showEvent(QShowEvent *event)
{
    // Once the dialog holds all its controls: fields before OK and Cancel
    // in the tab order, and a mnemonic for each.
    if (!m_keyboardReady) {
        ButtonsLastInTabOrder(*this, {m_ok, m_cancel});
        AssignMnemonics(*this);
        m_keyboardReady = true;
    }
    // Centred at the size the dialog has once initialised: a long title in
    // the caption or a relabelled operand makes it wider.
    CenterOnScreen(*this);
    QDialog::showEvent(event);
}
