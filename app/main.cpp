#include "core/helpers.h"
#include "core/messages.h"
#include "core/trace.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMessageBox>

// The core's diagnostic trace (the determinant's minor counter); off unless
// enabled with QT_LOGGING_RULES="quorvel.core.debug=true".
Q_LOGGING_CATEGORY(lcCore, "quorvel.core", QtWarningMsg)

int main(int argc, char *argv[])
{
    InitializeHelpers();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvel Calculator");

    SetMessageSink([](const std::string &text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                                 QString::fromStdString(text));
    });

    if (lcCore().isDebugEnabled())
        SetTraceSink([](const std::string &text) { qCDebug(lcCore, "%s", text.c_str()); });

    QMainWindow window;
    window.setWindowTitle("Quorvel Calculator");
    auto *label = new QLabel("Quorvel Calculator", &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.showMaximized();
    return app.exec();
}
