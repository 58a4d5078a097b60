#pragma once

#include "platform/worker.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class TDocument;

// Recovery copies of unsaved work. While the project has changes that are
// not saved, a copy of it (in the project file's format, written whole or
// not at all) is written at most once per interval, and at once after a
// command that took longer than LongCommand. The worker writes it from a
// copy of the desktop taken in a moment, so the window never waits. The
// copies live in a folder of the user's data, one per running program,
// each guarded by a lock while its program runs: a copy whose program ended
// without removing it (a crash, a kill, a power cut) is left over, and the
// next start offers it. A normal end removes the program's own copy.
class TRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds LongCommand{5};

    // folder: where the copies live (made when missing).
    TRecovery(TDocument &document, std::string folder);
    // The normal end: the copy goes (copies left by others stay).
    ~TRecovery() override;

    // The default folder: "quorvel-calculator/recovery" in the user's data.
    static std::string DefaultFolder();

    void SetEnabled(bool enabled);
    void SetInterval(std::chrono::seconds interval);
    // A command took this long; the work it did is copied now.
    void CommandTook(std::chrono::milliseconds duration);

    // A copy that a program left behind: its file, the project's name then
    // (empty for one never saved) and when it was written.
    struct TLeftCopy {
        std::string file;
        std::string projectName;
        QDateTime time;
    };
    // Newest first. What programs that are gone left besides (a lock
    // without a copy, the temporary file of a killed write) goes on the way.
    std::vector<TLeftCopy> LeftCopies() const;
    // The work of the copy is on the desktop now: the copy is this
    // program's own from here on.
    void Adopt(const TLeftCopy &copy);
    // The user did not want it: it stays until the next save.
    void Decline(const TLeftCopy &copy);
    // A copy that could not be read is kept aside, never offered again;
    // where it is now.
    std::string PutAside(const TLeftCopy &copy);

    // Writes a copy now if the desktop changed since the last one.
    void WriteNow();
    // The file of this program's copy.
    std::string CopyFile() const { return m_base + ".xml"; }
    bool Writing() const { return m_writing; }
    // Why copies cannot be kept (the folder cannot be written); empty while
    // they can.
    const QString &Problem() const { return m_problem; }

signals:
    // A copy was written, or failed to be (error says why).
    void written(bool ok, const QString &error);

private:
    void Changed();
    void RemoveOwnCopy();
    void Finished(bool ok, const QString &error);

    TDocument &m_document;
    std::string m_folder;
    std::string m_base; // folder and this program's name for its files
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    std::unique_ptr<TWorker> m_worker;
    bool m_enabled = true;
    bool m_writing = false;
    quint64 m_pending = 0; // the worker's number of the copy being written
    std::uint64_t m_pendingChanges = 0;
    struct TResult {
        bool ok = false;
        QString error;
    };
    std::shared_ptr<TResult> m_result;
    QString m_problem;
    bool m_again = false;        // a command asked for a copy while one was written
    std::uint64_t m_changes = 0; // changes of the desktop seen
    std::uint64_t m_copied = 0;  // changes the last copy holds
    std::vector<std::string> m_declined;
};
