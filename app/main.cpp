#include "core/helpers.h"
#include "core/messages.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    InitializeHelpers();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvel Calculator");

    SetMessageSink([](const std::string &text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                                 QString::fromStdString(text));
    });

    QMainWindow window;
    window.setWindowTitle("Quorvel Calculator");
    auto *label = new QLabel("Quorvel Calculator", &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.showMaximized();
    return app.exec();
}
