#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The command-line companion: args without the program name. Returns the
// exit status (0 done, 1 refused with a message, 2 usage error).
int RunCli(const std::vector<std::string> &args, std::istream &in, std::ostream &out,
           std::ostream &err);
