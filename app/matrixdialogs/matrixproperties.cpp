/*
 * Lets the user rename one frame: InitProperties picks the frame and loads its title, and OK
 * checks the edited text against the host's frames before writing it back.
 */
#include "app/matrixdialogs/matrixproperties.h"

#include "desktop/framemodel.h"
#include "desktop/projectformat.h"
#include "platform/dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFMatrixProperties::TFMatrixProperties(TMatrixDialogHost &host)
    : TMatrixDialog(host, "Matrix properties", "Properties"), m_title(new QLineEdit(this))
{
    m_title->setObjectName("ETitle");
    m_title->setMinimumWidth(200);
    // No longer than a project file takes back.
    m_title->setMaxLength(ProjectLimits::MaxTitleLength);

    auto *group = new QGroupBox(" Matrix title ", &TabSheet());
    group->setObjectName("GroupBoxTitle");
    auto *label = new QLabel("Title:", group);
    label->setBuddy(m_title);
    auto *row = new QHBoxLayout(group);
    row->addWidget(label);
    // The layout makes the group the edit's parent in place of the dialog; the stretch of 1 gives
    // the edit all spare width.
    row->addWidget(m_title, 1);

    auto *layout = new QVBoxLayout(&TabSheet());
    layout->addWidget(group);
    layout->addStretch();

    m_title->setFocus();
}

void TFMatrixProperties::InitProperties(TFrameModel *frame)
{
    m_frame = frame;
    m_title->setText(frame ? QString::fromStdString(frame->Title()) : QString());
    // With the whole title selected, typing replaces it.
    m_title->selectAll();
}

void TFMatrixProperties::Button1Click()
{
    // Trimming comes before both checks, so "  A " is compared and stored as "A", and blanks alone
    // count as empty.
    const std::string title = m_title->text().trimmed().toStdString();
    if (title.empty()) {
        Dialogs().Error("Matrix`s title cannot be empty.");
        m_title->setFocus();
        return;
    }
    if (Host().TitleExists(title)) {
        Dialogs().Error("This matrix`s title already exists.");
        m_title->setFocus();
        return;
    }
    // Without a frame, a title that passed the checks is dropped and the dialog still accepts.
    if (m_frame) {
        m_frame->SetTitle(title);
        // The title is kept in the project file.
        m_frame->ChangedByUser();
    }
    accept();
}
