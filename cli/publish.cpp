/*
 * Makes signing keys, signs version folders and rehearses an update, each as one command that ends
 * in an exit status. The entry point returns nothing for a first argument it does not know;
 * otherwise it checks the arguments, does the work and writes a result line to out or an
 * explanation to err. For signing, the secret key is read only after the folder, key file and
 * version are settled. The manifest is then built, turned into text, signed as that text and
 * stored beside its signature.
 */
#include "cli/publish.h"

#include "update/download.h"
#include "update/manifest.h"
#include "update/updateconfig.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *PublisherUsage = "usage: quorvel_cli keygen KEYFILE\n"
                                       "       quorvel_cli sign-update FOLDER --key KEYFILE "
                                       "[--version N]\n"
                                       "       quorvel_cli check-update CONFIG [--version N]\n";

// Writes the secret key in hex into a new file that only its owner may read;
// an existing file is never overwritten.
bool WriteSecretKey(const std::string &file, const TSecretKey &key, std::string &reason)
{
    // O_EXCL makes the existence check and the creation one step, so a second keygen on the same
    // name fails here instead of replacing a key. Mode 0600 applies from the moment the file
    // exists; a later chmod would leave a gap.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = file + ": " + std::strerror(errno);
        return false;
    }
    std::string text = ToHex(key.data(), key.size()) + "\n";
    // A short write counts as a failure, since part of a key is no key. The result is kept rather
    // than acted on at once, so that the descriptor is closed and the text wiped on both paths.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    sodium_memzero(text.data(), text.size());
    if (!written || !closed) {
        reason = file + ": cannot be written";
        return false;
    }
    return true;
}

// Takes the first line alone, so the newline that WriteSecretKey appends is not part of the hex.
// The key array must already have its full size, because that size is handed to FromHex along with
// the text.
bool ReadSecretKey(const std::string &file, TSecretKey &key, std::string &reason)
{
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) {
        reason = file + ": cannot be read";
        return false;
    }
    const bool read = FromHex(text, key.data(), key.size());
    // Wiped before the result is looked at, so the hex text is cleared whether or not it could be
    // decoded.
    sodium_memzero(text.data(), text.size());
    if (!read)
        reason = file + ": not a secret key";
    return read;
}

// Replaces the file's content. Binary mode keeps the bytes as given, which matters because a
// signature covers exact bytes.
bool WriteText(const fs::path &file, const std::string &text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, and a failed flush sets the stream's error state. Tested before
    // the close, a full disk could go unnoticed.
    out.close();
    return static_cast<bool>(out);
}

// Downloads a version from the server that CONFIG (an update.xml) names,
// with the program's own code, into a folder that goes again: what a user's
// program would find, fetch and verify.
int CheckUpdate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    std::optional<int> version;
    std::string configFile;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The assignment inside the condition consumes the number only if it parses. With
        // "--version abc" the test fails, the option is no config file name either, and the last
        // branch reports '--version' as unexpected.
        if (args[i] == "--version" && i + 1 < args.size() &&
            (version = VersionFolderNumber(args[i + 1])))
            ++i;
        else if (configFile.empty() && args[i].rfind("--", 0) != 0)
            configFile = args[i];
        else {
            err << "quorvel_cli: unexpected '" << args[i] << "'\n" << PublisherUsage;
            return 2;
        }
    }
    if (configFile.empty()) {
        err << "quorvel_cli: check-update needs the update.xml to use\n" << PublisherUsage;
        return 2;
    }
    std::string reason;
    const TUpdateConfig config = ReadUpdateConfig(configFile, reason);
    if (!config.problem.empty()) {
        err << configFile << ": " << config.problem << '\n';
        return 1;
    }
    TInternetSession session("quorvel_cli check-update");
    const auto connection = TFtpConnection::Open(session, config.account, &reason);
    if (!connection) {
        err << "no connection to " << config.account.host << ": " << reason << '\n';
        return 1;
    }
    try {
        // An explicit version is used as given, without searching the server. A negative result of
        // the search stands for no version folder.
        const int checked = version ? *version : FindNewestVersion(*connection);
        if (checked < 0) {
            err << "no version folder on the server\n";
            return 1;
        }
        // mkdtemp replaces the six X in place, so it needs a writable string; afterwards pattern
        // holds the name of the folder it made.
        std::string pattern = (fs::temp_directory_path() / "quorvel-check-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            err << "no temporary folder: " << std::strerror(errno) << '\n';
            return 1;
        }
        const fs::path staging(pattern);
        TDownloadProgress progress;
        const TDownloadResult result =
            DownloadVersion(*connection, checked, staging, config.publicKey, progress);
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        // Outcomes other than Done end with status 1, even one that carries no reason, which is
        // reported as nothing to fetch.
        if (result.outcome != TDownloadOutcome::Done) {
            err << "version " << checked << ": "
                << (result.reason.empty() ? std::string("nothing to fetch") : result.reason)
                << '\n';
            return 1;
        }
        out << "version " << checked << ": " << result.files << " files verified\n";
        return 0;
    } catch (const std::exception &error) {
        err << error.what() << '\n';
        return 1;
    }
}

} // namespace

