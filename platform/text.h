#pragma once

#include <string>

// A text in lower case, every letter Unicode knows: how the window title and
// the questions show a path. Only for showing: a path used to find or store a
// file keeps its case.
std::string LowerCase(const std::string &text);
