/*
 * Builds, writes, signs, parses and checks the manifest that lists a version's files with their
 * sizes and SHA-256 hashes. On the publishing side BuildManifest walks a folder, ManifestText
 * writes the lines and SignManifest signs those exact bytes. On the receiving side
 * VerifyManifestSignature checks the bytes, ParseManifest turns them into entries and VerifyFolder
 * compares these with the disk. Parsing does not look at the signature, so a caller has to verify
 * the same bytes before relying on the entries. Building and checking share ListVersionFiles, so
 * both see a folder by the same rules.
 */
#include "update/manifest.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool SodiumReady()
{
    // sodium_init answers 0 the first time, 1 when the library is already set up and -1 on
    // failure, hence >= 0. The static keeps the first answer for the rest of the run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool IsSubFolder(std::string_view name)
{
    return std::find(UpdateSubFolders.begin(), UpdateSubFolders.end(), name) !=
           UpdateSubFolders.end();
}

// A manifest cannot hold its own hash, and the signature is made after it, so neither can be a
// listed file.
bool IsManifestFile(std::string_view name)
{
    return name == ManifestFileName || name == SignatureFileName;
}

// A manifest path is "name" or "sub-folder/name" with safe parts; why not,
// or empty.
std::string UnsafePathReason(std::string_view path)
{
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        // Refused at the top level alone: "doc/manifest.txt" is an ordinary file here, as it is in
        // ListVersionFiles.
        if (IsManifestFile(path))
            return "listed manifest: " + std::string(path);
        return UnsafeNameReason(path);
    }
    // The split is at the first slash, so a further one stays in name and is refused there:
    // "doc/a/b" gives "doc" and "a/b". A leading slash leaves an empty folder, which is refused
    // too.
    const std::string_view folder = path.substr(0, slash);
    const std::string_view name = path.substr(slash + 1);
    if (!UnsafeNameReason(folder).empty() || !UnsafeNameReason(name).empty())
        return "unsafe name: " + PrintableName(path);
    if (!IsSubFolder(folder))
        return "unknown folder: " + PrintableName(folder);
    return {};
}

} // namespace

std::string PrintableName(std::string_view name)
{
    // Counts bytes of the name, not of the result: an escaped byte takes four characters, so the
    // text can be longer than 80.
    constexpr std::size_t shown = 80;
    std::string text;
    for (std::size_t i = 0; i < name.size() && i < shown; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. As unsigned they pass unchanged, which keeps UTF-8 names readable.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            text += "\\x";
            // High half first, then low half: byte 0x1b gives digits 1 and b, written \x1b.
            text += digits[c >> 4];
            text += digits[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    if (name.size() > shown)
        text += "...";
    return text;
}

std::string UnsafeNameReason(std::string_view name)
{
    // The refused name goes through PrintableName because the control characters it is refused for
    // would otherwise reach the message.
    const std::string what = "unsafe name: " + PrintableName(name);
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return what;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f)
            return what;
    }
    // A drive letter would make the name absolute on some systems.
    if (name.size() >= 2 && name[1] == ':')
        return what;
    return {};
}

std::optional<int> VersionFolderNumber(std::string_view name)
{
    // Nine digits at most: 999999999 still fits a 32-bit int, so from_chars below cannot overflow
    // and its result needs no check.
    if (name.empty() || name.size() > 9)
        return std::nullopt;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // One name per version: "0053" would be 53 too, but the update fetches
    // from the folder "53".
    if (name.size() > 1 && name.front() == '0')
        return std::nullopt;
    int value = 0;
    std::from_chars(name.data(), name.data() + name.size(), value);
    return value;
}

