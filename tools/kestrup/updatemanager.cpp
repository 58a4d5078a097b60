#include "tools/kestrup/updatemanager.h"

#include "update/manifest.h"
#include "update/updateconfig.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the bytes of from into a new file to, on the disk before it
// returns. The standard library's copy reports every failed write as an
// input/output error; the user is to read the real reason ("No space left
// on device").
void CopyBytes(const fs::path &from, const fs::path &to)
{
    const auto fail = [&](int error) {
        throw fs::filesystem_error("cannot copy file", from, to,
                                   std::error_code(error, std::generic_category()));
    };
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(errno);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        close(in);
        fail(error);
    }
    int error = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put =
                write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR)
                error = errno;
            else if (put > 0)
                done += put;
        }
        if (error != 0)
            break;
    }
    if (error == 0 && fsync(out) != 0)
        error = errno;
    if (close(out) != 0 && error == 0)
        error = errno;
    close(in);
    if (error != 0)
        fail(error);
}

// Puts a backup back in place of target: renamed (the backup lies in the
// program folder, so this takes no room on a disk the update filled), or
// copied where a rename cannot go. The error of the failure, if any.
std::error_code PutBack(const fs::path &backup, const fs::path &target)
{
    std::error_code error;
    fs::rename(backup, target, error);
    if (!error)
        return error;
    const fs::path part = target.string() + ".kestrup-part";
    try {
        CopyBytes(backup, part);
        fs::rename(part, target);
        return {};
    } catch (const fs::filesystem_error &failure) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return failure.code();
    }
}

} // namespace

// The flag any tells an empty quoted argument from a run of blanks: "/a b/" calc "" gives three
// arguments, the last one empty, while two blanks in a row add nothing. A quote left open runs to
// the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.push_back(current);
    return arguments;
}

std::optional<TUpdateArguments> ReadArguments(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const auto unquoted = [](std::string text) {
        std::erase(text, '"');
        return text;
    };
    TUpdateArguments read;
    read.sourceDir = unquoted(arguments[0]);
    // back() needs a non-empty string, so emptiness is tested first. HandOver relies on the
    // separator at the end to find the parent folder.
    if (read.sourceDir.empty() || read.sourceDir.back() != '/')
        read.sourceDir += '/';
    read.programName = unquoted(arguments[1]);
    if (arguments.size() == 3)
        read.windowTitle = unquoted(arguments[2]);
    return read;
}

bool TUpdateManager::Start(const std::vector<std::string> &arguments)
{
    const auto read = ReadArguments(arguments);
    if (!read)
        return false;
    FSourceDir = read->sourceDir;
    FProgramName = read->programName;
    FWindowTitle = read->windowTitle;
    // With an error code, a folder that is absent or cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return fs::is_directory(FSourceDir, error);
}

std::string TUpdateManager::VerifyStaged()
{
    std::string reason;
    const TUpdateConfig config =
        ReadUpdateConfig(fs::path(FTargetDir) / UpdateConfigFileName, reason);
    const auto read = [](const fs::path &file) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.size() <= MaxManifestSize ? text : std::string();
    };
    const std::string manifestText = read(fs::path(FSourceDir) / ManifestFileName);
    const std::string signatureText = read(fs::path(FSourceDir) / SignatureFileName);
    if (manifestText.empty())
        return "no manifest";
    if (!VerifyManifestSignature(manifestText, signatureText, config.publicKey))
        return "bad signature";
    const auto manifest = ParseManifest(manifestText, reason);
    if (!manifest)
        return reason;
    m_executables.clear();
    for (const TManifestEntry &entry : manifest->entries)
        if (entry.executable)
            m_executables.push_back(entry.path);
    return VerifyFolder(FSourceDir, *manifest);
}

bool TUpdateManager::InsideProgramFolder(const fs::path &folder) const
{
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(FTargetDir).parent_path(), error);
    if (error)
        return false;
    const fs::path resolved = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path relative = resolved.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// Either sign is enough, and an empty title or name skips its test. FTargetDir must be set before
