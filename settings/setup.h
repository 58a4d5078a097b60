#pragma once

#include "core/helpers.h"
#include "core/values.h"
#include "settings/printsetting.h"
#include "storage/xmlkeys.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

// The XML library stays out of this header: its nodes are only named here.
namespace pugi {
class xml_node;
}

// The main window's operation that takes a path into the recent-projects list;
// it answers whether it took the path.
using TAddRecentProject = std::function<bool(const std::string &path)>;

// The standard operation is AddRecentProject of core/values.h.

// The program's one settings object and its file, setup.xml in the program
// folder. The main window creates and loads it at start, every part that needs a
// setting reads it, the settings dialog edits it in place, and the main window
// saves it when it closes. The recent-projects list is not kept here; the store
// only carries the main window's list in and out of the file.
class TSetup {
public:
    // The program folder holds setup.xml and is every default folder (see
    // ProgramFolderWritable for an installed program).
    explicit TSetup(std::string programFolder);

    // Every setting back to its default; the file name stays.
    void SetDefaults();
    // Every setting, print settings included, into target; the file name and
    // program folder of target stay its own.
    void CopyTo(TSetup &target) const;
    // 0 left, 2 right; 1 and anything a hand-edited file holds besides means centred.
    TTextAlignment GetColumnAlignment() const;
    // The save folder and footer of a print job.
    void FillPrintCommon(TRecCommonPrintObject &record) const;

    // Reads setup.xml when it exists and answers whether a file was read. A file
    // that cannot be read (not XML, malformed, too large, with a DOCTYPE) changes
    // nothing: it is kept as setup.xml.bad, so the user's settings survive the
    // next save, and one message tells the user so. An empty addRecentProject
    // means the standard AddRecentProject on recentProjects.
    bool Load(TVariable &recentProjects, const TAddRecentProject &addRecentProject = {});
    bool ReadFromXml(const pugi::xml_node &root, TVariable &recentProjects,
                     const TAddRecentProject &addRecentProject = {});
    // Writes setup.xml through a temporary file that replaces the old one only
    // when all of it was written; on failure the old file stays, the error is
    // shown, and the answer is false.
    bool Save(const TVariable &recentProjects) const;
    bool WriteHeader(pugi::xml_node root) const;
    bool WriteToXml(pugi::xml_node root, const TVariable &recentProjects) const;

    const std::string &ProgramFolder() const { return m_programFolder; }
    // Whether the program may write into its own folder: a copy the user
    // unpacked or built. A program installed by the system's package
    // manager (in /usr/lib/quorvel-calculator) or in a folder the user may
    // not write does not;
    // it keeps its settings in the user's configuration
    // folder ($XDG_CONFIG_HOME/quorvel-calculator), its default folders are
    // the user's home, and it is updated by the package manager.
    bool ProgramFolderWritable() const { return m_settingsFolder == m_programFolder; }
    // The folder of setup.xml: the program folder, or the user's
    // configuration folder where the program folder is not writable.
    const std::string &SettingsFolder() const { return m_settingsFolder; }
    // Name of the settings file inside the program folder; never stored in it.
    const std::string &SetupFileName() const { return m_setupFileName; }
    void SetSetupFileName(std::string value) { m_setupFileName = std::move(value); }
    std::string SetupFilePath() const { return m_settingsFolder + m_setupFileName; }

    // The settings compare equal when every setting does (not file name nor folder).
    bool operator==(const TSetup &other) const
    {
        return m_fields == other.m_fields && m_printSetting == other.m_printSetting;
    }

    // Section App. The folders offered first by the open, save and picture
    // dialogs; each becomes the folder of the last file chosen there.
    const std::string &OpenPath() const { return m_fields.OpenPath; }
    void SetOpenPath(std::string value) { m_fields.OpenPath = std::move(value); }
    const std::string &SavePath() const { return m_fields.SavePath; }
    void SetSavePath(std::string value) { m_fields.SavePath = std::move(value); }
    // Also every print job's save folder.
    const std::string &SavePathImage() const { return m_fields.SavePathImage; }
    void SetSavePathImage(std::string value) { m_fields.SavePathImage = std::move(value); }
    const std::string &SavePathOthers() const { return m_fields.SavePathOthers; }
    void SetSavePathOthers(std::string value) { m_fields.SavePathOthers = std::move(value); }
    bool BackupExistingSaveFile() const { return m_fields.BackupExistingSaveFile; }
    void SetBackupExistingSaveFile(bool value) { m_fields.BackupExistingSaveFile = value; }
    // Run the web update check after start.
    bool UpdateAfterStart() const { return m_fields.UpdateAfterStart; }
    void SetUpdateAfterStart(bool value) { m_fields.UpdateAfterStart = value; }
    // While the project has unsaved changes, a recovery copy is written at
    // most every RecoveryInterval seconds (10 to 3600; other values of a
    // hand-edited file mean 60).
    bool RecoveryCopies() const { return m_fields.RecoveryCopies; }
    void SetRecoveryCopies(bool value) { m_fields.RecoveryCopies = value; }
    std::int32_t RecoveryInterval() const { return m_fields.RecoveryInterval; }
    void SetRecoveryInterval(std::int32_t value) { m_fields.RecoveryInterval = value; }
    static constexpr int MinRecoveryInterval = 10;
    static constexpr int MaxRecoveryInterval = 3600;
    static constexpr int DefaultRecoveryInterval = 60;

