#include "setup.h"

#include "core/constants.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "storage/xmlfile.h"
#include "storage/xmlfind.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;
using XmlKeys::TKey;

namespace {

// Where the package puts the program folder.
constexpr std::string_view InstalledProgramFolder = "/usr/lib/quorvel-calculator/";

// setup.xml is a few kilobytes; anything this large is not ours, and reading it
// would only stall the start.
constexpr std::uintmax_t MaxSetupFileSize = 4 * 1024 * 1024;
// The file keeps at most this many recent projects.
constexpr int MaxStoredRecentProjects = 9;

// pugixml ends lines with LF; the file has always had CR LF. A LF inside a
// value becomes CR LF as well, which reading turns back into the LF.
class CrLfWriter : public pugi::xml_writer {
public:
    // pugixml hands its output over in pieces, so text grows over several calls. Each byte is
    // judged alone, which makes it irrelevant where a piece ends, and in UTF-8 the LF byte cannot
    // be part of a longer character. The three bytes a, LF, b come out as a, CR, LF, b.
    void write(const void *data, size_t size) override
    {
        const char *bytes = static_cast<const char *>(data);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] == '\n')
                text.push_back('\r');
            text.push_back(bytes[i]);
        }
    }
    std::string text;
};

// Reads and parses the settings file. On failure the answer is false and
// reason says why, for the user.
bool ParseSetupFile(const fs::path &path, pugi::xml_document &document, std::string &reason)
{
    if (!XmlFile::ReadDocument(path, MaxSetupFileSize, document, reason))
        return false;
    // Reading starts at the root element, so a document without one is refused here instead of
    // passing for a file that holds no settings.
    if (!document.document_element()) {
        reason = "the file has no root element";
        return false;
    }
    return true;
}

// Keeps an unreadable settings file beside it, so that the save at the end of
// this run cannot destroy what the user had, and tells the user.
void KeepUnreadableFile(const fs::path &path, const std::string &reason)
{
    fs::path copy = path;
    // Appends to the whole name, giving setup.xml.bad; replacing the extension would give
    // setup.bad.
    copy += ".bad";
    std::error_code error;
    // The error-code form lets the start go on with the defaults when the copy fails, and the
    // failure goes into the message. An earlier .bad file is overwritten, so the latest unreadable
    // file is the one kept.
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
    std::string text = "The settings file " + path.string() + " could not be read (" + reason + ")";
    if (error)
        text += ", and it could not be kept as " + copy.string() + " (" + error.message() + ")";
    else
        text += ". It was kept as " + copy.string();
    ShowMessage(text + "; the default settings are used.");
}

// Whether name is "Recent_<i>" with i in plain decimal; gives i.
bool RecentIndex(std::string_view name, int &index)
{
    constexpr std::string_view prefix = "Recent_";
    if (!name.starts_with(prefix))
        return false;
    const std::string_view digits = name.substr(prefix.size());
    // Takes "Recent_0" and "Recent_12" but not "Recent_", "Recent_-1" or "Recent_07". Without the
    // leading-zero rule, two differently spelled elements could claim the same index.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int32_t value = 0;
    if (!XmlKeys::ParseInteger(digits, value))
        return false;
    index = value;
    return true;
}

} // namespace

TSetup::TSetup(std::string programFolder) : m_programFolder(std::move(programFolder))
{
    const char separator = static_cast<char>(fs::path::preferred_separator);
    if (!m_programFolder.empty() && m_programFolder.back() != separator)
        m_programFolder += separator;
    m_settingsFolder = m_programFolder;
    m_defaultFolder = m_programFolder;
    // An installed program never writes beside itself: not in the folder
    // the package installs (whose files belong to the package manager, even
    // for root), nor in a folder the user may not write.
    if (!m_programFolder.empty() &&
        (m_programFolder == InstalledProgramFolder ||
         (access(m_programFolder.c_str(), W_OK) != 0 && errno != ENOENT))) {
        const char *config = std::getenv("XDG_CONFIG_HOME");
        const char *home = std::getenv("HOME");
        const std::string homeFolder = home != nullptr && *home != '\0' ? home : "/tmp";
        const std::string configFolder =
            config != nullptr && *config == '/' ? config : homeFolder + "/.config";
        m_settingsFolder = configFolder + "/quorvel-calculator/";
        m_defaultFolder = homeFolder + "/";
    }
    SetDefaults();
}