// Compares paths byte for byte. The pointer leads into entries and holds until that vector
// changes; null means the path is not listed.
const TManifestEntry *TManifest::Find(std::string_view path) const
{
    for (const TManifestEntry &entry : entries)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

std::string ToHex(const unsigned char *data, std::size_t size)
{
    // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters; pop_back then
    // drops the NUL and leaves 64.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), data, size);
    text.pop_back();
    return text;
}

bool FromHex(std::string_view text, unsigned char *data, std::size_t size)
{
    // The text must have exactly two digits per byte before anything is written to data. With no
    // end pointer given, sodium_hex2bin fails on the first character that is no hex digit;
    // capitals are accepted.
    std::size_t length = 0;
    return text.size() == size * 2 &&
           sodium_hex2bin(data, size, text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
           length == size;
}

std::optional<TManifest> ParseManifest(std::string_view text, std::string &reason)
{
    TManifest manifest;
    std::set<std::string, std::less<>> seen;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a closing newline end is npos: substr then takes the whole rest, and text
        // becomes empty, which ends the loop.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Empty lines are counted before they are skipped, so the number in a message matches the
        // line in the file.
        ++lineNumber;
        if (line.empty())
            continue;
        const std::string where = "manifest line " + std::to_string(lineNumber);
        // The product and the version come before the files.
        if (manifest.entries.empty() && line.starts_with("product ") && manifest.product.empty()) {
            manifest.product = std::string(line.substr(8));
            continue;
        }
        // VersionFolderNumber gives no negative number, so -1 can stand for "not set yet". A
        // second version line fails as a file line.
        if (manifest.entries.empty() && line.starts_with("version ") && manifest.version < 0) {
            const std::optional<int> number = VersionFolderNumber(line.substr(8));
            if (!number) {
                reason = where + " unreadable";
                return std::nullopt;
            }
            manifest.version = *number;
            continue;
        }
        // An executable among the files listed before.
        if (line.starts_with("mode ")) {
            const std::string_view rest = line.substr(5);
            // The first blank ends the mode; the path is the rest and may hold blanks itself.
            const std::size_t blank = rest.find(' ');
            TManifestEntry *listed = nullptr;
            if (blank != std::string_view::npos)
                for (TManifestEntry &entry : manifest.entries)
                    if (entry.path == rest.substr(blank + 1))
                        listed = &entry;
            // Only the one mode: nothing set-user-ID, nothing others may write.
            if (listed == nullptr || rest.substr(0, blank) != "0755") {
                reason = where + " unreadable";
                return std::nullopt;
            }
            listed->executable = true;
            continue;
        }
        // A file line is hash, size and path, split at the first two blanks: "<hash> 1024 doc/read
        // me.txt" keeps the blank in its path.
        const std::size_t first = line.find(' ');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second == std::string_view::npos) {
            reason = where + " unreadable";
            return std::nullopt;
        }
        TManifestEntry entry;
        const std::string_view hash = line.substr(0, first);
        const std::string_view size = line.substr(first + 1, second - first - 1);
        entry.path = std::string(line.substr(second + 1));
        const auto [sizeEnd, sizeError] =
            std::from_chars(size.data(), size.data() + size.size(), entry.size);
        // from_chars stops at the first character that is no digit, so "12x" would read as 12;
        // sizeEnd has to reach the end of the field. A number too big for 64 bits sets sizeError.
        // A file of exactly MaxUpdateFileSize, 268435456 bytes, is accepted.
        if (!FromHex(hash, entry.sha256.data(), entry.sha256.size()) || size.empty() ||
            sizeError != std::errc() || sizeEnd != size.data() + size.size() ||
            entry.size > MaxUpdateFileSize) {
            reason = where + " unreadable";
            return std::nullopt;
        }
        // VerifyFolder and others join paths to a folder; a checked path cannot climb out of it
        // with ".." or replace it by being absolute.
        if (std::string unsafe = UnsafePathReason(entry.path); !unsafe.empty()) {
            reason = std::move(unsafe);
            return std::nullopt;
        }
        // Two entries for one path could differ in size or hash, and Find would see just the
        // first.
        if (!seen.insert(entry.path).second) {
            reason = "file listed twice: " + entry.path;
            return std::nullopt;
        }
        manifest.entries.push_back(std::move(entry));
    }
    // A text without file lines is accepted too: entries is then empty, and product and version
    // keep their defaults if not named. The caller has to look at them.
    return manifest;
}

