#include "platform/dialogs.h"

#include <stdexcept>

namespace {
std::unique_ptr<TDialogService> &Installed()
{
    static std::unique_ptr<TDialogService> service;
    return service;
}
} // namespace

TDialogService &Dialogs()
{
    if (!Installed())
        throw std::logic_error("no dialog service installed");
    return *Installed();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service)
{
    std::swap(Installed(), service);
    return service;
}