// this is called.
bool TUpdateManager::CalculatorRunning() const
{
    if (!FWindowTitle.empty() && m_ui.WindowOpen(FWindowTitle))
        return true;
    return !FProgramName.empty() && m_ui.ProgramRunning(FTargetDir + FProgramName);
}

bool TUpdateManager::WaitForCalculator()
{
    // The calculator ends right after it started us; give it time to save
    // its settings and go before asking the user.
    for (int waited = 0; waited < m_graceMilliseconds && CalculatorRunning(); waited += 250)
        m_ui.Pause(250);
    for (;;) {
        // What was found: the window by its title, else the running program
        // by its file.
        const bool window = !FWindowTitle.empty() && m_ui.WindowOpen(FWindowTitle);
        if (!window && (FProgramName.empty() || !m_ui.ProgramRunning(FTargetDir + FProgramName)))
            break;
        const std::string text =
            window ? "Window \"" + FWindowTitle +
                         "\" is opened. Please, close this window (application) at first."
                   : "The program \"" + FTargetDir + FProgramName +
                         "\" is running. Please, close it at first.";
        if (!m_ui.AskRetry(text))
            return false;
    }
    return true;
}

void TUpdateManager::Journal(const std::string &line) const
{
    const fs::path file = fs::path(FTargetDir) / UpdateJournalName;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const std::string text = line + "\n";
        if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            error = errno != 0 ? errno : EIO;
        if (error == 0 && fsync(fd) != 0)
            error = errno;
        close(fd);
    }
    if (error != 0)
        throw fs::filesystem_error("cannot write the update's journal", file,
                                   std::error_code(error, std::generic_category()));
}

std::string NotRestoredText(const std::vector<std::string> &files)
{
    std::string text = "These files of the previous version could not be put back:";
    for (const std::string &file : files)
        text += "\n" + file;
    return text;
}

bool RecoverInterruptedUpdate(const fs::path &programFolder, std::vector<std::string> *notRestored)
{
    const fs::path journal = programFolder / UpdateJournalName;
    std::ifstream in(journal);
    if (!in)
        return false;
    std::vector<std::pair<char, std::vector<std::string>>> entries;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() >= 2 && fields[0].size() == 1)
            entries.emplace_back(fields[0][0],
                                 std::vector<std::string>(fields.begin() + 1, fields.end()));
    }
    in.close();
    std::vector<std::string> failed;
    std::vector<fs::path> ownBackups;
    // Only files of the program folder: a journal names nothing else.
    const fs::path root = programFolder.lexically_normal();
    const auto inside = [&root](const std::string &path) {
        const fs::path relative = fs::path(path).lexically_normal().lexically_relative(root);
        return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
    };
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::error_code error;
        const std::vector<std::string> &f = entry->second;
        // (A link's target is what it names, which may lie anywhere.)
        if (f.empty() || !inside(f[0]) ||
            (entry->first != 'L' && !std::all_of(f.begin(), f.end(), inside)))
            continue;
        switch (entry->first) {
        case 'R': // replaced: the backup goes back, where it is (a killed copy may not have begun)
            if (f.size() == 2 && fs::exists(f[1], error)) {
                error = PutBack(f[1], f[0]);
                if (error)
                    failed.push_back(f[0] + " (" + error.message() + ")");
            }
            break;
        case 'A': // added
            fs::remove(f[0], error);
            break;
        case 'L': // a link that was replaced: made again (what it names may lie anywhere)
            if (f.size() == 2) {
                fs::remove(f[0], error);
                fs::create_symlink(f[1], f[0], error);
                if (error)
                    failed.push_back(f[0] + " (" + error.message() + ")");
            }
            break;
        case 'D':                    // a folder the update made
            fs::remove(f[0], error); // only when empty
            break;
        case 'O': // its own backup folder
            ownBackups.emplace_back(f[0]);
            break;
        default:
            break;
        }
    }
    // The part files of killed copies, anywhere in the program folder.
    std::error_code error;
    for (fs::recursive_directory_iterator it(programFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 13 && name.ends_with(".kestrup-part") && it->is_regular_file()) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    if (failed.empty()) {
        for (const fs::path &folder : ownBackups) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        fs::remove(journal, error);
    }
    if (notRestored != nullptr)
        *notRestored = std::move(failed);
    return true;
}

