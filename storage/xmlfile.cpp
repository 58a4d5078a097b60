#include "xmlfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace XmlFile {

namespace {

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

std::string SizeText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t MiB = 1024 * 1024;
    if (bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

void TFreeText::operator()(char *text) const
{
    pugi::get_memory_deallocation_function()(text);
}

namespace {

// Whether the parsed tree points into text (parsed in place) rather than into
// a converted copy of its own: pugixml converts a whole text or none of it,
// so the first node with a name or a value tells.
bool TreeUsesText(const pugi::xml_document &document, const char *text, std::size_t size)
{
    const auto inside = [&](const char *p) {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        const auto begin = reinterpret_cast<std::uintptr_t>(text);
        return address >= begin && address < begin + size;
    };
    for (pugi::xml_node node = document.first_child(); node;) {
        if (*node.name() != '\0')
            return inside(node.name());
        if (*node.value() != '\0')
            return inside(node.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return false;
}

// Reads and parses as ReadDocument says; the document keeps the text unless
// keptText takes it.
bool ReadDocumentText(const fs::path &path, std::uintmax_t maxSize, pugi::xml_document &document,
                      TText *keptText, std::string &reason, unsigned int extraOptions,
                      const TPrepareText &prepare)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        reason = error.message();
        return false;
    }
    if (size > maxSize) {
        reason = "the file is larger than " + SizeText(maxSize);
        return false;
    }
    // The document parses the text where it lies and keeps it (pugixml's
    // in-place parse): a file takes its size once plus its tree, never a
    // second copy of the text.
    const std::size_t length = static_cast<std::size_t>(size);
    char *data = static_cast<char *>(pugi::get_memory_allocation_function()(length + 1));
    if (data == nullptr) {
        reason = "the file does not fit into memory";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file || !file.read(data, static_cast<std::streamsize>(length))) {
        pugi::get_memory_deallocation_function()(data);
        reason = "the file cannot be read";
        return false;
    }
    // pugixml drops text outside the root element, so a file of plain text or
    // binary data parses as a document without any node: that is no XML, unlike
    // a file holding nothing but blanks. Seen before the parse changes the text.
    const bool onlyBlanks = std::all_of(data, data + length, [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
    // A DOCTYPE is parsed into the tree so that it can be refused. Declarations,
    // comments and processing instructions are kept so that a caller can tell a
    // file without any content from one without a root element.
    // Zero-terminated, as pugixml ends a text it copies itself.
    data[length] = '\0';
    if (prepare) {
        // A caller may refuse the text before it is parsed.
        try {
            prepare(data, length);
        } catch (...) {
            pugi::get_memory_deallocation_function()(data);
            throw;
        }
    }
    const unsigned int options = pugi::parse_default | pugi::parse_doctype |
                                 pugi::parse_ws_pcdata_single | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_pi | extraOptions;
    pugi::xml_parse_result result;
    if (keptText) {
        keptText->reset(data);
        result = document.load_buffer_inplace(data, length + 1, options);
        // Text in another encoding is mostly converted into a copy the
        // document owns, and the text read is then not needed. But Latin-1
        // of nothing but ASCII is parsed where it lies, like UTF-8: the text
        // stays for as long as the tree points into it.
        if (!TreeUsesText(document, data, length + 1))
            keptText->reset();
    } else {
        result = document.load_buffer_inplace_own(data, length + 1, options);
    }
    if (!result && (result.status != pugi::status_no_document_element ||
                    (!document.first_child() && !onlyBlanks))) {
        reason = std::string(result.description()) + " at byte " + std::to_string(result.offset);
        return false;
    }
    int roots = 0;
    for (const pugi::xml_node &node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            reason = "the file has a document type declaration";
            return false;
        }
        if (node.type() == pugi::node_element)
            ++roots;
    }
    // pugixml takes more than one root element; a well-formed document has one.
    if (roots > 1) {
        reason = "the file has more than one root element";
        return false;
    }
    return true;
}

} // namespace

bool ReadDocument(const fs::path &path, std::uintmax_t maxSize, pugi::xml_document &document,
                  std::string &reason, unsigned int extraOptions)
{
    return ReadDocumentText(path, maxSize, document, nullptr, reason, extraOptions, {});
}

bool ReadDocument(const fs::path &path, std::uintmax_t maxSize, pugi::xml_document &document,
                  TText &text, std::string &reason, unsigned int extraOptions,
                  const TPrepareText &prepare)
{
    return ReadDocumentText(path, maxSize, document, &text, reason, extraOptions, prepare);
}

namespace {

// The file a save replaces: path itself, or what its chain of symbolic links
// names, so that the links stay links.
fs::path ResolveLinks(const fs::path &path)
{
    fs::path target = path;
    std::error_code error;
    // As many links as the system itself follows.
    for (int links = 0; links < 40 && fs::is_symlink(target, error); ++links) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Temporary files of a save are named <name>.tmp.<process id>.<random>.
std::string TemporaryPrefix(const fs::path &target)
{
    return target.filename().string() + ".tmp.";
}

// Creates a new file beside target under a name no other save shares (the
// process id, then random letters; created exclusively) and locks it for as
// long as it is open. -1 with errno when no file could be created.
int CreateTemporary(const fs::path &target, fs::path &temporary)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(getpid())
                                                               << 32};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryPrefix(target) + std::to_string(getpid()) + '.';
        for (int i = 0; i < 8; ++i)
            name += Letters[random() % (sizeof Letters - 1)];
        temporary = target.parent_path() / name;
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Removes the temporary files that saves of target left behind when they were
// interrupted: those whose process is gone and which no one holds locked.
void RemoveStaleTemporaries(const fs::path &target)
{
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos ||
            !std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dot),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            dot > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
        close(fd);
    }
}

// Writes all of data to fd; 0, or the errno of the failure.
int WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Gives the new file the owner and permissions of the file it replaces (as far
// as the system lets this process), so a private file stays private.
void TakeOverAttributes(int fd, const struct stat &previous)
{
    if (fchown(fd, previous.st_uid, previous.st_gid) != 0) {
        // Only root may give a file away; the permissions still follow.
    }
    fchmod(fd, previous.st_mode & 07777);
}

// Writes the text that produce hands over into a new temporary file beside
// target, complete and on the disk. With previous, the new file takes over
// its owner and permissions. 0, or the errno of the failure; nothing is then
// left behind, nor when produce throws.
int WriteTemporary(const fs::path &target, const std::function<void(const TWriteChunk &)> &produce,
                   const struct stat *previous, fs::path &temporary)
{
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    if (previous != nullptr)
        TakeOverAttributes(fd, *previous);
    int failure = 0;
    try {
        // After the first failure the rest of the text is not written.
        produce([&](const char *data, std::size_t size) {
            if (failure == 0)
                failure = WriteAll(fd, data, size);
        });
    } catch (...) {
        close(fd);
        unlink(temporary.c_str());
        throw;
    }
    if (failure == 0 && fsync(fd) != 0)
        failure = errno;
    if (close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        unlink(temporary.c_str());
    return failure;
}

int WriteTemporary(const fs::path &target, const char *data, std::size_t size,
                   const struct stat *previous, fs::path &temporary)
{
    return WriteTemporary(
        target, [&](const TWriteChunk &chunk) { chunk(data, size); }, previous, temporary);
}

// Renames the complete temporary file over target; 0, or the errno of the
// failure, when the temporary file is removed and target untouched.
int Replace(const fs::path &temporary, const fs::path &target)
{
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        unlink(temporary.c_str());
        return failure;
    }
    // The rename itself reaches the disk with the folder.
    const fs::path folder = target.parent_path();
    const int folderFd =
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return 0;
}

// Reads the whole file; 0, or the errno of the failure.
int ReadAll(const fs::path &path, std::string &data)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    data.clear();
    char buffer[65536];
    int failure = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = errno;
        if (got <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return failure;
}

} // namespace

bool WriteFileSafely(const fs::path &path, const std::string &data, std::string &error,
                     bool keepBackup)
{
    return WriteFileSafely(
        path, [&](const TWriteChunk &chunk) { chunk(data.data(), data.size()); }, error,
        keepBackup);
}

bool WriteFileSafely(const fs::path &path, const std::function<void(const TWriteChunk &)> &produce,
                     std::string &error, bool keepBackup)
{
    const fs::path target = ResolveLinks(path);
    RemoveStaleTemporaries(target);
    struct stat previous {};
    const bool exists = stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode);

    fs::path temporary;
    int failure = WriteTemporary(target, produce, exists ? &previous : nullptr, temporary);
    if (failure != 0) {
        error = ErrorText(failure);
        return false;
    }
    // The backup is a copy of the previous file made under a temporary name and
    // renamed into place: until the new backup is complete, the old one stays.
    if (keepBackup && exists) {
        fs::path backup = path;
        backup += ".bak";
        const fs::path backupTarget = ResolveLinks(backup);
        RemoveStaleTemporaries(backupTarget);
        std::string old;
        fs::path backupTemporary;
        failure = ReadAll(target, old);
        if (failure == 0)
            failure =
                WriteTemporary(backupTarget, old.data(), old.size(), &previous, backupTemporary);
        if (failure == 0)
            failure = Replace(backupTemporary, backupTarget);
        if (failure != 0) {
            unlink(temporary.c_str());
            error = "the previous file could not be kept as " + backup.string() + " (" +
                    ErrorText(failure) + ")";
            return false;
        }
    }
    failure = Replace(temporary, target);
    if (failure != 0) {
        error = ErrorText(failure);
        return false;
    }
    return true;
}

void RemoveStaleSaveFiles(const fs::path &path)
{
    RemoveStaleTemporaries(ResolveLinks(path));
}

fs::path SaveTarget(const fs::path &path)
{
    return ResolveLinks(path);
}

bool TakeWrittenFile(const fs::path &written, const fs::path &path, std::string &error)
{
    const fs::path target = ResolveLinks(path);
    struct stat previous {};
    const bool exists = stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode);
    int failure = 0;
    const int fd = open(written.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        failure = errno;
    } else {
        if (exists) {
            TakeOverAttributes(fd, previous);
        } else {
            // A new file gets the permissions any new file of the user gets,
            // whatever its writer chose (a temporary file is private).
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd, 0666 & ~mask);
        }
        if (fsync(fd) != 0)
            failure = errno;
        if (close(fd) != 0 && failure == 0)
            failure = errno;
    }
    if (failure == 0)
        failure = Replace(written, target);
    else
        unlink(written.c_str());
    if (failure != 0) {
        error = ErrorText(failure);
        return false;
    }
    return true;
}

std::string CreatedText()
{
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const auto seconds = floor<std::chrono::seconds>(now);
    const auto millis = duration_cast<milliseconds>(now - seconds).count();
    const std::time_t time = system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                               local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(millis));
    const long offset = local.tm_gmtoff / 60;
    if (offset == 0) {
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "Z");
    } else {
        const long magnitude = offset < 0 ? -offset : offset;
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                      "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    }
    return text;
}

} // namespace XmlFile