    // Section Matrix. Size offered for a new matrix.
    std::int32_t InitRowsCount() const { return m_fields.InitRowsCount; }
    void SetInitRowsCount(std::int32_t value) { m_fields.InitRowsCount = value; }
    std::int32_t InitColsCount() const { return m_fields.InitColsCount; }
    void SetInitColsCount(std::int32_t value) { m_fields.InitColsCount = value; }
    // Ask before a frame is deleted.
    bool DeleteFrameQuestion() const { return m_fields.DeleteFrameQuestion; }
    void SetDeleteFrameQuestion(bool value) { m_fields.DeleteFrameQuestion = value; }
    // Ask before switching into fractions while the desktop holds matrices.
    bool FractionQuestion() const { return m_fields.FractionQuestion; }
    void SetFractionQuestion(bool value) { m_fields.FractionQuestion = value; }
    // Calculation mode: 0 reals, 1 fractions.
    std::uint8_t RealFractionMode() const { return m_fields.RealFractionMode; }
    void SetRealFractionMode(std::uint8_t value) { m_fields.RealFractionMode = value; }
    // Decimals shown for reals; taken over when the main window is created.
    std::int32_t DecimalNumberCount() const { return m_fields.DecimalNumberCount; }
    void SetDecimalNumberCount(std::int32_t value) { m_fields.DecimalNumberCount = value; }
    // "Recompute results when a matrix changes": after a commit, the results
    // computed from a changed matrix are computed again at once.
    bool RecomputeAutomatically() const { return m_fields.RecomputeAutomatically; }
    void SetRecomputeAutomatically(bool value) { m_fields.RecomputeAutomatically = value; }

    // Section Data.
    // Ask before matrix data is cleared or deleted inside a frame.
    bool ClearDeleteQuestion() const { return m_fields.ClearDeleteQuestion; }
    void SetClearDeleteQuestion(bool value) { m_fields.ClearDeleteQuestion = value; }
    double WizardConstantValue() const { return m_fields.WizardConstantValue; }
    void SetWizardConstantValue(double value) { m_fields.WizardConstantValue = value; }
    double WizardSequentialValueFrom() const { return m_fields.WizardSequentialValueFrom; }
    void SetWizardSequentialValueFrom(double value) { m_fields.WizardSequentialValueFrom = value; }
    // See GetColumnAlignment.
    std::uint8_t ColumnAlignment() const { return m_fields.ColumnAlignment; }
    void SetColumnAlignment(std::uint8_t value) { m_fields.ColumnAlignment = value; }

