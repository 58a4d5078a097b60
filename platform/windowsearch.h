#pragma once

// Finding the programs that are still running: a top-level window by its
// title, and a process by the program file it runs.

#include <string>

// True when the X display (DISPLAY) shows a top-level window whose title
// (_NET_WM_NAME, else WM_NAME) is exactly title. Without a display nothing
// can be seen: false.
bool TopLevelWindowExists(const std::string &title);

// True when a process other than this one runs the program file (through
// /proc/<pid>/exe). Programs of other users may not be visible.
bool ProgramFileRunning(const std::string &programFile);
