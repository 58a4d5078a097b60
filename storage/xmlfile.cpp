#include "xmlfile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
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

bool ReadDocument(const fs::path &path, std::uintmax_t maxSize, pugi::xml_document &document,
                  std::string &reason)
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
    std::ifstream file(path, std::ios::binary);
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!file || !file.read(data.data(), static_cast<std::streamsize>(size))) {
        reason = "the file cannot be read";
        return false;
    }
    // A DOCTYPE is parsed into the tree so that it can be refused. Declarations,
    // comments and processing instructions are kept so that a caller can tell a
    // file without any content from one without a root element.
    const pugi::xml_parse_result result = document.load_buffer(
        data.data(), data.size(),
        pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single |
            pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi);
    // pugixml drops text outside the root element, so a file of plain text or
    // binary data parses as a document without any node: that is no XML, unlike
    // a file holding nothing but blanks.
    const bool onlyBlanks = std::all_of(data.begin(), data.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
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

bool WriteFileSafely(const fs::path &path, const std::string &data, std::string &error,
                     bool keepBackup)
{
    fs::path temporary = path;
    temporary += ".tmp";
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = ErrorText(errno);
        return false;
    }
    int failure = 0;
    errno = 0;
    if (std::fwrite(data.data(), 1, data.size(), file) != data.size() || std::fflush(file) != 0 ||
        fsync(fileno(file)) != 0)
        failure = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && failure == 0)
        failure = errno != 0 ? errno : EIO;
    std::error_code ignored;
    if (failure != 0) {
        fs::remove(temporary, ignored);
        error = ErrorText(failure);
        return false;
    }
    if (keepBackup && fs::exists(path, ignored)) {
        fs::path backup = path;
        backup += ".bak";
        std::error_code copyError;
        fs::copy_file(path, backup, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            fs::remove(temporary, ignored);
            error = "the previous file could not be kept as " + backup.string() + " (" +
                    copyError.message() + ")";
            return false;
        }
    }
    std::error_code renameError;
    fs::rename(temporary, path, renameError);
    if (renameError) {
        fs::remove(temporary, ignored);
        error = renameError.message();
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
