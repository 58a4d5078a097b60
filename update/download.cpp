/*
 * Finds the newest version on the update server and brings one version into the staging folder.
 * DownloadVersion compares the server's listing with the signed manifest before it fetches a
 * program file, lets DownloadFolder write the files, and then checks what reached the disk. The
 * manifest and its signature are stored last. TDownloadProgress carries the state to a reader on
 * another thread, under its mutex. Failures that DownloadVersion reports pass through one helper
 * that empties the staging folder.
 */
#include "update/download.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

// Versions compare as numbers, so folder 10 beats folder 9, which sorting by name would get wrong.
// A home folder that cannot be entered and one without versions both give -1, while a failed
// transfer leaves as the exception List throws.
int FindNewestVersion(TFtpConnection &connection)
{
    int newest = -1;
    const auto entries = connection.List("");
    if (!entries)
        return -1;
    for (const TFtpEntry &entry : *entries) {
        // Only folders are versions: a file named like one holds nothing to fetch.
        if (!entry.folder || entry.name.empty() || entry.name[0] == '.')
            continue;
        if (const auto number = VersionFolderNumber(entry.name); number && *number > newest)
            newest = *number;
    }
    return newest;
}

// Returns a copy made under the lock, so the name, size and byte count belong to the same file
// even while the download moves on to the next.
TDownloadProgress::TState TDownloadProgress::Get() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

// Restarts the byte count for the new file but leaves the counter of finished files alone, which
// runs on across folders.
void TDownloadProgress::StartFile(const std::string &name, std::uint64_t size)
{
    std::lock_guard lock(m_mutex);
    m_state.fileName = name;
    m_state.fileSize = size;
    m_state.fileDone = 0;
}

void TDownloadProgress::AddBytes(std::uint64_t count)
{
    std::lock_guard lock(m_mutex);
    m_state.fileDone += count;
    if (m_record)
        m_blocks.push_back(static_cast<std::size_t>(count));
}

void TDownloadProgress::FileDone()
{
    std::lock_guard lock(m_mutex);
    ++m_state.files;
}

// Clears the recorded blocks when switching off as well as on, so they have to be read before
// recording is turned off.
void TDownloadProgress::RecordBlocks(bool on)
{
    std::lock_guard lock(m_mutex);
    m_record = on;
    m_blocks.clear();
}

std::vector<std::size_t> TDownloadProgress::Blocks() const
{
    std::lock_guard lock(m_mutex);
    return m_blocks;
}

// Goes on after an entry that cannot be removed, so as much as possible is gone even when the
// result is false. A folder that cannot be opened, such as a missing one, also gives false.
// Symbolic links are removed themselves, not what they point to.
bool EmptyFolder(const fs::path &folder)
{
    std::error_code error;
    bool whole = true;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        whole = whole && !removeError;
    }
    return whole && !error;
}

namespace {

// The plain files of a remote folder, names checked; nothing when the
// server has no such folder.
struct TListing {
    bool exists = false;
    std::vector<std::string> files;
};

// Lists the folder; an unsafe name is refused with reason.
bool ListFiles(TFtpConnection &connection, const std::string &remote, TListing &listing,
               std::string &reason, const TCancelToken *token)
{
    const auto entries = connection.List(remote, token);
    listing = TListing();
    // A missing folder counts as success with no files, since a version need not have every
    // sub-folder. False is kept for an unsafe name; transfer errors leave as exceptions.
    if (!entries)
        return true;
    listing.exists = true;
    for (const TFtpEntry &entry : *entries) {
        if (!entry.name.empty() && entry.name[0] == '.')
            continue;
        // Checked before the entry's kind is looked at, so a folder with an unsafe name also stops
        // the download.
        if (std::string unsafe = UnsafeNameReason(entry.name); !unsafe.empty()) {
            reason = std::move(unsafe);
            return false;
        }
        if (!entry.folder)
            listing.files.push_back(entry.name);
    }
    return true;
}

// A small file read whole into text.
std::string FetchText(TFtpConnection &connection, const std::string &path,
                      const TCancelToken *token)
{
    // Serves both the manifest and the signature. The bytes are appended unchanged, because the
    // signature is checked over exactly this text, and MaxManifestSize bounds the memory a server
    // can make this use.
    std::string text;
    connection.Retrieve(
        path, MaxManifestSize,
        [&text](const char *data, std::size_t size) {
            text.append(data, size);
            return true;
        },
        token);
    return text;
}

} // namespace

