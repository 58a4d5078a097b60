// The settings command and the grid popup's advanced export, driven from the
// main window: the dialogs open on the live settings and the active grid, and
// what they change shows on the desktop.
#include "app/exportdialog/exportadvanced.h"
#include "app/mainwindow.h"
#include "app/setupdialog/setupdialog.h"
#include "desktop/framemodel.h"
#include "mainwindowtest.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SettingsAndExport : public MainWindowTest {
protected:
    // Runs the command with the handler working its modal dialog; false when
    // no dialog of the kind opened.
    template <class Dialog> bool WithDialog(QAction *command, std::function<void(Dialog &)> work)
    {
        bool opened = false;
        // Owned here, so that it cannot fire into a later command.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
                opened = true;
                work(*dialog);
            }
        });
        timer.start(0);
        command->trigger();
        return opened;
    }
};

TEST_F(SettingsAndExport, SettingsOkShowsTheNewDecimalsAndCancelChangesNothing)
{
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    frame->SetCellText(0, 0, "2.5");
    QAction *settings = window->Actions().settings.menu;

    EXPECT_TRUE(WithDialog<TFSetup>(settings, [](TFSetup &d) {
        d.EMatrix_DecimalNumberCount->setValue(2);
        d.EMatrix_InitRowsCount->setValue(7);
        d.BCancel().click();
    }));
    EXPECT_EQ(window->Setup().DecimalNumberCount(), 4);
    EXPECT_EQ(window->Setup().InitRowsCount(), 3);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "2.5");

    EXPECT_TRUE(WithDialog<TFSetup>(settings, [](TFSetup &d) {
        d.EMatrix_DecimalNumberCount->setValue(2);
        d.BOK().click();
    }));
    EXPECT_EQ(window->Setup().DecimalNumberCount(), 2);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "2.50");

    // Restoring the defaults takes effect at once, and Cancel keeps them:
    // the grids show the restored decimals, as the settings hold them.
    dialogs->replies.push_back({TAnswer::Yes});
    EXPECT_TRUE(WithDialog<TFSetup>(settings, [](TFSetup &d) {
        d.PopupDefault_RestoreClick();
        d.BCancel().click();
    }));
    EXPECT_EQ(window->Setup().DecimalNumberCount(), 4);
    EXPECT_EQ(frame->Cells().Cell(0, 0), "2.5000");
}

TEST_F(SettingsAndExport, AdvancedExportWritesTheActiveGrid)
{
    QAction *exportCommand = window->Actions().popupTreeSaveIntoAdvanced.menu;
    EXPECT_FALSE(WithDialog<TFExportAdvanced>(exportCommand, [](TFExportAdvanced &d) {
        d.reject();
    })) << "no frame is active";

    window->Actions().newMatrix.menu->trigger();
    // With two matrices, the 1.5 put into the newer one shows which grid was exported.
    window->Actions().newMatrix.menu->trigger();
    TFrameModel *frame = window->BoxModel().Frames().back().get();
    frame->SetCellText(0, 0, "1.5");
    const std::string name = folder + "Matrix.txt";
    EXPECT_TRUE(WithDialog<TFExportAdvanced>(exportCommand, [&](TFExportAdvanced &d) {
        EXPECT_EQ(d.ListColumns().topLevelItemCount(), 3);
        d.SetFileName(name);
        d.BExport().click();
        // Exporting leaves the dialog open, so it needs closing separately.
        d.BCancel().click();
    }));
    QFile file(QString::fromStdString(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The entered cell keeps its text 1.5, while untouched cells are written with four decimals.
    EXPECT_EQ(file.readAll().toStdString(),
              "1.5;0.0000;0.0000\r\n0.0000;0.0000;0.0000\r\n0.0000;0.0000;0.0000\r\n");
    EXPECT_EQ(dialogs->shown, std::vector<std::string>{"Text export is successfully done."});
    dialogs->shown.clear();
    // Closing the dialog keeps the file for the next export.
    EXPECT_EQ(window->Setup().FileName(), name);
}

} // namespace
