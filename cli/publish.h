#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The publisher's commands: "keygen KEYFILE" makes a signing key pair (the
// secret half into KEYFILE, readable by its owner alone, the public half
// printed), "sign-update FOLDER --key KEYFILE" writes the manifest and its
// signature into a version folder. Nothing when args name another command.
std::optional<int> RunPublisherCommand(const std::vector<std::string> &args, std::ostream &out,
                                       std::ostream &err);