    // Section TextImport: stored and loaded only.
    const std::string &NullValue() const { return m_fields.NullValue; }
    void SetNullValue(std::string value) { m_fields.NullValue = std::move(value); }
    bool FirstRowAreNames() const { return m_fields.FirstRowAreNames; }
    void SetFirstRowAreNames(bool value) { m_fields.FirstRowAreNames = value; }
    bool SkipEmptyLines() const { return m_fields.SkipEmptyLines; }
    void SetSkipEmptyLines(bool value) { m_fields.SkipEmptyLines = value; }
    bool FixLength() const { return m_fields.FixLength; }
    void SetFixLength(bool value) { m_fields.FixLength = value; }
    const std::string &Separator() const { return m_fields.Separator; }
    void SetSeparator(std::string value) { m_fields.Separator = std::move(value); }
    const std::string &Delimiter() const { return m_fields.Delimiter; }
    void SetDelimiter(std::string value) { m_fields.Delimiter = std::move(value); }
    bool SaveLastLoadPath() const { return m_fields.SaveLastLoadPath; }
    void SetSaveLastLoadPath(bool value) { m_fields.SaveLastLoadPath = value; }
    bool ExcelFirstRowAreNames() const { return m_fields.ExcelFirstRowAreNames; }
    void SetExcelFirstRowAreNames(bool value) { m_fields.ExcelFirstRowAreNames = value; }
    const std::string &ExcelProvider() const { return m_fields.ExcelProvider; }
    void SetExcelProvider(std::string value) { m_fields.ExcelProvider = std::move(value); }
    const std::string &ExcelProvider2010() const { return m_fields.ExcelProvider2010; }
    void SetExcelProvider2010(std::string value) { m_fields.ExcelProvider2010 = std::move(value); }
    const std::string &ExcelExtended() const { return m_fields.ExcelExtended; }
    void SetExcelExtended(std::string value) { m_fields.ExcelExtended = std::move(value); }
    const std::string &ExcelExtended2010() const { return m_fields.ExcelExtended2010; }
    void SetExcelExtended2010(std::string value) { m_fields.ExcelExtended2010 = std::move(value); }

    // Section Export.
    // Ask before an existing export file is overwritten.
    bool RewriteQuestion() const { return m_fields.RewriteQuestion; }
    void SetRewriteQuestion(bool value) { m_fields.RewriteQuestion = value; }
    // File name the advanced export proposes; the export writes the chosen one back.
    const std::string &FileName() const { return m_fields.FileName; }
    void SetFileName(std::string value) { m_fields.FileName = std::move(value); }
    bool Graph_ChangeSaveColor() const { return m_fields.Graph_ChangeSaveColor; }
    void SetGraph_ChangeSaveColor(bool value) { m_fields.Graph_ChangeSaveColor = value; }
    TColor Graph_SaveColor() const { return m_fields.Graph_SaveColor; }
    void SetGraph_SaveColor(TColor value) { m_fields.Graph_SaveColor = value; }

    // Section Print.
    const TPrintSetting &PrintSetting() const { return m_printSetting; }
    TPrintSetting &PrintSetting() { return m_printSetting; }

private:
    // The values with their defaults, named after their keys. The four folders
    // start empty here; SetDefaults gives them the program folder.
    struct Fields {
        std::string OpenPath;
        std::string SavePath;
        std::string SavePathImage;
        std::string SavePathOthers;
        bool BackupExistingSaveFile = true;
        bool UpdateAfterStart = false;
        bool RecoveryCopies = true;
        std::int32_t RecoveryInterval = DefaultRecoveryInterval;
        std::int32_t InitRowsCount = 3;
        std::int32_t InitColsCount = 3;
        bool DeleteFrameQuestion = true;
        bool FractionQuestion = true;
        std::uint8_t RealFractionMode = 0;
        std::int32_t DecimalNumberCount = 4;
        bool RecomputeAutomatically = false;
        bool ClearDeleteQuestion = true;
        double WizardConstantValue = 1.0;
        double WizardSequentialValueFrom = 1.0;
        std::uint8_t ColumnAlignment = 1;
        std::string NullValue = "<null>";
        bool FirstRowAreNames = true;
        bool SkipEmptyLines = true;
        bool FixLength = false;
        std::string Separator = ";";
        std::string Delimiter = "\"";
        bool SaveLastLoadPath = true;
        bool ExcelFirstRowAreNames = false;
        std::string ExcelProvider = "Microsoft.Jet.OLEDB.4.0";
        std::string ExcelProvider2010 = "Microsoft.ACE.OLEDB.12.0";
        std::string ExcelExtended = "Excel 8.0";
        std::string ExcelExtended2010 = "Excel 12.0 Xml";
        bool RewriteQuestion = true;
        std::string FileName = "export.txt";
        bool Graph_ChangeSaveColor = true;
        TColor Graph_SaveColor = RGBColor(255, 255, 255);

        bool operator==(const Fields &) const = default;
    };

    struct TSection {
        const char *name;
        std::span<const XmlKeys::TKey<Fields>> keys;
    };
    // The sections before "Print", with their keys, in the order they are written.
    static std::span<const TSection> Sections();

    // The program folder with its trailing separator.
    std::string m_programFolder;
    std::string m_settingsFolder; // see SettingsFolder
    std::string m_defaultFolder;  // of opening and saving: the program folder or home
    std::string m_setupFileName = "setup.xml";
    Fields m_fields;
    TPrintSetting m_printSetting;
};
