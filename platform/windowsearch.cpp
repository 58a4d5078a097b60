/*
 * Answers whether another program is running, either by a window title on the X display or by the
 * program file behind a process. The window search walks from the root's children down through
 * Search(), comparing titles read by WindowTitle(), with a forgiving X error handler in place
 * meanwhile. The process search compares the exe links under /proc with the resolved path of the
 * file. Both give false when they cannot look.
 */
#include "platform/windowsearch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lets the unique_ptr close the connection on every way out of the search.
struct DisplayCloser {
    void operator()(Display *display) const { XCloseDisplay(display); }
};

// Xlib's default handler ends the program on an error such as BadWindow, so this one must be
// installed while windows of other programs are read.
int IgnoreErrors(Display *, XErrorEvent *)
{
    // A window that went away while we looked at it.
    return 0;
}

std::string Utf8Property(Display *display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::string text;
    // The length counts 32-bit units, so at most 1024 * 4 = 4096 bytes are read and a longer title
    // is cut. A property of another type than asked for brings no data and so an empty text.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Format 8 means the data is a row of bytes, and count is then their number.
        if (format == 8)
            text.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return text;
}

std::string WindowTitle(Display *display, Window window, Atom netWmName, Atom utf8)
{
    std::string title = Utf8Property(display, window, netWmName, utf8);
    if (!title.empty())
        return title;
    // The older property may come in more than one text encoding, hence any type; its bytes are
    // compared unconverted.
    return Utf8Property(display, window, XA_WM_NAME, AnyPropertyType);
}

// The window or one of its children (a window manager's frame holds the
// program's window) carries the title.
bool Search(Display *display, Window window, const std::string &title, Atom netWmName, Atom utf8,
            int depth)
{
    if (WindowTitle(display, window, netWmName, utf8) == title)
        return true;
    // The caller starts with 2, which covers the top-level window, its children and its
    // grandchildren.
    if (depth == 0)
        return false;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Hidden windows are passed over with all their children; a window that has vanished gives
        // 0 here and is skipped as well.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            found = Search(display, children[i], title, netWmName, utf8, depth - 1);
    }
    // Xlib allocates the list of children, and the caller has to free it.
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

bool TopLevelWindowExists(const std::string &title)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    // The handler applies to the whole process, so the former one is kept and put back at the end.
    auto *previous = XSetErrorHandler(IgnoreErrors);
    const Atom netWmName = XInternAtom(display.get(), "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display.get(), "UTF8_STRING", False);
    const Window root = DefaultRootWindow(display.get());
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display.get(), root, &rootReturn, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display.get(), children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = Search(display.get(), children[i], title, netWmName, utf8, 2);
        }
        if (children != nullptr)
            XFree(children);
    }
    // Waits until the server has handled all requests, so that late errors still reach
    // IgnoreErrors.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return found;
}

bool ProgramFileRunning(const std::string &programFile)
{
    std::error_code error;
    // The exe links hold resolved paths, so symbolic links and dots in the wanted path are
    // resolved before comparing.
    const fs::path wanted = fs::weakly_canonical(programFile, error);
    if (error)
        return false;
    const std::string self = std::to_string(getpid());
    // If /proc cannot be opened, the iterator is at its end at once and the answer is false.
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        // Processes are the entries named by digits alone: "1234" is looked at, "meminfo" is not.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        std::error_code linkError;
        std::string target = fs::read_symlink(entry.path() / "exe", linkError).string();
        // The link cannot be read for some processes, such as kernel threads or those of other
        // users.
        if (linkError)
            continue;
        // A program file replaced while it runs is shown as deleted.
        const std::string deleted = " (deleted)";
        // "/opt/tool (deleted)" is compared as "/opt/tool".
        if (target.size() > deleted.size() &&
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        if (target == wanted.string())
            return true;
    }
    return false;
}
