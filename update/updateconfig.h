#pragma once

// The update account and the key that signs updates, read at run time from
// update.xml beside the program. The password is data of that file: it is
// never compiled in, never written to a log and never shown.

#include "update/ftp.h"
#include "update/manifest.h"

#include <filesystem>
#include <string>

inline constexpr std::string_view UpdateConfigFileName = "update.xml";

struct TUpdateConfig {
    TUpdateAccount account;
    // The publisher's key unless the file names another (a test server's).
    TPublicKey publicKey{};
    // What is wrong with the file, for the user; empty when it is usable.
    std::string problem;
};

// The publisher's public key, built into the program.
TPublicKey PublisherPublicKey();

// Reads the file: <UpdateAccount> with <UpdateServerHost>, <UpdateUserName>,
// <UpdatePassword> and, optionally, <UpdateServerPort>, <UpdatePublicKey>
// (64 hex digits) and <RequireTls> (True or False, False when absent). A missing or unreadable
// file, or a bad value, gives a configuration without a host, which no connection accepts; reason
// says what was wrong.
TUpdateConfig ReadUpdateConfig(const std::filesystem::path &file, std::string &reason);