std::span<const TSetup::TSection> TSetup::Sections()
{
    static const TKey<Fields> app[] = {
        {"OpenPath", &Fields::OpenPath},
        {"SavePath", &Fields::SavePath},
        {"SavePathImage", &Fields::SavePathImage},
        {"SavePathOthers", &Fields::SavePathOthers},
        {"BackupExistingSaveFile", &Fields::BackupExistingSaveFile},
        {"UpdateAfterStart", &Fields::UpdateAfterStart},
        {"RecoveryCopies", &Fields::RecoveryCopies},
        {"RecoveryInterval", &Fields::RecoveryInterval},
    };
    static const TKey<Fields> matrix[] = {
        {"InitRowsCount", &Fields::InitRowsCount},
        {"InitColsCount", &Fields::InitColsCount},
        {"DeleteFrameQuestion", &Fields::DeleteFrameQuestion},
        {"FractionQuestion", &Fields::FractionQuestion},
        {"RealFractionMode", &Fields::RealFractionMode},
        {"DecimalNumberCount", &Fields::DecimalNumberCount},
        {"RecomputeAutomatically", &Fields::RecomputeAutomatically},
    };
    static const TKey<Fields> data[] = {
        {"ClearDeleteQuestion", &Fields::ClearDeleteQuestion},
        {"WizardConstantValue", &Fields::WizardConstantValue},
        {"WizardSequentialValueFrom", &Fields::WizardSequentialValueFrom},
        {"ColumnAlignment", &Fields::ColumnAlignment},
    };
    static const TKey<Fields> textImport[] = {
        {"NullValue", &Fields::NullValue},
        {"FirstRowAreNames", &Fields::FirstRowAreNames},
        {"SkipEmptyLines", &Fields::SkipEmptyLines},
        {"FixLength", &Fields::FixLength},
        {"Separator", &Fields::Separator},
        {"Delimiter", &Fields::Delimiter},
        {"SaveLastLoadPath", &Fields::SaveLastLoadPath},
        {"ExcelFirstRowAreNames", &Fields::ExcelFirstRowAreNames},
        {"ExcelProvider", &Fields::ExcelProvider},
        {"ExcelProvider2010", &Fields::ExcelProvider2010},
        {"ExcelExtended", &Fields::ExcelExtended},
        {"ExcelExtended2010", &Fields::ExcelExtended2010},
    };
    static const TKey<Fields> exportKeys[] = {
        {"RewriteQuestion", &Fields::RewriteQuestion},
        {"FileName", &Fields::FileName},
        {"Graph_ChangeSaveColor", &Fields::Graph_ChangeSaveColor},
        {"Graph_SaveColor", &Fields::Graph_SaveColor},
    };
    static const TSection sections[] = {
        {"App", app},           {"Matrix", matrix}, {"Data", data}, {"TextImport", textImport},
        {"Export", exportKeys},
    };
    return sections;
}

void TSetup::SetDefaults()
{
    m_fields = Fields{};
    m_fields.OpenPath = m_defaultFolder;
    m_fields.SavePath = m_defaultFolder;
    m_fields.SavePathImage = m_defaultFolder;
    m_fields.SavePathOthers = m_defaultFolder;
    m_printSetting.SetDefaults();
}

void TSetup::CopyTo(TSetup &target) const
{
    // Copied as a whole, so a setting added to Fields is carried along without a change here.
    target.m_fields = m_fields;
    m_printSetting.CopyTo(target.m_printSetting);
}

TTextAlignment TSetup::GetColumnAlignment() const
{
    switch (m_fields.ColumnAlignment) {
    case 0:
        return TTextAlignment::Left;
    case 2:
        return TTextAlignment::Right;
    default:
        return TTextAlignment::Center;
    }
}

void TSetup::FillPrintCommon(TRecCommonPrintObject &record) const
{
    // Replaces whatever folder and footer the record held; its title, header caption and
    // ShowCaptions stay as the caller set them.
    record.SaveFolder = m_fields.SavePathImage;
    record.FooterText =
        std::string(SupportEmailAddress) + " (Quorvel v. " + std::string(VersionText) + ")";
}

bool TSetup::Load(TVariable &recentProjects, const TAddRecentProject &addRecentProject)
{
    fs::path path = fs::path(SetupFilePath());
    std::error_code error;
    // An installed program reads the user's settings, or before the user
    // has any, the settings beside the program (an administrator's).
    if (!fs::exists(path, error) && !ProgramFolderWritable())
        path = fs::path(m_programFolder + m_setupFileName);
    if (!fs::exists(path, error))
        return false;
    pugi::xml_document document;
    std::string reason;
    if (!ParseSetupFile(path, document, reason)) {
        KeepUnreadableFile(path, reason);
        return false;
    }
    return ReadFromXml(document.document_element(), recentProjects, addRecentProject);
}

