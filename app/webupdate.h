#pragma once

// The web update of the calculator: looking for a newer version on the
// update server, downloading and proving it into the staging folder
// "_update/" beside the program, and handing over to the update manager,
// which installs it after the calculator has ended. The network work runs
// off the window's thread; the progress window keeps the rest of the
// program out of reach while a download runs, and one check or download
// runs at a time.

#include "update/download.h"
#include "update/updateconfig.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class QWidget;
class TWorker;

// What the web update asks of the main window.
class TWebUpdateHost {
public:
    virtual ~TWebUpdateHost() = default;
    virtual std::string ProgramFolder() const = 0; // with a trailing separator
    virtual std::string WindowTitle() const = 0;
    // True when the user cancelled.
    virtual bool QuerySaveProject() = 0;
    // Ends the program the normal way, without asking again.
    virtual void EndProgram() = 0;
};

// Results of CheckForUpdate besides a version number.
inline constexpr int NoNewerVersion = -1;
inline constexpr int UpdateManagerMissing = -2;
// The user cancelled the check: nothing is to be said.
inline constexpr int CheckCancelled = -3;
inline constexpr int DownloadDeclined = -9;

// The program file the update manager starts again, in the program folder.
inline constexpr const char *ProgramFileName = "quorvel_calculator";

class TWebUpdate : public QObject {
    Q_OBJECT
public:
    explicit TWebUpdate(TWebUpdateHost &host, QObject *parent = nullptr);
    ~TWebUpdate() override;

    // The whole check: -1 no newer version (or no connection known), -2 a
    // newer one but no update manager, -9 the user declined, else the
    // version whose download ran. Throws std::runtime_error with "Could not
    // open Internet session." or "Could not open FTP connection.".
    int CheckForUpdate();
    // The check at start: on a worker of its own, so that it never delays
    // the window or the program's long runs; it shows nothing unless it
    // finds a newer version.
    void CheckAtStart();

    bool IsInternetConnected() const;
    std::unique_ptr<TInternetSession> OpenInternetSession() const;
    std::unique_ptr<TFtpConnection> ConnectUpdateServer(const TInternetSession &session) const;
    // The newest version on the server, or -1; throws as CheckForUpdate.
    // The newest version on the server (-1 for none), or nothing when the
    // user cancelled the check.
    std::optional<int> FindNewestVersion();
    // The download of version and the hand-over.
    void DownloadUpdate(int version);
    // program folder + "tools/kestrup".
    std::string UpdateManagerPath() const;
    std::string StagingFolder() const;
    std::string BackupFolder() const;

    // A check or download runs.
    bool Busy() const { return m_busy || m_startCheckRunning; }
    // Files written by the last download.
    int DownloadedFileCount() const { return m_downloadedFileCount; }
    // Where the last download stands (tests read the block sizes).
    const TDownloadProgress &LastProgress() const { return *m_progress; }
    void RecordBlocks(bool on) { m_recordBlocks = on; }
    // The update manager was started and the program asked to end.
    bool HandedOver() const { return m_handedOver; }

signals:
    void busyChanged(bool busy);
    // The check at start has ended (whatever it found).
    void startCheckFinished();

private:
    TUpdateConfig ReadConfig() const;
    // Steps 5 to 7 of the check, once a newer version v is known.
    int OfferVersion(int version);
    void StartCheckFound(int version);
    void SetBusy(bool busy);

    TWebUpdateHost &m_host;
    bool m_busy = false;
    int m_downloadedFileCount = 0;
    bool m_recordBlocks = false;
    bool m_handedOver = false;
    std::shared_ptr<TDownloadProgress> m_progress;
    std::unique_ptr<TWorker> m_startWorker;
    quint64 m_startJob = 0;
    std::shared_ptr<std::optional<int>> m_startVersion;
    std::atomic<bool> m_startCheckRunning{false};
};
