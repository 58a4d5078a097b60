/*
 * Talks to the update server over FTP through libcurl: it logs in, lists folders and retrieves
 * files. Open proves the login with a listing, and the connection it returns keeps one curl handle
 * that List and Retrieve share. Each request sets the handle up afresh with Reset and runs through
 * Perform, during which Write limits and cuts the incoming data and Progress polls for a cancel.
 * The state of the running transfer lives beside the handle, so a connection serves one request at
 * a time.
 */
#include "update/ftp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr std::size_t BlockSize = 1024;
// A folder listing larger than this is no update server's.
constexpr std::uint64_t MaxListingSize()
{
    return 4 * 1024 * 1024;
}

// libcurl wants its global set-up done before any handle is used. call_once makes sessions created
// at the same time on several threads wait for the one set-up.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Escapes each part of a path for the URL; "/" stays between the parts.
std::string EscapePath(CURL *curl, const std::string &path)
{
    std::string escaped;
    std::size_t start = 0;
    // Turns "7/a b.txt" into "7/a%20b.txt". Escaping the whole path at once would also turn the
    // slashes into %2F, and the server would get one odd name instead of folders. The last part
    // ends at path.size(), which puts start beyond the size and ends the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            char *text = curl_easy_escape(curl, part.data(), static_cast<int>(part.size()));
            if (text == nullptr)
                throw std::bad_alloc();
            escaped += text;
            curl_free(text);
        }
        if (end < path.size())
            escaped += '/';
        start = end + 1;
    }
    return escaped;
}

// A line of a LIST answer in the usual Unix form: type and rights first, the
// name after eight fields. Names with leading blanks are not supported.
std::optional<TFtpEntry> ParseListLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Also drops lines that are no entries, such as the "total 12" many servers send first.
    if (line.empty() || (line[0] != 'd' && line[0] != '-' && line[0] != 'l'))
        return std::nullopt;
    std::size_t at = 0;
    // Skips rights, links, owner, group, size, month, day and time or year. In "-rw-r--r-- 1 ftp
    // ftp 5120 Jan 02 10:30 a b.txt" the name is "a b.txt", its inner blank kept. A line with
    // fewer fields is skipped.
    for (int field = 0; field < 8; ++field) {
        at = line.find_first_not_of(' ', at);
        at = at == std::string::npos ? at : line.find(' ', at);
        if (at == std::string::npos)
            return std::nullopt;
    }
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos)
        return std::nullopt;
    TFtpEntry entry;
    entry.name = line.substr(at);
    entry.folder = line[0] == 'd';
    if (line[0] == 'l') // a link's target is no file of ours: skipped as a folder
        entry.folder = true;
    return entry;
}

// A line of an MLSD answer: "fact=value;fact=value; name".
std::optional<TFtpEntry> ParseMlsdLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The first blank ends the facts, so later blanks belong to the name: "Type=file;Size=12; a
    // b.txt" gives "a b.txt". Only the facts are lowered for the comparison; the name keeps its
    // case.
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    std::string facts = line.substr(0, blank);
    std::transform(facts.begin(), facts.end(), facts.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    TFtpEntry entry;
    entry.name = line.substr(blank + 1);
    if (facts.find("type=file;") != std::string::npos)
        entry.folder = false;
    else if (facts.find("type=dir;") != std::string::npos)
        entry.folder = true;
    else
        return std::nullopt; // cdir, pdir, links and the like are none of ours
    return entry;
}

} // namespace

// Open takes a session, so the global set-up has happened before the first handle is made.
TInternetSession::TInternetSession(std::string agent) : m_agent(std::move(agent))
{
    GlobalInit();
}

TInternetSession::~TInternetSession() = default;

// Owns the curl handle and what its callbacks work on. libcurl keeps raw pointers to this object
// and to its error buffer, so it must stay at one address while the handle lives; handing over the
// unique_ptr that holds it does not move it.
struct TFtpConnection::Impl {
    CURL *curl = nullptr;
    std::string base; // ftp://host:port/
    std::string agent;
    TUpdateAccount account;
    char error[CURL_ERROR_SIZE] = {};

    // The transfer in progress.
    const std::function<bool(const char *, std::size_t)> *sink = nullptr;
    // Like sink, this points to an object of the caller and is set only while Perform runs.
    const TCancelToken *token = nullptr;
    std::uint64_t maxSize = 0;
    std::uint64_t received = 0;
    std::string block;
    bool tooLarge = false;
    bool sinkRefused = false;