// Lists the folder afresh instead of taking the names DownloadVersion saw, so each name is looked
// up in the manifest again before it is fetched. Transfer errors become a reason here, while
// TCancelled passes through to the caller.
bool DownloadFolder(TFtpConnection &connection, const std::string &remote, const fs::path &local,
                    const TManifest &manifest, const std::string &prefix,
                    TDownloadProgress &progress, const TCancelToken *token, std::string &reason)
{
    TListing listing;
    try {
        if (!ListFiles(connection, remote, listing, reason, token))
            return false;
    } catch (const TFtpError &error) {
        reason = error.what();
        return false;
    }
    for (const std::string &name : listing.files) {
        // Only the top folder has an empty prefix. A file with one of these names in a sub-folder
        // is treated like any other and must be listed.
        if (prefix.empty() && (name == ManifestFileName || name == SignatureFileName))
            continue;
        // The manifest holds paths relative to the version folder: with prefix "sub/" and name
        // "a.txt" the lookup is for "sub/a.txt".
        const TManifestEntry *entry = manifest.Find(prefix + name);
        if (entry == nullptr) {
            reason = "file not listed: " + PrintableName(prefix + name);
            return false;
        }
        // Done per file, so a sub-folder without files is never created locally. A folder that is
        // already there is no error.
        std::error_code error;
        fs::create_directories(local, error);
        if (error) {
            reason = local.string() + ": " + error.message();
            return false;
        }
        // Shown as the program shows paths: in lower case.
        std::string shown = name;
        for (char &c : shown)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        progress.StartFile(shown, entry->size);
        // A file that cannot be written says why in the system's words (a
        // full disk, a read-only folder), not in the transfer's.
        const auto diskReason = [&](int error) {
            return (local / name).string() + ": " + std::strerror(error != 0 ? error : EIO);
        };
        // Cleared so that an old error from an unrelated call is not reported; if the stream sets
        // none, diskReason falls back to EIO.
        errno = 0;
        std::ofstream out(local / name, std::ios::binary | std::ios::trunc);
        if (!out) {
            reason = diskReason(errno);
            return false;
        }
        int writeError = 0;
        try {
            connection.Retrieve(
                remote + "/" + name, entry->size,
                [&](const char *data, std::size_t size) {
                    errno = 0;
                    out.write(data, static_cast<std::streamsize>(size));
                    // Flushing each block makes a full disk show up at the block that hit it,
                    // while errno still tells why, and progress counts only bytes that were handed
                    // to the system.
                    if (!out.flush()) {
                        // Kept aside because errno may have changed by the time Retrieve has ended
                        // the transfer and thrown. A non-zero value also tells the handler below
                        // that the disk failed, not the network.
                        writeError = errno != 0 ? errno : EIO;
                        return false;
                    }
                    progress.AddBytes(size);
                    return true;
                },
                token);
        } catch (const TFtpError &failure) {
            reason = writeError != 0 ? diskReason(writeError) : std::string(failure.what());
            return false;
        }
        errno = 0;
        // Closing can still report a failed write, so the file counts as done only after this
        // check.
        out.close();
        if (!out) {
            reason = diskReason(errno);
            return false;
        }
        progress.FileDone();
    }
    return true;
}

