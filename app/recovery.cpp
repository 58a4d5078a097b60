#include "app/recovery.h"

#include "core/cancel.h"
#include "desktop/document.h"
#include "desktop/gridcommit.h"
#include "desktop/projectformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <set>

namespace {

// The copies of this process's running programs (a process runs one; the
// tests run several): a lock of this process's number is theirs only when
// one of them holds it; else it was left by an earlier process that had
// the same number.
std::set<std::string> &LiveBases()
{
    static std::set<std::string> bases;
    return bases;
}

QString Q(const std::string &text)
{
    return QString::fromStdString(text);
}

// The files of one program's copy: BASE.xml (the project), BASE.json (its
// name and time), BASE.lock (held while the program runs).
std::string BaseOf(const std::string &xmlFile)
{
    return xmlFile.size() > 4 ? xmlFile.substr(0, xmlFile.size() - 4) : xmlFile;
}

void RemoveCopyFiles(const std::string &base)
{
    QFile::remove(Q(base + ".xml"));
    QFile::remove(Q(base + ".json"));
}

// The desktop as the copy keeps it: what was typed and not yet committed
// is read from copies of the grids, so that the desktop itself does not
// change (an open cell editor stays open).
TProjectContent Snapshot(const TBoxModel &box)
{
    TProjectContent content = ProjectContentOf(box);
    for (std::size_t i = 0; i < content.frames.size(); ++i) {
        const TFrameModel &frame = *box.Frames()[i];
        const TGridCells &cells = frame.Cells();
        if (frame.HasMessage() || (!cells.AllEdited() && cells.EditedCells().empty()))
            continue;
        TGridCells grid = cells;
        TMatrix matrix = frame.Matrix();
        if (CommitGrid(grid, matrix, frame.IsFractionMode()))
            content.frames[i].matrix = std::move(matrix);
    }
    return content;
}

} // namespace

TRecovery::TRecovery(TDocument &document, std::string folder)
    : m_document(document), m_folder(std::move(folder))
{
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
    QDir().mkpath(Q(m_folder));
    m_base = m_folder + "session-" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-" +
             std::to_string(QCoreApplication::applicationPid());
    m_lock = std::make_unique<QLockFile>(Q(m_base + ".lock"));
    // Held for the whole run: only a program that is gone leaves it stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        m_problem = "The folder " + Q(m_folder) + " cannot be written.";
    LiveBases().insert(m_base);
    m_worker = std::make_unique<TWorker>(nullptr, TWorker::TRole::OwnUse);
    connect(m_worker.get(), &TWorker::finished, this, [this](quint64 id) {
        if (m_writing && id == m_pending)
            Finished(m_result->ok, m_result->error);
    });

    m_timer.setInterval(std::chrono::seconds(60));
    connect(&m_timer, &QTimer::timeout, this, &TRecovery::WriteNow);
    m_timer.start();

    TBoxModel &box = m_document.Box();
    connect(&box, &TBoxModel::frameDataChanged, this, &TRecovery::Changed);
    connect(&box, &TBoxModel::relationsChanged, this, &TRecovery::Changed);
    connect(&box, &TBoxModel::frameAdded, this, &TRecovery::Changed);
    connect(&box, &TBoxModel::frameRemoving, this, &TRecovery::Changed);
    connect(&box, &TBoxModel::frameStateChanged, this, &TRecovery::Changed);
    connect(&m_document, &TDocument::modeChanged, this, &TRecovery::Changed);
    // Undo and redo change the desktop too.
    connect(&m_document.History(), &TDesktopHistory::applied, this, &TRecovery::Changed);
    // Saved, opened or emptied: nothing is left to recover.
    connect(&m_document, &TDocument::modifiedChanged, this, [this](bool modified) {
        if (!modified)
            RemoveOwnCopy();
    });
    connect(&m_document, &TDocument::saved, this, [this] {
        for (const std::string &declined : m_declined)
            RemoveCopyFiles(BaseOf(declined));
        m_declined.clear();
    });
}

TRecovery::~TRecovery()
{
    m_timer.stop();
    // A copy still being written ends before the copy goes.
    m_worker.reset();
    RemoveCopyFiles(m_base);
    m_lock->unlock();
    LiveBases().erase(m_base);
}

std::string TRecovery::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
           "/quorvel-calculator/recovery/";
}

void TRecovery::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        RemoveOwnCopy();
}

void TRecovery::SetInterval(std::chrono::seconds interval)
{
    m_timer.setInterval(interval);
}

void TRecovery::CommandTook(std::chrono::milliseconds duration)
{
    if (duration > LongCommand)
        WriteNow();
}

void TRecovery::Changed()
{
    ++m_changes;
}

