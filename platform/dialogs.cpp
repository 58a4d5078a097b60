/*
 * Keeps the program's single dialog service in a function-local static that the rest reaches
 * through Installed(). SetDialogService fills it, Dialogs lends it out by reference, and Tell
 * routes a notice to it by kind. A notice of kind None needs no service; the others throw when
 * none is installed.
 */
#include "platform/dialogs.h"

#include <filesystem>
#include <stdexcept>

namespace {
std::unique_ptr<TDialogService> &Installed()
{
    static std::unique_ptr<TDialogService> service;
    return service;
}
} // namespace

void Tell(const TNotice &notice)
{
    switch (notice.kind) {
    case TNotice::TKind::None:
        return;
    case TNotice::TKind::Message:
        Dialogs().Message(notice.text);
        return;
    case TNotice::TKind::Error:
        Dialogs().Error(notice.text);
        return;
    }
}

TDialogService &Dialogs()
{
    if (!Installed())
        throw std::logic_error("no dialog service installed");
    return *Installed();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service)
{
    // After the swap the parameter owns the old service, so returning it hands ownership to the
    // caller; the first call returns null.
    std::swap(Installed(), service);
    return service;
}

TFileDialogRequest PictureSaveRequest(const std::string &caption, const std::string &folder,
                                      const std::string &fallback, bool vector)
{
    TFileDialogRequest request;
    request.caption = caption;
    std::error_code error;
    // With an error_code a failed check counts as false instead of throwing, so such a folder also
    // gives way to fallback.
    request.folder = std::filesystem::is_directory(folder, error) ? folder : fallback;
    request.filter = vector ? "Scalable vector graphics *.svg (*.svg)" : "Pictures *.bmp (*.bmp)";
    request.defaultSuffix = vector ? "svg" : "bmp";
    return request;
}
