#pragma once

// What makes a downloaded version trustworthy. A version folder on the update
// server carries manifest.txt -- the product and the version it belongs to
// ("product Quorvel Calculator", "version 53"), then one line per file
// name), and a line "mode 0755 <path>" for each executable -- and
// manifest.sig, the
// Ed25519 signature of the manifest's bytes in hex. Nothing downloaded is
// handed over before every file matches the signed manifest.
//
// Names that come from the server are outside input and are checked here too.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view ManifestFileName = "manifest.txt";
inline constexpr std::string_view SignatureFileName = "manifest.sig";

// The sub-folders a version folder may hold, in the order they are fetched.
inline constexpr std::array<std::string_view, 8> UpdateSubFolders = {
    "doc", "help", "examples", "import", "saved", "lib", "web", "others"};

// Largest file an update may hold, and the largest manifest or signature.
inline constexpr std::uint64_t MaxUpdateFileSize = 256ull * 1024 * 1024;
inline constexpr std::uint64_t MaxManifestSize = 1024 * 1024;

using TPublicKey = std::array<unsigned char, 32>;
using TSecretKey = std::array<unsigned char, 64>;

// Why a name from the server is refused, or empty when it is a plain file or
// folder name: absolute, holding a separator, ".." (or "."), a control
// character, empty, or longer than 255 bytes.
std::string UnsafeNameReason(std::string_view name);

// The version number a folder name stands for: plain decimal digits without
// leading zeros, below 10^9; anything else is no version folder.
std::optional<int> VersionFolderNumber(std::string_view name);

// The name as it may appear in a message: control characters and bytes that
// do not print become \xNN, and a long name is cut.
std::string PrintableName(std::string_view name);

struct TManifestEntry {
    std::string path; // "name" or "sub-folder/name"
    std::uint64_t size = 0;
    std::array<unsigned char, 32> sha256{};
    // An executable: a new file of that name is installed with mode 0755
    // (a "mode 0755 <path>" line after the files).
    bool executable = false;
};

// The product every manifest of this program names.
inline constexpr std::string_view ManifestProduct = "Quorvel Calculator";

struct TManifest {
    // What the signed manifest says it belongs to; a version served under
    // another folder name, or of another product, is no update (a replay or
    // a downgrade). -1 and empty when the manifest does not say.
    std::string product;
    int version = -1;
    std::vector<TManifestEntry> entries;
    const TManifestEntry *Find(std::string_view path) const;
};

// Reads a manifest's text; on refusal, reason says what is wrong with it. A
// path must be a file of the version folder or of one of its sub-folders,
// every part a safe name, and listed once.
std::optional<TManifest> ParseManifest(std::string_view text, std::string &reason);
std::string ManifestText(const TManifest &manifest);

// Hex forms of keys and signatures.
std::string ToHex(const unsigned char *data, std::size_t size);
bool FromHex(std::string_view text, unsigned char *data, std::size_t size);

// True when signatureText (hex, blanks around it ignored) is a valid
// signature of manifestText by the key.
bool VerifyManifestSignature(std::string_view manifestText, std::string_view signatureText,
                             const TPublicKey &key);
std::string SignManifest(std::string_view manifestText, const TSecretKey &key);

// A new key pair.
void GenerateKeyPair(TPublicKey &publicKey, TSecretKey &secretKey);
// The public half of a secret key.
TPublicKey PublicKeyOf(const TSecretKey &secretKey);

// SHA-256 of a file's bytes as it is read, block by block.
class TSha256 {
public:
    TSha256();
    void Add(const char *data, std::size_t size);
    std::array<unsigned char, 32> Finish();

private:
    crypto_hash_sha256_state m_state;
};

// Size and SHA-256 of a file; nothing when it cannot be read.
std::optional<TManifestEntry> HashFile(const std::filesystem::path &file);

// The manifest of a version folder on disk, as a publisher signs it: its
// top-level files and the files of its sub-folders (manifest and signature
// left out). Refused, with a reason, when it holds a name that is not safe,
// a folder other than the eight, a folder below those, or nothing at all.
std::optional<TManifest> BuildManifest(const std::filesystem::path &folder, std::string &reason);

// Checks the staging folder against the manifest: every file there (but the
// manifest and its signature) is listed with its size and hash, and every
// listed file is there. Empty when all is
// well, else what is wrong ("file not listed: x").
std::string VerifyFolder(const std::filesystem::path &folder, const TManifest &manifest);