bool TSetup::ReadFromXml(const pugi::xml_node &root, TVariable &recentProjects,
                         const TAddRecentProject &addRecentProject)
{
    // Sections are found by name, so their order in the file does not matter. Nothing is reset
    // first: a missing section leaves its fields as they were.
    for (const TSection &section : Sections()) {
        const pugi::xml_node element =
            XmlFind::FindElement(root, section.name, XmlFind::TNameCase::Exact);
        if (element)
            XmlKeys::ReadKeys(element, section.keys, m_fields);
    }
    m_printSetting.ReadFromXml(root, "Print");

    const pugi::xml_node recent =
        XmlFind::FindElement(root, "RecentProjects", XmlFind::TNameCase::Exact);
    const pugi::xml_attribute countAttribute = recent.attribute("Count");
    // An empty node yields an empty attribute, so asking for Count above is harmless without the
    // section. Leaving here keeps the caller's list, whereas a section with a Count of 0 goes on
    // and clears it.
    if (!recent || !countAttribute)
        return true;
    std::int32_t count = 0;
    // An unreadable Count acts as 0, and a negative one has the same effect: the list is cleared
    // and no index lies below it.
    if (!XmlKeys::ParseInteger(countAttribute.value(), count))
        count = 0;
    recentProjects.Clear();
    // The entries below Count, highest index first. An index without its
    // element stands for an empty path, which names no file and is never taken,
    // so only the elements present are visited: a hand-edited Count of two
    // billion costs nothing.
    std::map<int, std::string, std::greater<>> entries;
    for (const pugi::xml_node &child : recent.children()) {
        int index = 0;
        // With a Count of 2, Recent_0 and Recent_1 are kept and Recent_2 is ignored. Of two
        // elements with the same index, try_emplace keeps the first.
        if (child.type() == pugi::node_element && RecentIndex(child.name(), index) && index < count)
            entries.try_emplace(index, child.text().get());
    }
    // The fallback holds the list by reference, which is sound because add does not outlive this
    // call. An operation passed in has to put the path into the list itself.
    const TAddRecentProject add =
        addRecentProject ? addRecentProject : [&recentProjects](const std::string &path) {
            return AddRecentProject(recentProjects, path);
        };
    // Inserting at the top while counting down restores the stored order.
    int taken = 0;
    for (const auto &[index, path] : entries) {
        // The number rises only when add accepts a path, so projects whose files are gone do not
        // use up the limit.
        if (add(path) && ++taken == MaxStoredRecentProjects)
            break;
    }
    return true;
}

bool TSetup::Save(const TVariable &recentProjects) const
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child("setup");
    WriteHeader(root);
    WriteToXml(root, recentProjects);

    CrLfWriter writer;
    document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string path = SetupFilePath();
    std::string error;
    std::error_code made;
    if (!ProgramFolderWritable())
        fs::create_directories(fs::path(m_settingsFolder), made);
    if (!XmlFile::WriteFileSafely(fs::path(path), writer.text, error)) {
        ShowMessage("The settings could not be saved to " + path + ": " + error + ".");
        return false;
    }
    return true;
}

bool TSetup::WriteHeader(pugi::xml_node root) const
{
    // Written for information; ReadFromXml does not look at it. pugixml copies each text, so the
    // temporary strings below may end with their statements.
    pugi::xml_node header = root.append_child("Header");
    header.append_attribute("Setup_type").set_value("Global");
    header.append_attribute("Version").set_value(std::string(VersionText).c_str());
    header.append_attribute("Version_Int").set_value(std::to_string(VersionNumber).c_str());
    header.append_child("Copyright").text().set(std::string(NoticeText).c_str());
    header.append_child("Created").text().set(XmlFile::CreatedText().c_str());
    return true;
}

bool TSetup::WriteToXml(pugi::xml_node root, const TVariable &recentProjects) const
{
    for (const TSection &section : Sections())
        XmlKeys::WriteKeys(root.append_child(section.name), section.keys, m_fields);
    m_printSetting.WriteToXml(root, "Print");

    // An empty list writes no section at all, and reading such a file leaves the caller's list
    // alone.
    if (recentProjects.Count() > 0) {
        // The list in memory can be longer than the file allows. Count is written after the cut so
        // that it agrees with the elements: 12 projects give a Count of 9 and Recent_0 to
        // Recent_8, the top of the list.
        const int count = std::min(recentProjects.Count(), MaxStoredRecentProjects);
        pugi::xml_node recent = root.append_child("RecentProjects");
        recent.append_attribute("Count").set_value(std::to_string(count).c_str());
        for (int i = 0; i < count; ++i)
            recent.append_child(("Recent_" + std::to_string(i)).c_str())
                .text()
                .set(VariantToStr(recentProjects.GetValue(i)).c_str());
    }
    return true;
}