    ~Impl()
    {
        if (curl != nullptr)
            curl_easy_cleanup(curl);
    }

    // libcurl takes any result other than the number of bytes offered as an error and ends the
    // transfer, which is how the size limit and a refusing sink stop it.
    static std::size_t Write(char *data, std::size_t size, std::size_t count, void *user)
    {
        auto *self = static_cast<Impl *>(user);
        const std::size_t bytes = size * count;
        // Counted before delivery, so the sink never gets a byte from a chunk that crosses the
        // limit. Exactly maxSize bytes are still accepted.
        self->received += bytes;
        if (self->received > self->maxSize) {
            self->tooLarge = true;
            return 0;
        }
        // Blocks of 1024 bytes whatever the network delivers at a time.
        std::size_t at = 0;
        // A chunk of 3000 bytes arriving at an empty block gives two full blocks of 1024 and
        // leaves 952 waiting for the next chunk or the final Flush.
        while (at < bytes) {
            const std::size_t take = std::min(BlockSize - self->block.size(), bytes - at);
            self->block.append(data + at, take);
            at += take;
            if (self->block.size() == BlockSize && !self->Flush())
                return 0;
        }
        return bytes;
    }

    bool Flush()
    {
        if (block.empty())
            return true;
        // Without a sink, as in Open's login, the data is dropped but still counts against the
        // limit.
        if (sink != nullptr && !(*sink)(block.data(), block.size())) {
            sinkRefused = true;
            return false;
        }
        block.clear();
        return true;
    }

    // A result of 1 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. It is called
    // while no data arrives too, so a cancel also reaches a silent server.
    static int Progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto *self = static_cast<Impl *>(user);
        // The run's own token, or the token of the thread's long work.
        return (self->token != nullptr && self->token->Cancelled()) || CancelRequested() ? 1 : 0;
    }

    void Reset()
    {
        // Drops the options of the previous request, such as a custom command or a size limit,
        // which would otherwise apply to the next. Open connections survive, so the login can be
        // reused.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,ftps");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Explicit FTPS when the server offers it, plain FTP otherwise, unless
        // the account asks for TLS: then no password goes out in clear.
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         static_cast<long>(account.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        // Passive mode: no CURLOPT_FTPPORT.
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
        // Transfers may run off the main thread, where libcurl's signal-based timeouts must not be
        // used.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, account.connectTimeout);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, account.stallTimeout);
        // Gives up when less than one byte per second arrives over stallTimeout seconds; a slow
        // transfer that still moves goes on.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, account.stallTimeout);
        curl_easy_setopt(curl, CURLOPT_USERNAME, account.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // libcurl calls the progress function only when this is 0; without it no cancel would be
        // noticed.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        error[0] = '\0';
    }

    std::string Reason(CURLcode code) const
    {
        return error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(code));
    }

    // Runs one request that delivers into sink. The result code.
    CURLcode Perform(const std::string &url, std::uint64_t limit,
                     const std::function<bool(const char *, std::size_t)> *into,
                     const TCancelToken *cancel)
    {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        sink = into;
        token = cancel;
        maxSize = limit;
        received = 0;
        block.clear();
        tooLarge = false;
        sinkRefused = false;
        CURLcode code = curl_easy_perform(curl);
        // Delivers the last, shorter block, without which a file would lose its tail. libcurl has
        // already finished by now, so a sink that refuses here has to be turned into an error code
        // by hand.
        if (code == CURLE_OK && !Flush())
            code = CURLE_WRITE_ERROR;
        sink = nullptr;
        token = nullptr;
        return code;
    }
};

TFtpConnection::~TFtpConnection() = default;

