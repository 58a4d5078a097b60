// kestrup, the update manager: installs the version that the calculator
// downloaded into its staging folder, then starts the calculator again.

#include "tools/kestrup/updatemanager.h"
#include "tools/kestrup/updatewindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // One argument holding quotes is a whole command line, as a shell
    // without word splitting hands it over.
    if (arguments.size() == 1 && arguments[0].find('"') != std::string::npos)
        arguments = SplitCommandLine(arguments[0]);

    TFUpdateManager window;
    TUpdateManager manager(window);
    if (!manager.Start(arguments))
        return 0;
    window.SetManager(&manager);
    QObject::connect(&window, &TFUpdateManager::finished, &app, [] { QCoreApplication::exit(0); });
    window.show();
    return app.exec();
}
