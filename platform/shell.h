#pragma once

#include <string>

// Opens a file, web address or mail address with the desktop's default
// handler, or starts a program with the given parameter text (arguments in
// double quotes where they hold blanks). True when the request was accepted.
bool ShellOpen(const std::string &file, const std::string &parameters = std::string());

// Deletes a folder with everything below it, silently. A trailing separator
// is ignored. False when anything could not be deleted.
bool DeleteFolder(std::string path);
