#pragma once

#include <functional>
#include <string>

// Diagnostic trace of the core (the determinant's minor counter). Off unless
// the program installs a sink, and then cheap to test: callers check
// TraceEnabled() before they build a text.
using TraceSink = std::function<void(const std::string &)>;
void SetTraceSink(TraceSink sink);
bool TraceEnabled();
void Trace(const std::string &text);
