#pragma once

#include <functional>
#include <string>
#include <vector>

// Opens a file, web address or mail address with the desktop's default
// handler, or starts a program with the given parameter text (arguments in
// double quotes where they hold blanks). True when the request was accepted.
bool ShellOpen(const std::string &file, const std::string &parameters = std::string());

// What ShellOpen hands to the desktop: a program to start detached with its
// arguments, or an address (a file:// URL for an existing file) to open.
struct TShellLaunch {
    enum class TKind { StartProgram, OpenUrl };
    TKind kind = TKind::OpenUrl;
    std::string target; // the program's absolute path, or the URL
    std::vector<std::string> arguments;
};

// Carries a launch out; true when the desktop accepted it.
using TShellLauncher = std::function<bool(const TShellLaunch &)>;
// Installs the launcher ShellOpen uses and returns the one it replaces; an
// empty one restores the desktop's. Tests record launches instead of
// opening anything.
TShellLauncher SetShellLauncher(TShellLauncher launcher);

// Deletes a folder with everything below it, silently. A trailing separator
// is ignored. False when the folder does not exist or anything could not be
// deleted.
bool DeleteFolder(std::string path);