// The order is what ParseManifest needs: product and version are recognised before the first file,
// and a mode line must name a file already listed. An empty product or a version of -1 leaves its
// line out.
std::string ManifestText(const TManifest &manifest)
{
    std::string text;
    if (!manifest.product.empty())
        text += "product " + manifest.product + "\n";
    if (manifest.version >= 0)
        text += "version " + std::to_string(manifest.version) + "\n";
    for (const TManifestEntry &entry : manifest.entries)
        text += ToHex(entry.sha256.data(), entry.sha256.size()) + " " + std::to_string(entry.size) +
                " " + entry.path + "\n";
    for (const TManifestEntry &entry : manifest.entries)
        if (entry.executable)
            text += "mode 0755 " + entry.path + "\n";
    return text;
}

bool VerifyManifestSignature(std::string_view manifestText, std::string_view signatureText,
                             const TPublicKey &key)
{
    if (!SodiumReady())
        return false;
    // SignManifest ends its text with a newline, while FromHex wants exactly 128 digits for the 64
    // bytes.
    while (!signatureText.empty() &&
           std::string_view(" \t\r\n").find(signatureText.back()) != std::string_view::npos)
        signatureText.remove_suffix(1);
    unsigned char signature[crypto_sign_BYTES];
    if (!FromHex(signatureText, signature, sizeof signature))
        return false;
    // Zero means valid. The raw text is checked, not the parsed entries, so even an added empty
    // line makes the signature fail.
    return crypto_sign_verify_detached(signature,
                                       reinterpret_cast<const unsigned char *>(manifestText.data()),
                                       manifestText.size(), key.data()) == 0;
}

std::string SignManifest(std::string_view manifestText, const TSecretKey &key)
{
    SodiumReady();
    unsigned char signature[crypto_sign_BYTES];
    // The length pointer may be null because a detached signature has the fixed size
    // crypto_sign_BYTES.
    crypto_sign_detached(signature, nullptr,
                         reinterpret_cast<const unsigned char *>(manifestText.data()),
                         manifestText.size(), key.data());
    return ToHex(signature, sizeof signature) + "\n";
}

void GenerateKeyPair(TPublicKey &publicKey, TSecretKey &secretKey)
{
    SodiumReady();
    crypto_sign_keypair(publicKey.data(), secretKey.data());
}

TPublicKey PublicKeyOf(const TSecretKey &secretKey)
{
    TPublicKey key{};
    // libsodium's 64-byte secret key carries the public key in its second half, so this copies it
    // out and computes nothing.
    crypto_sign_ed25519_sk_to_pk(key.data(), secretKey.data());
    return key;
}

// The state is set up here once: call Add any number of times, then Finish once. No method starts
// it again, so each file needs a new object.
TSha256::TSha256()
{
    SodiumReady();
    crypto_hash_sha256_init(&m_state);
}

void TSha256::Add(const char *data, std::size_t size)
{
    crypto_hash_sha256_update(&m_state, reinterpret_cast<const unsigned char *>(data), size);
}

std::array<unsigned char, 32> TSha256::Finish()
{
    std::array<unsigned char, 32> digest{};
    crypto_hash_sha256_final(&m_state, digest.data());
    return digest;
}

// Fills size and hash; path stays empty and executable false, for the caller to set.
std::optional<TManifestEntry> HashFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    TManifestEntry entry;
    TSha256 hash;
    char block[64 * 1024];
    while (in) {
        in.read(block, sizeof block);
        // The last read comes up short and ends the loop, but its bytes still count: 100000 bytes
        // arrive as 65536 and then 34464. An empty file gives size 0 and the hash of no bytes.
        const auto count = static_cast<std::size_t>(in.gcount());
        hash.Add(block, count);
        entry.size += count;
    }
    // Reaching the end sets eof and fail, not bad, so this catches real read errors, which would
    // otherwise pass for a shorter file.
    if (in.bad())
        return std::nullopt;
    entry.sha256 = hash.Finish();
    return entry;
}

