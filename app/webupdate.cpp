#include "app/webupdate.h"

#include "app/dialogs/gaugewindow.h"
#include "app/longrun.h"
#include "core/constants.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/worker.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkInformation>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char *SessionError = "Could not open Internet session.";
constexpr const char *ConnectionError = "Could not open FTP connection.";

// The newest version, or why the server could not be asked.
struct TNewest {
    int version = -1;
    std::string error;
};

TNewest AskServer(const TUpdateConfig &config, const std::string &agent)
{
    // A file that names no usable server says which setting is wrong.
    if (!config.problem.empty())
        return {-1, "The update settings in " + std::string(UpdateConfigFileName) +
                        " cannot be used: " + config.problem + "."};
    TInternetSession session(agent);
    auto connection = TFtpConnection::Open(session, config.account);
    if (!connection)
        return {-1, ConnectionError};
    try {
        return {FindNewestVersion(*connection), {}};
    } catch (const TFtpError &) {
        return {-1, ConnectionError};
    }
}

} // namespace

TWebUpdate::TWebUpdate(TWebUpdateHost &host, QObject *parent)
    : QObject(parent), m_host(host), m_progress(std::make_shared<TDownloadProgress>())
{}

// The start check's worker cancels what runs and waits for it.
TWebUpdate::~TWebUpdate() = default;

void TWebUpdate::SetBusy(bool busy)
{
    // The state changes before the signal, so a slot that asks Busy() sees the new one. The signal
    // carries the answer of Busy(), not the argument.
    m_busy = busy;
    emit busyChanged(Busy());
}

TUpdateConfig TWebUpdate::ReadConfig() const
{
    std::string reason;
    // The reason for a failed reading is dropped here; callers work with whatever configuration
    // comes back.
    return ReadUpdateConfig(fs::path(m_host.ProgramFolder()) / UpdateConfigFileName, reason);
}

std::string TWebUpdate::UpdateManagerPath() const
{
    // The folders and this path are joined as plain text, so ProgramFolder has to end with a
    // separator: "/opt/app/" gives "/opt/app/tools/kestrup".
    return m_host.ProgramFolder() + "tools/kestrup";
}

std::string TWebUpdate::StagingFolder() const
{
    return m_host.ProgramFolder() + "_update/";
}

std::string TWebUpdate::BackupFolder() const
{
    return m_host.ProgramFolder() + "_backup/";
}

