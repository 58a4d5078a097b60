#include "app/dialogs/programdialogs.h"
#include "app/mainwindow.h"
#include "app/projectcommands.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/trace.h"
#include "platform/dialogs.h"
#include "platform/popupaccess.h"
#include "platform/worker.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <string>
#include <string_view>

// The core's diagnostic trace (the determinant's minor counter); off unless
// enabled with QT_LOGGING_RULES="quorvel.core.debug=true".
Q_LOGGING_CATEGORY(lcCore, "quorvel.core", QtWarningMsg)

int main(int argc, char *argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("Quorvel Calculator %s\n", std::string(VersionText).c_str());
        return 0;
    }
    InitializeHelpers();
    QApplication app(argc, argv);
    // The desktop entry the window belongs to (its icon and name in a
    // Wayland session's task switcher).
    QGuiApplication::setDesktopFileName("com.quorvel.Calculator");

    SetDialogService(std::make_unique<TProgramDialogService>());
    // The grid's popup, the settings' "Default.." menu and the preview's
    // save menu, for screen readers.
    ListOpenPopupMenus({"TFMain", "TFSetup", "TFPrintPreview"});
    SetMessageSink([](const std::string &text) { Dialogs().Message(text); });
    if (lcCore().isDebugEnabled())
        SetTraceSink([](const std::string &text) { qCDebug(lcCore, "%s", text.c_str()); });

    // The thread of long computations, one for the program: made before the
    // main window and ended after it, while the application still exists.
    // Ending it cancels what a user left running and waits for it to stop.
    TWorker worker;

    // The program folder holds the settings file, the help and the updates.
    auto window =
        std::make_unique<TFMain>(QCoreApplication::applicationDirPath().toStdString() + "/");
    window->showMaximized();
    // A project named on the command line (a double-click in the file
    // manager, "Open with") opens as Open.. opens it, once the window shows.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        QMetaObject::invokeMethod(
            window.get(),
            [&window, path = QFileInfo(arguments.at(1)).absoluteFilePath().toStdString()] {
                window->ProjectCommands().OpenProject(path);
            },
            Qt::QueuedConnection);
    const int status = app.exec();
    window.reset(); // saves the settings
    return status;
}