namespace {

// Every regular file below folder as "name" or "sub/name"; the reason when
// the tree holds anything else (a link, a deeper folder, a strange name).
std::optional<std::vector<std::string>> ListVersionFiles(const fs::path &folder, bool skipManifest,
                                                         std::string &reason)
{
    std::vector<std::string> files;
    std::error_code error;
    // If the folder cannot be opened, error is set and the loop has nothing to visit; the check
    // after it reports the reason.
    for (const fs::directory_entry &top : fs::directory_iterator(folder, error)) {
        const std::string name = top.path().filename().string();
        if (std::string unsafe = UnsafeNameReason(name); !unsafe.empty()) {
            reason = std::move(unsafe);
            return std::nullopt;
        }
        // Must come before is_directory and is_regular_file: both follow links, so a link would
        // pass for its target and could lead out of the folder.
        if (top.is_symlink()) {
            reason = "link: " + PrintableName(name);
            return std::nullopt;
        }
        if (top.is_directory()) {
            if (!IsSubFolder(name)) {
                reason = "unknown folder: " + PrintableName(name);
                return std::nullopt;
            }
            for (const fs::directory_entry &inner : fs::directory_iterator(top.path(), error)) {
                const std::string innerName = inner.path().filename().string();
                if (std::string unsafe = UnsafeNameReason(innerName); !unsafe.empty()) {
                    reason = std::move(unsafe);
                    return std::nullopt;
                }
                // A folder inside a sub-folder is no regular file, so this also keeps the tree to
                // one level.
                if (inner.is_symlink() || !inner.is_regular_file()) {
                    reason = "not a plain file: " + name + "/" + PrintableName(innerName);
                    return std::nullopt;
                }
                files.push_back(name + "/" + innerName);
            }
        } else if (top.is_regular_file()) {
            if (!(skipManifest && IsManifestFile(name)))
                files.push_back(name);
        } else {
            reason = "not a plain file: " + PrintableName(name);
            return std::nullopt;
        }
    }
    if (error) {
        reason = "cannot read " + folder.string() + ": " + error.message();
        return std::nullopt;
    }
    // Directory order is not specified. Sorting gives the same manifest for the same files, and
    // the binary search in VerifyFolder depends on it.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// Leaves product and version at their defaults; a caller who wants them in the text sets them
// before ManifestText.
std::optional<TManifest> BuildManifest(const fs::path &folder, std::string &reason)
{
    const auto files = ListVersionFiles(folder, true, reason);
    if (!files)
        return std::nullopt;
    if (files->empty()) {
        reason = "no files in " + folder.string();
        return std::nullopt;
    }
    TManifest manifest;
    for (const std::string &path : *files) {
        auto entry = HashFile(folder / path);
        if (!entry) {
            reason = "cannot read " + path;
            return std::nullopt;
        }
        // The same limit as in ParseManifest, which would refuse a manifest listing a larger file.
        if (entry->size > MaxUpdateFileSize) {
            reason = "file too large: " + path;
            return std::nullopt;
        }
        entry->path = path;
        // Executable for its owner: executable when installed.
        std::error_code error;
        // The owner's bit decides: 0744 counts as executable, 0644 does not.
        entry->executable = (fs::status(folder / path, error).permissions() &
                             fs::perms::owner_exec) != fs::perms::none;
        manifest.entries.push_back(std::move(*entry));
    }
    return manifest;
}

// Compares both ways: first every file on disk must be listed and match, then every listed file
// must be on disk. The executable mark is not compared. An empty folder matches a manifest without
// entries.
std::string VerifyFolder(const fs::path &folder, const TManifest &manifest)
{
    std::string reason;
    // The manifest and its signature lie beside the files they list.
    const auto files = ListVersionFiles(folder, true, reason);
    if (!files)
        return reason;
    for (const std::string &path : *files) {
        const TManifestEntry *listed = manifest.Find(path);
        if (listed == nullptr)
            return "file not listed: " + PrintableName(path);
        const auto actual = HashFile(folder / path);
        if (!actual)
            return "cannot read " + PrintableName(path);
        // Size and hash are both known by now; the size goes first because it tells more plainly
        // what is wrong, such as a file cut short.
        if (actual->size != listed->size)
            return "wrong size: " + PrintableName(path);
        if (actual->sha256 != listed->sha256)
            return "wrong hash: " + PrintableName(path);
    }
    // The loop above cannot notice an absent file, as it goes by what is on disk.
    for (const TManifestEntry &entry : manifest.entries)
        if (!std::binary_search(files->begin(), files->end(), entry.path))
            return "listed file missing: " + PrintableName(entry.path);
    return {};
}
