#include "app/dialogs/programdialogs.h"
#include "app/longrun.h"
#include "app/mainwindow.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/trace.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

// The core's diagnostic trace (the determinant's minor counter); off unless
// enabled with QT_LOGGING_RULES="quorvel.core.debug=true".
Q_LOGGING_CATEGORY(lcCore, "quorvel.core", QtWarningMsg)

int main(int argc, char *argv[])
{
    InitializeHelpers();
    QApplication app(argc, argv);

    SetDialogService(std::make_unique<TProgramDialogService>());
    SetMessageSink([](const std::string &text) { Dialogs().Message(text); });
    if (lcCore().isDebugEnabled())
        SetTraceSink([](const std::string &text) { qCDebug(lcCore, "%s", text.c_str()); });

    // The program folder holds the settings file, the help and the updates.
    auto window =
        std::make_unique<TFMain>(QCoreApplication::applicationDirPath().toStdString() + "/");
    window->showMaximized();
    const int status = app.exec();
    window.reset(); // saves the settings
    // A computation the user cancelled may still run; it must not keep the
    // program alive after its window is gone.
    if (BackgroundWork() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