bool TUpdateManager::HandOver()
{
    // The program folder is the staging folder's parent.
    std::error_code error;
    fs::path source(FSourceDir);
    const fs::path target = source.parent_path().parent_path();
    if (target.empty() || !fs::is_directory(target, error))
        return false;
    FTargetDir = target.string() + "/";
    if (!WaitForCalculator())
        return false;
    // An update killed before: its files are put back first, so that no
    // backup it made is overwritten by this one.
    if (std::vector<std::string> stuck;
        RecoverInterruptedUpdate(target, &stuck) && !stuck.empty()) {
        std::string text = "Local update error: \n\nAn interrupted update could not be undone:";
        for (const std::string &file : stuck)
            text += "\n" + file;
        m_ui.ShowError(text);
        return false;
    }
    FBackupDir = fs::is_directory(FTargetDir + "_backup", error) ? FTargetDir + "_backup/" : "";

    FFileCount = 0;
    m_failure.clear();
    if (!CopyTree(FSourceDir, FTargetDir, false, FBackupDir)) {
        if (!m_failure.empty()) {
            m_ui.ShowError("Local update error: \n\n" + m_failure +
                           "\n\nThe previous version was kept.");
            RestartProgram();
        }
        return false;
    }
    if (FFileCount == 0)
        return false;
    // What the calculator checked before it started us may have changed
    // since: checked again, nothing unsigned is installed.
    if (const std::string wrong = VerifyStaged(); !wrong.empty()) {
        m_ui.ShowError("The update could not be verified (" + wrong + "); nothing was installed.");
        RestartProgram();
        return false;
    }
    m_ui.StartProgress(FFileCount);

    m_position = 1;
    m_changes.clear();
    m_createdFolders.clear();
    m_failure.clear();
    m_ownBackup.clear();
    if (FBackupDir.empty()) {
        m_ownBackup = fs::path(FTargetDir) / (".kestrup-rollback-" + std::to_string(getpid()));
        fs::remove_all(m_ownBackup, error);
    }
    const fs::path backup = FBackupDir.empty() ? m_ownBackup : fs::path(FBackupDir);
    bool copied = false;
    try {
        if (!m_ownBackup.empty())
            Journal("O\t" + m_ownBackup.string());
        copied = CopyTree(FSourceDir, FTargetDir, true, backup);
    } catch (const fs::filesystem_error &failure) {
        m_failure = failure.what();
    }
    std::vector<std::string> notRestored;
    if (!copied)
        notRestored = RollBack();
    if (!m_ownBackup.empty() && notRestored.empty())
        fs::remove_all(m_ownBackup, error);
    // Done, or undone: the journal goes. What could not be put back keeps
    // it, for the next start to try again.
    if (notRestored.empty())
        fs::remove(fs::path(FTargetDir) / UpdateJournalName, error);
    if (!copied) {
        std::string text = "Local update error: \n\n" + m_failure + "\n\n";
        if (notRestored.empty()) {
            text += "The previous version was kept.";
        } else {
            text += NotRestoredText(notRestored);
            if (!m_ownBackup.empty())
                text += "\nTheir copies are in " + m_ownBackup.string() + ".";
        }
        m_ui.ShowError(text);
    }
    // The calculator starts again: the new version, or the one that was kept.
    RestartProgram();
    return copied;
}

void TUpdateManager::RestartProgram()
{
    std::error_code error;
    if (!FProgramName.empty() && fs::is_regular_file(FTargetDir + FProgramName, error))
        m_ui.StartProgram(FTargetDir + FProgramName);
}

