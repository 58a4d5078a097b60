#pragma once

// Fetching one version folder from the update server into the staging
// folder and proving it against its signed manifest. No user interface: the
// calculator runs this off its window's thread and shows the progress that
// it publishes.

#include "core/cancel.h"
#include "update/ftp.h"
#include "update/manifest.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// The highest version folder in the account's home folder, or -1. Files,
// entries beginning with "." and names that are not plain decimal numbers
// are skipped.
int FindNewestVersion(TFtpConnection &connection);

// Where a download stands, read by the window while the download writes it.
class TDownloadProgress {
public:
    struct TState {
        std::string fileName;
        std::uint64_t fileSize = 0;
        std::uint64_t fileDone = 0;
        int files = 0; // files written so far (the download counter)
    };
    TState Get() const;

    void StartFile(const std::string &name, std::uint64_t size);
    void AddBytes(std::uint64_t count);
    void FileDone();
    // Every block size as it was written, when recording is on (tests).
    void RecordBlocks(bool on);
    std::vector<std::size_t> Blocks() const;

private:
    mutable std::mutex m_mutex;
    TState m_state;
    bool m_record = false;
    std::vector<std::size_t> m_blocks;
};

enum class TDownloadOutcome {
    Done,           // every file fetched and verified
    NothingFound,   // the version folder holds no file
    TransferFailed, // a file could not be fetched or written
    Unverified,     // the files do not match a signed manifest
    Cancelled,
};

struct TDownloadResult {
    TDownloadOutcome outcome = TDownloadOutcome::Done;
    std::string reason; // what failed, for the message
    int files = 0;
};

// One remote folder's plain files into the local folder (created when a
// file needs it). A folder the server does not have is no error: true.
// Files are written in blocks of 1024 bytes; each one's size is capped by
// its manifest entry (listed under prefix + name). False with reason when a
// file cannot be fetched or written; throws TCancelled on cancel.
bool DownloadFolder(TFtpConnection &connection, const std::string &remote,
                    const std::filesystem::path &local, const TManifest &manifest,
                    const std::string &prefix, TDownloadProgress &progress,
                    const TCancelToken *token, std::string &reason);

// The whole download of version into staging (which must exist and is
// emptied first): the version folder's files and those of its eight
// sub-folders, after the manifest was fetched and its signature checked
// against key, and then the staged files against the manifest. On any
// outcome but Done and NothingFound the staging folder is emptied again, so
// that no unproven file waits there.
TDownloadResult DownloadVersion(TFtpConnection &connection, int version,
                                const std::filesystem::path &staging, const TPublicKey &key,
                                TDownloadProgress &progress, const TCancelToken *token = nullptr);

// Removes everything inside folder, keeping the folder. False when anything
// stayed.
bool EmptyFolder(const std::filesystem::path &folder);