std::optional<int> RunPublisherCommand(const std::vector<std::string> &args, std::ostream &out,
                                       std::ostream &err)
{
    // The empty test comes first because args[0] does not exist without arguments. Returning
    // nothing, rather than an error status, leaves the caller free to try the arguments as another
    // command.
    if (args.empty() ||
        (args[0] != "keygen" && args[0] != "sign-update" && args[0] != "check-update"))
        return std::nullopt;
    if (args[0] == "check-update")
        return CheckUpdate(args, out, err);
    // sodium_init returns 1 when the library was already set up, so only a negative value is a
    // failure.
    if (sodium_init() < 0) {
        err << "libsodium cannot be used\n";
        return 1;
    }
    std::string reason;
    if (args[0] == "keygen") {
        if (args.size() != 2) {
            err << "quorvel_cli: keygen takes the file of the secret key\n" << PublisherUsage;
            return 2;
        }
        TPublicKey publicKey{};
        TSecretKey secretKey{};
        GenerateKeyPair(publicKey, secretKey);
        const bool written = WriteSecretKey(args[1], secretKey, reason);
        sodium_memzero(secretKey.data(), secretKey.size());
        if (!written) {
            err << reason << '\n';
            return 1;
        }
        // Printed only after the secret half is stored, so a public key that appears on out has
        // its counterpart on disk.
        out << ToHex(publicKey.data(), publicKey.size()) << '\n';
        return 0;
    }
    std::string folder;
    std::string keyFile;
    std::optional<int> version;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--key" && i + 1 < args.size()) {
            keyFile = args[++i];
        } else if (args[i] == "--version" && i + 1 < args.size()) {
            version = VersionFolderNumber(args[++i]);
            if (!version) {
                err << "quorvel_cli: --version takes a whole number\n" << PublisherUsage;
                return 2;
            }
        } else if (folder.empty() && args[i].rfind("--", 0) != 0)
            folder = args[i];
        else {
            err << "quorvel_cli: unexpected '" << args[i] << "'\n" << PublisherUsage;
            return 2;
        }
    }
    if (folder.empty() || keyFile.empty()) {
        err << "quorvel_cli: sign-update needs a folder and --key\n" << PublisherUsage;
        return 2;
    }
    // The version the manifest is signed for: the folder's name, as the
    // server lays versions out, unless given.
    if (!version)
        version = VersionFolderNumber(fs::path(folder).lexically_normal().filename().string());
    // Second try, one level up. "releases/42/" keeps its trailing slash when normalised, so its
    // filename is empty, while the filename of its parent path is 42. The same step lets a folder
    // without a number of its own take the number of the folder around it.
    if (!version)
        version = VersionFolderNumber(
            fs::path(folder).lexically_normal().parent_path().filename().string());
    if (!version) {
        err << "quorvel_cli: the version of " << folder
            << " is not known: name the folder by its number or give --version\n";
        return 2;
    }
    TSecretKey secretKey{};
    if (!ReadSecretKey(keyFile, secretKey, reason)) {
        err << reason << '\n';
        return 1;
    }
    auto manifest = BuildManifest(folder, reason);
    if (!manifest) {
        sodium_memzero(secretKey.data(), secretKey.size());
        err << reason << '\n';
        return 1;
    }
    manifest->product = std::string(ManifestProduct);
    manifest->version = *version;
    // Product and version must be set before this line, since the signature covers this text. The
    // same string is later written unchanged: formatting the manifest a second time would risk
    // storing bytes other than those signed.
    const std::string text = ManifestText(*manifest);
    const std::string signature = SignManifest(text, secretKey);
    sodium_memzero(secretKey.data(), secretKey.size());
    // The signature is written only if the manifest was.
    if (!WriteText(fs::path(folder) / ManifestFileName, text) ||
        !WriteText(fs::path(folder) / SignatureFileName, signature)) {
        err << folder << ": the manifest cannot be written\n";
        return 1;
    }
    out << manifest->entries.size() << " files signed\n";
    return 0;
}
