#pragma once

// The update manager's work without its window: reading its arguments,
// waiting for the calculator to end, copying the staging tree over the
// program folder with backups, and starting the calculator again. A copy
// that fails is rolled back: every replaced file comes back from its backup
// and every added file goes, so the program folder never holds half of two
// versions.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A command line split as the calculator writes it: blanks outside double
// quotes separate the arguments, a double quote only switches quoting on and
// off and is dropped, and a backslash is an ordinary character.
std::vector<std::string> SplitCommandLine(std::string_view text);

struct TUpdateArguments {
    std::string sourceDir;   // the staging folder, with a trailing separator
    std::string programName; // the calculator's file name in the program folder
    std::string windowTitle; // its window's title, or empty
};

// The arguments as the program got them (without its own name): nothing
// with fewer than two. Double quotes left in an argument are dropped; a
// separator is added to the first when missing; the third counts only when
// there are exactly three.
std::optional<TUpdateArguments> ReadArguments(const std::vector<std::string> &arguments);

// What the work asks of the window and the system; the window serves it,
// tests record it.
class TUpdateManagerUi {
public:
    virtual ~TUpdateManagerUi() = default;
    // Whether the calculator still runs: a window with the title, or a
    // process of the program file.
    virtual bool WindowOpen(const std::string &title) = 0;
    virtual bool ProgramRunning(const std::string &programFile) = 0;
    // The information box with Retry and Cancel; true for Retry.
    virtual bool AskRetry(const std::string &text) = 0;
    virtual void ShowError(const std::string &text) = 0;
    // The progress: a range of count files, then one step per copied file.
    virtual void StartProgress(int count) = 0;
    virtual void FileCopied(int position, const std::string &name) = 0;
    virtual bool StartProgram(const std::string &programFile) = 0;
    // Waits a moment while the calculator ends (the window lets events run).
    virtual void Pause(int milliseconds) = 0;
};

class TUpdateManager {
public:
    explicit TUpdateManager(TUpdateManagerUi &ui) : m_ui(ui) {}
    virtual ~TUpdateManager() = default;

    // Start-up with the program's arguments: false when there is nothing to
    // do (too few arguments, no staging folder) and the program ends.
    bool Start(const std::vector<std::string> &arguments);
    // The hand-over, once: wait, count, copy, restart. True when the new
    // version is in place.
    bool HandOver();

    // How long the calculator is given to end before the user is asked.
    void SetGracePeriod(int milliseconds) { m_graceMilliseconds = milliseconds; }

    const std::string &SourceDir() const { return FSourceDir; }
    const std::string &ProgramName() const { return FProgramName; }
    const std::string &WindowTitle() const { return FWindowTitle; }
    const std::string &TargetDir() const { return FTargetDir; }
    const std::string &BackupDir() const { return FBackupDir; }
    int FileCount() const { return FFileCount; }

protected:
    // Copies one file so that the target is whole or untouched; throws
    // std::filesystem::filesystem_error on failure.
    virtual void CopyOneFile(const std::filesystem::path &from, const std::filesystem::path &to);

private:
    // Appends a line to the journal of this update, on the disk before the
    // change it announces is made.
    void Journal(const std::string &line) const;
    struct TChange {
        std::filesystem::path target;
        std::filesystem::path backup; // empty: the file was added
        // The target was a symbolic link to this: it comes back as the link.
        std::filesystem::path link;
    };

    // What is wrong with the staged version, or "": it must be the one the
    // publisher signed (update.xml's key, else the built-in one), file for
    // file, right before it is installed.
    std::string VerifyStaged();
    // Whether a folder of the program lies inside it, links followed.
    bool InsideProgramFolder(const std::filesystem::path &folder) const;
    bool CalculatorRunning() const;
    bool WaitForCalculator();
    bool CopyTree(const std::filesystem::path &source, const std::filesystem::path &target,
                  bool copy, const std::filesystem::path &backup);
    // Puts back what the pass changed; the files that could not be put back.
    std::vector<std::string> RollBack();
    void RestartProgram();

    TUpdateManagerUi &m_ui;
    std::string FSourceDir;
    std::string FProgramName;
    std::string FWindowTitle;
    std::string FTargetDir;
    std::string FBackupDir;
    int FFileCount = 0;
    int m_position = 0;
    int m_graceMilliseconds = 10000;
    // Where replaced files go when the program folder has no _backup/ of
    // its own: kept for a rollback and removed at the end.
    std::filesystem::path m_ownBackup;
    std::vector<TChange> m_changes;
    std::vector<std::filesystem::path> m_createdFolders;
    std::string m_failure;
    // The files the signed manifest names executable (paths relative to
    // the staging folder): a new one is installed with mode 0755.
    std::vector<std::string> m_executables;
};

// The journal an update keeps in the program folder while it replaces files:
// each replaced file with its backup, each added file and folder. A journal
// that is still there when the update manager or the calculator starts
// belongs to an update that was killed: RecoverInterruptedUpdate puts every
// file back as it was before that update, removes its part files and its own
// backup folder, then the journal. False when there was no journal; the
// files that could not be put back go into notRestored (the journal then
// stays, for the next try).
inline constexpr const char *UpdateJournalName = ".kestrup-journal";
// "These files of the previous version could not be put back:" and one
// line per file, for the user.
std::string NotRestoredText(const std::vector<std::string> &files);
bool RecoverInterruptedUpdate(const std::filesystem::path &programFolder,
                              std::vector<std::string> *notRestored = nullptr);
