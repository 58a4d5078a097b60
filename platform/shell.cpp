/*
 * Decides whether a name is a program to start or something to open, and hands the result as a
 * TShellLaunch to a replaceable launcher. ShellOpen() does the deciding and DesktopLaunch(), the
 * launcher in place at first, does the work through Qt. Deleting a folder is separate and uses the
 * standard file system library.
 */
#include "platform/shell.h"

#include "core/generalhelpers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace {

bool DesktopLaunch(const TShellLaunch &launch)
{
    const QString target = QString::fromStdString(launch.target);
    if (launch.kind == TShellLaunch::TKind::OpenUrl)
        return QDesktopServices::openUrl(QUrl(target));
    QStringList arguments;
    for (const std::string &argument : launch.arguments)
        arguments << QString::fromStdString(argument);
    // A detached program keeps running after this one ends; true means that it started, not that
    // it succeeded.
    return QProcess::startDetached(target, arguments);
}

TShellLauncher &Launcher()
{
    static TShellLauncher launcher = DesktopLaunch;
    return launcher;
}

} // namespace

TShellLauncher SetShellLauncher(TShellLauncher launcher)
{
    if (!launcher)
        launcher = DesktopLaunch;
    // The swap leaves the former launcher in the parameter, ready to be returned.
    std::swap(Launcher(), launcher);
    return launcher;
}

bool ShellOpen(const std::string &file, const std::string &parameters)
{
    const QString target = QString::fromStdString(file);
    const QFileInfo info(target);
    TShellLaunch launch;
    // Folders usually carry the execute permission too, so isFile() is needed to have them opened
    // rather than started.
    if (info.isFile() && info.isExecutable()) {
        launch.kind = TShellLaunch::TKind::StartProgram;
        launch.target = info.absoluteFilePath().toStdString();
        // Double quotes keep blanks together: -o "my file.txt" gives the two arguments -o and my
        // file.txt.
        for (const QString &argument : QProcess::splitCommand(QString::fromStdString(parameters)))
            launch.arguments.push_back(argument.toStdString());
        return Launcher()(launch);
    }
    const QUrl url =
        info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(target);
    if (!url.isValid())
        return false;
    // The kind keeps its default, OpenUrl.
    launch.target = url.toString(QUrl::FullyEncoded).toStdString();
    return Launcher()(launch);
}

bool DeleteFolder(std::string path)
{
    RemoveSuffix(path, "/");
    // An empty path would name the working folder, or the root once the
    // separator is gone: never delete either.
    if (path.empty())
        return false;
    std::error_code error;
    // A folder that is not there cannot be deleted: false, like any other failure.
    if (!std::filesystem::exists(
            std::filesystem::symlink_status(std::filesystem::path(path), error)))
        return false;
    // Symbolic links are not followed: a link is removed and what it points to stays.
    std::filesystem::remove_all(std::filesystem::path(path), error);
    return !error;
}