void TRecovery::WriteNow()
{
    if (!m_enabled || !m_problem.isEmpty() || !m_document.Modified() || m_changes == m_copied)
        return;
    if (m_writing) {
        m_again = true;
        return;
    }
    auto content = std::make_shared<TProjectContent>(Snapshot(m_document.Box()));
    QJsonObject info;
    info["project"] = Q(m_document.ProjectFileName());
    info["time"] = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QByteArray infoText = QJsonDocument(info).toJson();
    // What the copy holds once it is written.
    m_pendingChanges = m_changes;
    m_writing = true;
    auto result = std::make_shared<TResult>();
    m_result = result;
    const std::string base = m_base;
    m_pending = m_worker->Post(
        [content, infoText, base, result] {
            std::string error;
            if (!WriteProjectContent(*content, base + ".xml", error)) {
                result->error = Q(error);
                return;
            }
            QSaveFile file(Q(base + ".json"));
            result->ok =
                file.open(QIODevice::WriteOnly) && file.write(infoText) >= 0 && file.commit();
            if (!result->ok)
                result->error = file.errorString();
        },
        std::make_shared<TCancelToken>());
}

void TRecovery::Finished(bool ok, const QString &error)
{
    m_writing = false;
    // A copy that failed is tried again at the next tick.
    if (ok)
        m_copied = m_pendingChanges;
    // Saved while it was written: the copy is of no use.
    if (!m_document.Modified())
        RemoveCopyFiles(m_base);
    emit written(ok, error);
    if (std::exchange(m_again, false))
        WriteNow();
}

void TRecovery::RemoveOwnCopy()
{
    m_copied = m_changes;
    if (!m_writing)
        RemoveCopyFiles(m_base);
}

std::vector<TRecovery::TLeftCopy> TRecovery::LeftCopies() const
{
    std::vector<TLeftCopy> copies;
    const QDir folder(Q(m_folder));
    // The locks of programs that are gone, and what a killed write left.
    const auto gone = [this](const std::string &base) {
        if (LiveBases().contains(base))
            return false;
        QLockFile lock(Q(base + ".lock"));
        lock.setStaleLockTime(0);
        qint64 pid = 0;
        QString host, application;
        if (lock.getLockInfo(&pid, &host, &application) &&
            pid == QCoreApplication::applicationPid())
            lock.removeStaleLockFile(); // an earlier process of this number
        if (!lock.tryLock(0))
            return false; // a program that still runs holds it
        lock.unlock();
        return true;
    };
    // A lock without a copy (a program killed before its first copy) goes,
    // and so does the temporary file of a copy whose writing was killed.
    for (const QFileInfo &file : folder.entryInfoList({"session-*.lock"}, QDir::Files)) {
        const QString path = file.absoluteFilePath();
        const std::string base = path.left(path.size() - 5).toStdString();
        if (!QFile::exists(Q(base + ".xml")))
            gone(base);
    }
    for (const QFileInfo &file : folder.entryInfoList({"session-*.xml.tmp*"}, QDir::Files)) {
        const std::string name = file.absoluteFilePath().toStdString();
        if (gone(name.substr(0, name.find(".xml.tmp"))))
            QFile::remove(file.absoluteFilePath());
    }
    for (const QFileInfo &file : folder.entryInfoList({"session-*.xml"}, QDir::Files)) {
        const std::string path = file.absoluteFilePath().toStdString();
        const std::string base = BaseOf(path);
        if (base == m_base || base.ends_with(".unreadable") ||
            std::find(m_declined.begin(), m_declined.end(), path) != m_declined.end())
            continue;
        if (!gone(base))
            continue;
        TLeftCopy copy{path, std::string(), file.lastModified()};
        QFile infoFile(Q(base + ".json"));
        if (infoFile.open(QIODevice::ReadOnly)) {
            const QJsonObject info = QJsonDocument::fromJson(infoFile.readAll()).object();
            copy.projectName = info["project"].toString().toStdString();
            const QDateTime time = QDateTime::fromString(info["time"].toString(), Qt::ISODate);
            if (time.isValid())
                copy.time = time;
        }
        copies.push_back(std::move(copy));
    }
    std::sort(copies.begin(), copies.end(),
              [](const TLeftCopy &a, const TLeftCopy &b) { return a.time > b.time; });
    return copies;
}

void TRecovery::Adopt(const TLeftCopy &copy)
{
    const std::string base = BaseOf(copy.file);
    RemoveCopyFiles(m_base);
    QFile::rename(Q(copy.file), Q(m_base + ".xml"));
    QFile::rename(Q(base + ".json"), Q(m_base + ".json"));
    m_copied = m_changes;
}

void TRecovery::Decline(const TLeftCopy &copy)
{
    if (std::find(m_declined.begin(), m_declined.end(), copy.file) == m_declined.end())
        m_declined.push_back(copy.file);
}

std::string TRecovery::PutAside(const TLeftCopy &copy)
{
    const std::string base = BaseOf(copy.file);
    const std::string aside = base + ".unreadable.xml";
    QFile::remove(Q(aside));
    QFile::rename(Q(copy.file), Q(aside));
    QFile::remove(Q(base + ".json"));
    return aside;
}
