#pragma once

// The update server's side of the web update: an FTP session over libcurl.
// Only ftp:// and explicit FTPS (used when the server offers it), passive
// mode, a connect timeout, an abort when a transfer stalls, and a cap on
// every file's size. The account's password goes to libcurl alone: it is
// never part of a URL, a message or a log.

#include "core/cancel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct TUpdateAccount {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
    // Seconds: connecting, and a transfer that moves less than a byte a
    // second for this long.
    long connectTimeout = 20;
    long stallTimeout = 30;
    // A server that does not take TLS is refused before the login is sent;
    // off, TLS is used where the server offers it and plain FTP otherwise.
    bool requireTls = false;
};

struct TFtpEntry {
    std::string name;
    bool folder = false;
};

// A transfer that failed after the connection was made; what() is libcurl's
// reason. A cancelled transfer throws TCancelled instead.
class TFtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's use of libcurl: set up once, with the agent name the server
// sees (the main window's title).
class TInternetSession {
public:
    explicit TInternetSession(std::string agent);
    ~TInternetSession();
    TInternetSession(const TInternetSession &) = delete;
    TInternetSession &operator=(const TInternetSession &) = delete;
    const std::string &Agent() const { return m_agent; }

private:
    std::string m_agent;
};

// One logged-in connection to the update server. Folder paths are relative
// to the account's home folder, "" being the home folder itself; every part
// of a path must have passed the name checks before it gets here.
class TFtpConnection {
public:
    ~TFtpConnection();
    TFtpConnection(const TFtpConnection &) = delete;
    TFtpConnection &operator=(const TFtpConnection &) = delete;

    // Logs in; nothing when the server cannot be reached or refuses the
    // account. reason says why, in libcurl's words.
    static std::unique_ptr<TFtpConnection> Open(const TInternetSession &session,
                                                const TUpdateAccount &account,
                                                std::string *reason = nullptr);

    // The folder's entries (names beginning with "." included); nothing
    // when the server has no such folder. The token, when given, is asked
    // while the listing comes, as for a file (TCancelled).
    std::optional<std::vector<TFtpEntry>> List(const std::string &folder,
                                               const TCancelToken *token = nullptr);

    // Reads a file in binary mode and gives it to sink in blocks of 1024
    // bytes (the last one shorter); the sink answers false to stop with an
    // error. More than maxSize bytes is an error. The token, when given, is
    // asked while the transfer runs.
    void Retrieve(const std::string &path, std::uint64_t maxSize,
                  const std::function<bool(const char *, std::size_t)> &sink,
                  const TCancelToken *token = nullptr);

private:
    TFtpConnection() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