bool TWebUpdate::IsInternetConnected() const
{
    // Where the platform cannot tell, the server is tried: only a known
    // lack of any connection counts as none.
    if (QNetworkInformation::instance() == nullptr)
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // Asked again because instance() stays null if no backend could be loaded.
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (information == nullptr ||
        !information->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

std::unique_ptr<TInternetSession> TWebUpdate::OpenInternetSession() const
{
    return std::make_unique<TInternetSession>(m_host.WindowTitle());
}

std::unique_ptr<TFtpConnection>
TWebUpdate::ConnectUpdateServer(const TInternetSession &session) const
{
    return TFtpConnection::Open(session, ReadConfig().account);
}

std::optional<int> TWebUpdate::FindNewestVersion()
{
    const TUpdateConfig config = ReadConfig();
    const std::string agent = m_host.WindowTitle();
    const auto newest =
        RunLong("Web update..", [config, agent] { return AskServer(config, agent); });
    if (!newest)
        return std::nullopt;
    if (!newest->error.empty())
        throw std::runtime_error(newest->error);
    return newest->version;
}

int TWebUpdate::CheckForUpdate()
{
    if (Busy())
        return DownloadDeclined;
    SetBusy(true);
    struct TNotBusy {
        TWebUpdate *self;
        ~TNotBusy() { self->SetBusy(false); }
    } notBusy{this};
    int version = -1;
    {
        const TBusyCursor busy;
        if (!IsInternetConnected())
            return NoNewerVersion;
        const std::optional<int> newest = FindNewestVersion();
        if (!newest)
            return CheckCancelled;
        version = *newest;
    }
    if (version < 0 || version <= VersionNumber)
        return NoNewerVersion;
    return OfferVersion(version);
}

int TWebUpdate::OfferVersion(int version)
{
    std::error_code error;
    // Checked before asking, since a download could not be installed without the manager.
    if (!fs::is_regular_file(UpdateManagerPath(), error))
        return UpdateManagerMissing;
    if (Dialogs().Ask(
            "New version has been found on the web.\n\nWould you like to download it ?") !=
        TAnswer::Yes)
        return DownloadDeclined;
    DownloadUpdate(version);
    // The version says that the user agreed to the download, not that it succeeded; DownloadUpdate
    // reports its own failures.
    return version;
}

void TWebUpdate::CheckAtStart()
{
    if (Busy())
        return;
    const TUpdateConfig config = ReadConfig();
    const std::string agent = m_host.WindowTitle();
    if (!IsInternetConnected()) {
        emit startCheckFinished();
        return;
    }
    m_startCheckRunning = true;
    emit busyChanged(true);
    if (!m_startWorker) {
        m_startWorker = std::make_unique<TWorker>(nullptr, TWorker::TRole::OwnUse);
        connect(m_startWorker.get(), &TWorker::finished, this, [this](quint64 job) {
            if (job == m_startJob)
                StartCheckFound(m_startVersion->value_or(-1));
        });
    }
    // A connection that failed reads as no newer version here; a cancelled
    // check (the program ends) gives nothing.
    auto found = std::make_shared<std::optional<int>>();
    m_startVersion = found;
    m_startJob = m_startWorker->Post(
        [config, agent, found] {
            try {
                *found = AskServer(config, agent).version;
            } catch (const TCancelled &) {
                throw;
            } catch (const std::exception &) {
                // Nothing found, as for a connection that failed.
            }
        },
        std::make_shared<TCancelToken>());
}

void TWebUpdate::StartCheckFound(int version)
{
    m_startCheckRunning = false;
    emit busyChanged(Busy());
    if (version > VersionNumber && !m_busy) {
        // Not over another dialog: the question waits until that one is gone.
        if (QApplication::activeModalWidget() != nullptr) {
            m_startCheckRunning = true;
            QTimer::singleShot(500, this, [this, version] { StartCheckFound(version); });
            return;
        }
        SetBusy(true);
        try {
            OfferVersion(version); // at start nothing is said of the result
        } catch (const std::exception &error) {
            // The user asked for the download: a connection lost since the
            // check is said, as from the menu command.
            Dialogs().Error(error.what());
        }
        SetBusy(false);
    }
    emit startCheckFinished();
}

void TWebUpdate::DownloadUpdate(int version)
{
    const std::string staging = StagingFolder();
    const std::string backup = BackupFolder();
    std::error_code error;
    // 1. and 2. The staging folder exists; the backup folder starts empty.
    fs::create_directories(staging, error);
    if (fs::exists(backup, error)) {
        if (!DeleteFolder(backup)) {
            Dialogs().Message("Problem with deleting of BACKUP directory.\nWeb update will be "
                              "terminated.");
            return;
        }
    }
    fs::create_directories(backup, error);

    // 3. The connection, off the window's thread.
    const TUpdateConfig config = ReadConfig();
    const std::string agent = m_host.WindowTitle();
    auto connection = RunLong("Web update..", [config, agent]() {
        TInternetSession session(agent);
        return std::shared_ptr<TFtpConnection>(TFtpConnection::Open(session, config.account));
    });
    if (!connection)
        return;
    if (!*connection)
        throw std::runtime_error(ConnectionError);

    // 4. The staging folder starts empty.
    if (fs::exists(staging, error) && !DeleteFolder(staging)) {
        Dialogs().Message("Problem with deleting of UPDATE directory.\nWeb update will be "
                          "terminated.");
        return;
    }
    fs::create_directories(staging, error);

    // 5. to 8. The download with its progress window.
    m_downloadedFileCount = 0;
    m_progress = std::make_shared<TDownloadProgress>();
    m_progress->RecordBlocks(m_recordBlocks);
    auto result = std::make_shared<TDownloadResult>();
    {
        // The download ends by itself, by an error or by Cancel; after
        // Cancel the transfer stops at its next block and empties the
        // staging folder, and only then the run returns.
        TLongRun run("");
        run.WaitAfterCancel();
        run.ReportProgress(
            "Web update..", [shown = m_progress](QProgressBar &bar, TProgress &progress) {
                const TDownloadProgress::TState state = shown->Get();
                if (state.fileName.empty())
                    return;
                // The low 32 bits of the size, as the bar counts in int.
                const int size = static_cast<int>(state.fileSize & 0x7fffffff);
                bar.setRange(1, std::max(size, 1));
                bar.setValue(std::max(static_cast<int>(state.fileDone & 0x7fffffff), 1));
                progress.SetText(state.fileName + "\n" + std::to_string(state.fileDone) + " of " +
                                 std::to_string(state.fileSize) + " bytes");
            });
        run.Exec([connection = *connection, version, staging, key = config.publicKey,
                  shown = m_progress, result, token = run.Token()] {
            *result = DownloadVersion(*connection, version, staging, key, *shown, token.get());
        });
    }
    m_downloadedFileCount = result->files;

    switch (result->outcome) {
    case TDownloadOutcome::Cancelled:
    case TDownloadOutcome::NothingFound:
        return;
    case TDownloadOutcome::TransferFailed:
        // The reason follows: a full disk is not the network's fault.
        Dialogs().Message("Problem with web copy." +
                          (result->reason.empty() ? std::string() : "\n\n" + result->reason));
        return;
    case TDownloadOutcome::Unverified:
        Dialogs().Error("The update could not be verified (" + result->reason +
                        "); nothing was installed.");
        return;
    case TDownloadOutcome::Done:
        break;
    }
    // 9. to 13. The hand-over.
    if (m_downloadedFileCount == 0)
        return;
    if (m_host.QuerySaveProject())
        return;
    const std::string manager = UpdateManagerPath();
    if (!fs::is_regular_file(manager, error))
        return;
    const auto cannotStart = [&](const std::string &reason) {
        Dialogs().Error("The update manager could not be started: " + reason +
                        ". The new version waits in " + LowerCase(staging) + ".");
    };
    if (!QFileInfo(QString::fromStdString(manager)).isExecutable()) {
        cannotStart("it is not executable");
        return;
    }
    const std::string arguments =
        "\"" + staging + "\" \"" + ProgramFileName + "\" \"" + m_host.WindowTitle() + "\"";
    if (!ShellOpen(manager, arguments)) {
        cannotStart("the system did not start it");
        return;
    }
    m_handedOver = true;
    m_host.EndProgram();
}
