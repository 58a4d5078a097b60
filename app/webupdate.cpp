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
#include <QEventLoop>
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

TWebUpdate::~TWebUpdate()
{
    if (m_startToken)
        m_startToken->Cancel();
    if (m_startCheck.joinable())
        m_startCheck.join();
}

void TWebUpdate::SetBusy(bool busy)
{
    m_busy = busy;
    emit busyChanged(Busy());
}

TUpdateConfig TWebUpdate::ReadConfig() const
{
    std::string reason;
    return ReadUpdateConfig(fs::path(m_host.ProgramFolder()) / UpdateConfigFileName, reason);
}

std::string TWebUpdate::UpdateManagerPath() const
{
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
    if (!fs::is_regular_file(UpdateManagerPath(), error))
        return UpdateManagerMissing;
    if (Dialogs().Ask(
            "New version has been found on the web.\n\nWould you like to download it ?") !=
        TAnswer::Yes)
        return DownloadDeclined;
    DownloadUpdate(version);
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
    m_startToken = std::make_shared<TCancelToken>();
    m_startCheck = std::thread([this, config, agent, token = m_startToken] {
        TNewest newest;
        {
            const TCancelScope scope(*token);
            newest = AskServer(config, agent);
        }
        if (token->Cancelled())
            return;
        // A connection that failed reads as no newer version here.
        QMetaObject::invokeMethod(
            this, [this, version = newest.version] { StartCheckFound(version); },
            Qt::QueuedConnection);
    });
}

void TWebUpdate::StartCheckFound(int version)
{
    if (m_startCheck.joinable())
        m_startCheck.join();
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
    auto token = std::make_shared<TCancelToken>();
    {
        std::unique_ptr<TWorker> ownWorker;
        TWorker *worker = TWorker::Current();
        if (worker == nullptr) {
            ownWorker = std::make_unique<TWorker>();
            worker = ownWorker.get();
        }
        TProgress progress;
        progress.Show("");
        TFGauge *gauge = progress.Window();
        gauge->hide();
        gauge->setWindowTitle("Web update..");
        gauge->setWindowModality(Qt::ApplicationModal);
        gauge->SetCancelVisible(true);
        gauge->ProgressBar().setRange(1, 1);
        gauge->ProgressBar().setValue(1);
        gauge->ProgressBar().show();
        gauge->show();
        TInputBlocker blocker;
        blocker.Allow(gauge);

        QEventLoop loop;
        bool done = false;
        quint64 id = 0;
        QObject::connect(worker, &TWorker::finished, &loop, [&](quint64 finished) {
            if (finished != id)
                return;
            done = true;
            loop.quit();
        });
        QObject::connect(gauge, &TFGauge::cancelRequested, &loop, [&] { token->Cancel(); });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&, shown = m_progress] {
            const TDownloadProgress::TState state = shown->Get();
            if (state.fileName.empty())
                return;
            QProgressBar &bar = gauge->ProgressBar();
            // The low 32 bits of the size, as the bar counts in int.
            const int size = static_cast<int>(state.fileSize & 0x7fffffff);
            bar.setRange(1, std::max(size, 1));
            bar.setValue(std::max(static_cast<int>(state.fileDone & 0x7fffffff), 1));
            progress.SetText(state.fileName + "\n" + std::to_string(state.fileDone) + " of " +
                             std::to_string(state.fileSize) + " bytes");
        });
        poll.start(50);
        id = worker->Post(
            [connection = *connection, version, staging, key = config.publicKey, shown = m_progress,
             result, token] {
                *result = DownloadVersion(*connection, version, staging, key, *shown, token.get());
            },
            std::make_shared<TCancelToken>());
        // The download ends by itself, by an error or by Cancel; after Cancel
        // the transfer stops at its next block and empties the staging folder.
        if (!done)
            loop.exec();
        poll.stop();
        progress.Hide();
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
