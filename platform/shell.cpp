#include "platform/shell.h"

#include "core/helpers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <filesystem>
#include <system_error>

bool ShellOpen(const std::string &file, const std::string &parameters)
{
    const QString target = QString::fromStdString(file);
    const QFileInfo info(target);
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(),
                                       QProcess::splitCommand(QString::fromStdString(parameters)));
    const QUrl url =
        info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool DeleteFolder(std::string path)
{
    RemoveSuffix(path, "/");
    // An empty path would name the working folder, or the root once the
    // separator is gone: never delete either.
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(path), error);
    return !error;
}
