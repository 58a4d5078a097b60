#pragma once

// A real FTP server (pyftpdlib) on 127.0.0.1 at a free port, serving a
// temporary home folder, and the signing key of the tests' own publisher.
// The server is killed when the fixture ends.

#include "cli/publish.h"
#include "update/manifest.h"
#include "update/updateconfig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

inline constexpr const char *TestUser = "tester";
inline constexpr const char *TestPassword = "brolsenty";

inline fs::path MakeTempFolder(const std::string &name)
{
    std::string pattern = (fs::temp_directory_path() / ("quorvel-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary folder");
    return pattern;
}

inline void WriteFile(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TFtpServer {
public:
    // Serves home; with dropAfter > 0 the server dies after sending that
    // many bytes of a file; with rate > 0 it sends that many bytes a second.
    explicit TFtpServer(const fs::path &home, long dropAfter = 0, long rate = 0)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("no pipe");
        const std::string script = std::string(QUORVEL_TEST_SOURCE_DIR) + "/ftp_server.py";
        const std::string homeText = home.string();
        const std::string drop = std::to_string(dropAfter);
        const std::string speed = std::to_string(rate);
        m_pid = fork();
        if (m_pid == 0) {
            // The server never outlives a test program that died.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(pipeEnds[1], STDOUT_FILENO);
            // The server's log of every command stays out of the test output.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0)
                dup2(quiet, STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            // The distribution's Python, where its pyftpdlib lives.
            execl("/usr/bin/python3", "python3", script.c_str(), homeText.c_str(), TestUser,
                  TestPassword, drop.c_str(), speed.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        FILE *out = fdopen(pipeEnds[0], "r");
        if (out == nullptr || fscanf(out, "%d", &m_port) != 1)
            m_port = 0;
        if (out != nullptr)
            fclose(out);
        if (m_port == 0)
            throw std::runtime_error("the FTP server did not start");
    }
    ~TFtpServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    TFtpServer(const TFtpServer &) = delete;
    TFtpServer &operator=(const TFtpServer &) = delete;

    int Port() const { return m_port; }
    TUpdateAccount Account() const
    {
        TUpdateAccount account;
        account.host = "127.0.0.1";
        account.port = m_port;
        account.user = TestUser;
        account.password = TestPassword;
        account.connectTimeout = 5;
        account.stallTimeout = 5;
        return account;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

// The tests' own publisher: a key pair made with quorvel_cli keygen, and
// version folders signed with quorvel_cli sign-update.
class TTestPublisher {
public:
    explicit TTestPublisher(const fs::path &folder) : m_keyFile(folder / "publisher.key")
    {
        std::ostringstream out;
        std::ostringstream err;
        const auto status = RunPublisherCommand({"keygen", m_keyFile.string()}, out, err);
        if (!status || *status != 0 || !FromHex(out.str().substr(0, 64), m_key.data(), 32))
            throw std::runtime_error("keygen failed: " + err.str());
    }
    const TPublicKey &Key() const { return m_key; }
    std::string KeyHex() const { return ToHex(m_key.data(), m_key.size()); }
    const fs::path &KeyFile() const { return m_keyFile; }

    void Sign(const fs::path &version) const
    {
        std::ostringstream out;
        std::ostringstream err;
        const auto status = RunPublisherCommand(
            {"sign-update", version.string(), "--key", m_keyFile.string()}, out, err);
        if (!status || *status != 0)
            throw std::runtime_error("sign-update failed: " + err.str());
    }

private:
    fs::path m_keyFile;
    TPublicKey m_key{};
};

// update.xml pointing at a test server with the test publisher's key.
inline void WriteUpdateConfig(const fs::path &programFolder, int port, const std::string &keyHex)
{
    WriteFile(programFolder / "update.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateAccount>\n"
              "  <UpdateServerHost>127.0.0.1</UpdateServerHost>\n"
              "  <UpdateServerPort>" +
                  std::to_string(port) +
                  "</UpdateServerPort>\n"
                  "  <UpdateUserName>" +
                  TestUser + "</UpdateUserName>\n  <UpdatePassword>" + TestPassword +
                  "</UpdatePassword>\n  <UpdatePublicKey>" + keyHex +
                  "</UpdatePublicKey>\n</UpdateAccount>\n");
}