std::unique_ptr<TFtpConnection> TFtpConnection::Open(const TInternetSession &session,
                                                     const TUpdateAccount &account,
                                                     std::string *reason)
{
    std::unique_ptr<TFtpConnection> connection(new TFtpConnection());
    auto impl = std::make_unique<Impl>();
    impl->curl = curl_easy_init();
    if (impl->curl == nullptr || account.host.empty()) {
        if (reason != nullptr)
            *reason = account.host.empty() ? "no update server configured" : "libcurl failed";
        return nullptr;
    }
    // Stored before the first Reset, which reads the login, the timeouts and the TLS choice from
    // this copy for every request.
    impl->account = account;
    impl->agent = session.Agent();
    // A literal IPv6 address goes in brackets.
    const std::string host =
        account.host.find(':') != std::string::npos ? "[" + account.host + "]" : account.host;
    impl->base = "ftp://" + host + ":" + std::to_string(account.port) + "/";
    // Logging in: the home folder's listing, thrown away.
    impl->Reset();
    // Names alone are enough to prove the login. The next Reset takes the option away again, so
    // List gets full lines.
    curl_easy_setopt(impl->curl, CURLOPT_DIRLISTONLY, 1L);
    const CURLcode code = impl->Perform(impl->base, MaxListingSize(), nullptr, nullptr);
    if (code != CURLE_OK) {
        if (reason != nullptr)
            *reason = impl->Reason(code);
        return nullptr;
    }
    connection->m_impl = std::move(impl);
    return connection;
}

// Nothing means the server would not enter the folder, while an empty vector means a folder
// without usable entries. Cancels and other failures are thrown.
std::optional<std::vector<TFtpEntry>> TFtpConnection::List(const std::string &folder,
                                                           const TCancelToken *token)
{
    Impl &impl = *m_impl;
    std::string text;
    const std::function<bool(const char *, std::size_t)> collect = [&text](const char *data,
                                                                           std::size_t size) {
        text.append(data, size);
        return true;
    };
    // The slash at the end makes libcurl list the folder instead of fetching a file of that name.
    // An empty folder name lists the home folder.
    const std::string url =
        impl.base + (folder.empty() ? std::string() : EscapePath(impl.curl, folder) + "/");
    // MLSD says plainly what is a folder; servers without it answer LIST.
    for (const bool mlsd : {true, false}) {
        impl.Reset();
        if (mlsd)
            curl_easy_setopt(impl.curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        // Removes what a failed MLSD attempt may have delivered, so it does not mix with the LIST
        // answer.
        text.clear();
        const CURLcode code = impl.Perform(url, MaxListingSize(), &collect, token);
        if (code == CURLE_ABORTED_BY_CALLBACK &&
            (CancelRequested() || (token != nullptr && token->Cancelled())))
            throw TCancelled();
        // The server refused to change into the folder: it has none of that name.
        if (code == CURLE_REMOTE_ACCESS_DENIED)
            return std::nullopt;
        // After MLSD this moves on to LIST; after LIST it ends the loop and reaches the throw
        // below. An odd reply is forgiven only for MLSD, as some servers answer unknown commands
        // that way.
        if (code == CURLE_FTP_COULDNT_RETR_FILE || code == CURLE_QUOTE_ERROR ||
            (mlsd && code == CURLE_FTP_WEIRD_SERVER_REPLY))
            continue; // no MLSD here
        if (code != CURLE_OK)
            throw TFtpError(impl.Reason(code));
        std::vector<TFtpEntry> entries;
        std::size_t start = 0;
        while (start < text.size()) {
            // Taking the smaller value turns "no newline found" into the end of the text, so a
            // last line without a newline is still read.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const auto entry = mlsd ? ParseMlsdLine(text.substr(start, end - start))
                                    : ParseListLine(text.substr(start, end - start));
            if (entry)
                entries.push_back(*entry);
            start = end + 1;
        }
        return entries;
    }
    throw TFtpError("the server lists no folders");
}

void TFtpConnection::Retrieve(const std::string &path, std::uint64_t maxSize,
                              const std::function<bool(const char *, std::size_t)> &sink,
                              const TCancelToken *token)
{
    Impl &impl = *m_impl;
    impl.Reset();
    curl_easy_setopt(impl.curl, CURLOPT_TRANSFERTEXT, 0L);
    // Lets libcurl refuse at once when the server announces a larger size. Servers need not
    // announce one, and libcurl reads 0 as no limit, so the count in Write is what holds in every
    // case.
    curl_easy_setopt(impl.curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxSize));
    const CURLcode code =
        impl.Perform(impl.base + EscapePath(impl.curl, path), maxSize, &sink, token);
    if (code == CURLE_OK)
        return;
    if (token != nullptr && token->Cancelled())
        throw TCancelled();
    if (impl.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw TFtpError("file larger than expected: " + path);
    // A refusing sink also ends here, with libcurl's general text for a write error, so a caller
    // that knows the real cause must keep it, as DownloadFolder does.
    throw TFtpError(impl.Reason(code));
}