void TUpdateManager::CopyOneFile(const fs::path &from, const fs::path &to)
{
    // Into a new file beside the target, renamed over it once whole: the
    // target is either the old file or the new one, never a part.
    const fs::path part = to.string() + ".kestrup-part";
    // A file that is replaced keeps its permissions: the program stays
    // executable although a download cannot say so. A new file takes those
    // of its source.
    std::error_code missing;
    const fs::file_status kept = fs::status(to, missing);
    const fs::perms perms = fs::exists(kept) ? kept.permissions() : fs::status(from).permissions();
    // A copy that fails on the way (a full disk) removes what it wrote at
    // once: the rollback needs that room.
    try {
        CopyBytes(from, part);
        fs::permissions(part, perms);
        fs::rename(part, to);
    } catch (...) {
        std::error_code ignored;
        fs::remove(part, ignored);
        throw;
    }
}

bool TUpdateManager::CopyTree(const fs::path &source, const fs::path &target, bool copy,
                              const fs::path &backup)
{
    try {
        for (const fs::directory_entry &entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || name[0] == '.')
                continue;
            // The signed manifest stays with the staged files.
            if (source == fs::path(FSourceDir) &&
                (name == ManifestFileName || name == SignatureFileName))
                continue;
            if (entry.is_directory()) {
                if (!CopyTree(entry.path(), target / name, copy,
                              backup.empty() ? fs::path() : backup / name))
                    return false;
                continue;
            }
            // A folder of the program that is a link out of it (doc ->
            // /elsewhere) is not written through; seen before anything is.
            if (std::error_code exists;
                fs::exists(target, exists) && !InsideProgramFolder(target)) {
                m_failure = target.string() + " leads out of the program folder";
                return false;
            }
            if (!copy) {
                ++FFileCount;
                continue;
            }
            const fs::path to = target / name;
            if (!fs::exists(target)) {
                // Remembered from the outermost folder in, for the rollback.
                std::vector<fs::path> missing;
                for (fs::path folder = target; !fs::exists(folder); folder = folder.parent_path())
                    missing.insert(missing.begin(), folder);
                fs::create_directories(target);
                m_createdFolders.insert(m_createdFolders.end(), missing.begin(), missing.end());
                for (const fs::path &folder : missing)
                    Journal("D\t" + folder.string());
            }
            TChange change{to, {}, {}};
            if (fs::is_symlink(to)) {
                // A link is put back as a link, not as a copy of what it
                // names; the new file replaces the link, not its target.
                change.link = fs::read_symlink(to);
                Journal("L\t" + to.string() + "\t" + change.link.string());
            } else if (fs::exists(to)) {
                fs::create_directories(backup);
                change.backup = backup / name;
                CopyOneFile(to, change.backup);
                Journal("R\t" + to.string() + "\t" + change.backup.string());
            } else {
                Journal("A\t" + to.string());
            }
            // Known to the rollback before the copy: undoing a copy that did
            // not happen changes nothing.
            m_changes.push_back(change);
            CopyOneFile(entry.path(), to);
            // A new file the manifest names executable is one (a download
            // cannot say so).
            if (change.backup.empty() && change.link.empty() &&
                std::find(m_executables.begin(), m_executables.end(),
                          entry.path().lexically_relative(FSourceDir).generic_string()) !=
                    m_executables.end())
                fs::permissions(to, fs::perms(0755));
            m_ui.FileCopied(++m_position, name);
        }
    } catch (const fs::filesystem_error &error) {
        m_failure = error.what();
        return false;
    }
    return true;
}

std::vector<std::string> TUpdateManager::RollBack()
{
    std::vector<std::string> notRestored;
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        std::error_code error;
        if (!change->link.empty()) {
            fs::remove(change->target, error);
            fs::create_symlink(change->link, change->target, error);
        } else if (change->backup.empty()) {
            fs::remove(change->target, error);
        } else {
            error = PutBack(change->backup, change->target);
        }
        if (error)
            notRestored.push_back(change->target.string() + " (" + error.message() + ")");
    }
    for (auto folder = m_createdFolders.rbegin(); folder != m_createdFolders.rend(); ++folder) {
        std::error_code ignored;
        fs::remove(*folder, ignored); // only when empty
    }
    m_changes.clear();
    m_createdFolders.clear();
    return notRestored;
}