TDownloadResult DownloadVersion(TFtpConnection &connection, int version, const fs::path &staging,
                                const TPublicKey &key, TDownloadProgress &progress,
                                const TCancelToken *token)
{
    TDownloadResult result;
    // Every failure leaves through here. The file count goes back to 0 because the files it
    // counted are deleted, and leftovers of an earlier download go too, even when this one had
    // fetched nothing yet.
    const auto fail = [&](TDownloadOutcome outcome, std::string reason) {
        EmptyFolder(staging);
        result.outcome = outcome;
        result.reason = std::move(reason);
        result.files = 0;
        return result;
    };
    const std::string base = std::to_string(version);
    try {
        // What the server offers, before anything is fetched: a version
        // without a file is nothing to install, and a name that is not
        // safe stops everything.
        TListing top;
        std::string reason;
        if (!ListFiles(connection, base, top, reason, token))
            return fail(TDownloadOutcome::Unverified, reason);
        std::vector<std::string> offered;
        bool hasManifest = false;
        bool hasSignature = false;
        // The manifest and signature are kept out of the offered files, so a version folder
        // holding only these two counts as empty.
        for (const std::string &name : top.files) {
            if (name == ManifestFileName)
                hasManifest = true;
            else if (name == SignatureFileName)
                hasSignature = true;
            else
                offered.push_back(name);
        }
        for (const std::string_view folder : UpdateSubFolders) {
            TListing inner;
            if (!ListFiles(connection, base + "/" + std::string(folder), inner, reason, token))
                return fail(TDownloadOutcome::Unverified, reason);
            for (const std::string &name : inner.files)
                offered.push_back(std::string(folder) + "/" + name);
        }
        // The staging folder is not touched on this path, so whatever it held before is still
        // there.
        if (offered.empty()) {
            result.outcome = TDownloadOutcome::NothingFound;
            return result;
        }
        if (!hasManifest)
            return fail(TDownloadOutcome::Unverified, "no manifest");
        if (!hasSignature)
            return fail(TDownloadOutcome::Unverified, "no signature");
        const std::string manifestText = FetchText(connection, base + "/manifest.txt", token);
        const std::string signatureText = FetchText(connection, base + "/manifest.sig", token);
        // Comes before parsing, so ParseManifest sees only text that the key's owner signed.
        if (!VerifyManifestSignature(manifestText, signatureText, key))
            return fail(TDownloadOutcome::Unverified, "bad signature");
        const auto manifest = ParseManifest(manifestText, reason);
        if (!manifest)
            return fail(TDownloadOutcome::Unverified, reason);
        // Signed for this program and this version: an older signed version
        // served under a higher folder name is a downgrade.
        if (manifest->product != ManifestProduct || manifest->version != version)
            return fail(TDownloadOutcome::Unverified, "version");
        // The two loops compare both ways: nothing offered may be unlisted, and nothing listed may
        // be absent. A mismatch is thus found before any program file is fetched.
        for (const std::string &path : offered)
            if (manifest->Find(path) == nullptr)
                return fail(TDownloadOutcome::Unverified,
                            "file not listed: " + PrintableName(path));
        for (const TManifestEntry &entry : manifest->entries)
            if (std::find(offered.begin(), offered.end(), entry.path) == offered.end())
                return fail(TDownloadOutcome::Unverified,
                            "listed file missing: " + PrintableName(entry.path));

        // Old files must go first, or they would lie among the new ones when the folder is
        // verified. The folder has to exist, as EmptyFolder reports a missing one as a failure.
        if (!EmptyFolder(staging))
            return fail(TDownloadOutcome::TransferFailed, "the staging folder cannot be emptied");
        if (!DownloadFolder(connection, base, staging, *manifest, "", progress, token, reason))
            return fail(TDownloadOutcome::TransferFailed, reason);
        for (const std::string_view folder : UpdateSubFolders)
            if (!DownloadFolder(connection, base + "/" + std::string(folder), staging / folder,
                                *manifest, std::string(folder) + "/", progress, token, reason))
                return fail(TDownloadOutcome::TransferFailed, reason);
        // Manifest and signature are not included, since they are written below without the
        // progress object. The counter is not reset here, so a count for this version alone needs
        // a fresh progress object.
        result.files = progress.Get().files;
        if (std::string wrong = VerifyFolder(staging, *manifest); !wrong.empty())
            return fail(TDownloadOutcome::Unverified, wrong);
        // The update manager checks the folder again, against the same
        // signed manifest, right before it installs.
        for (const auto &[name, text] : {std::pair{ManifestFileName, &manifestText},
                                         std::pair{SignatureFileName, &signatureText}}) {
            // Binary mode keeps line ends as they were signed; a translated newline would break
            // the later signature check.
            std::ofstream out(staging / name, std::ios::binary);
            out << *text;
            out.close();
            if (!out)
                return fail(TDownloadOutcome::TransferFailed,
                            "the manifest cannot be written into the staging folder");
        }
    } catch (const TCancelled &) {
        return fail(TDownloadOutcome::Cancelled, "cancelled");
    } catch (const TFtpError &error) {
        // Reached from the listings and the manifest's fetch; DownloadFolder turns its own
        // transfer errors into a reason.
        return fail(TDownloadOutcome::TransferFailed, error.what());
    }
    return result;
}
