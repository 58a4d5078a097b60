#include "desktop/projectfile.h"

#include "core/messages.h"

#include "core/constants.h"
#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"
#include "desktop/gridcells.h"
#include "platform/dialogs.h"
#include "storage/xmlfile.h"
#include "storage/xmlkeys.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view IdentString = "This is Quorvel Project.";

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Element names are matched without regard to case. wanted is in lower case.
bool SameName(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [](char a, char b) { return LowerAscii(a) == b; });
}

// Calls visit for every element below top in document order (depth first)
// until it answers false. Iterative: a deeply nested file cannot exhaust the
// stack.
template <class Visit> void ForEachElementBelow(const pugi::xml_node &top, Visit visit)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element && !visit(node))
            return;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            return;
        node = node.next_sibling();
    }
}

// The first element of that name below from, in document order.
pugi::xml_node FindElement(const pugi::xml_node &from, std::string_view lowerName)
{
    pugi::xml_node found;
    ForEachElementBelow(from, [&](const pugi::xml_node &node) {
        if (!SameName(node.name(), lowerName))
            return true;
        found = node;
        return false;
    });
    return found;
}

// The first direct child element of that name.
pugi::xml_node FindChild(const pugi::xml_node &parent, std::string_view lowerName)
{
    for (const pugi::xml_node &child : parent.children())
        if (child.type() == pugi::node_element && SameName(child.name(), lowerName))
            return child;
    return {};
}

std::string TextValue(const pugi::xml_node &parent, std::string_view lowerName)
{
    return FindChild(parent, lowerName).text().get();
}

// A text that is not an integer reads as the default.
std::int32_t IntegerText(const char *text, std::int32_t fallback)
{
    std::int32_t value = fallback;
    return XmlKeys::ParseInteger(text, value) ? value : fallback;
}

std::int32_t IntegerValue(const pugi::xml_node &parent, std::string_view lowerName,
                          std::int32_t fallback)
{
    const pugi::xml_node element = FindChild(parent, lowerName);
    return element ? IntegerText(element.text().get(), fallback) : fallback;
}

// Whether name is prefix followed by a number n from 1 to last, written as the
// program writes it (plain decimal, no leading zero); gives n.
bool NumberedName(std::string_view name, std::string_view lowerPrefix, std::int64_t last,
                  std::int64_t &n)
{
    if (name.size() <= lowerPrefix.size() ||
        !SameName(name.substr(0, lowerPrefix.size()), lowerPrefix))
        return false;
    const std::string_view digits = name.substr(lowerPrefix.size());
    if (digits.front() == '0' || digits.size() > 10)
        return false;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > last)
        return false;
    n = value;
    return true;
}

// The elements below from named prefix1, prefix2, ... up to prefix<last>, each
// the first of its name in document order, by number. Looking up each number
// in turn would search the subtree once per number, and a count read from the
// file could ask for two billion of them; the index holds only what is there.
std::map<std::int64_t, pugi::xml_node>
NumberedElements(const pugi::xml_node &from, std::string_view lowerPrefix, std::int64_t last)
{
    std::map<std::int64_t, pugi::xml_node> elements;
    ForEachElementBelow(from, [&](const pugi::xml_node &node) {
        std::int64_t n = 0;
        if (NumberedName(node.name(), lowerPrefix, last, n))
            elements.try_emplace(n, node);
        return true;
    });
    return elements;
}

std::int32_t CountAttribute(const pugi::xml_attribute &attribute)
{
    return IntegerText(attribute.value(), 0);
}

std::string LowerCase(const std::string &text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

bool DirectoryExists(const std::string &folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(fs::path(folder), error);
}

// The folder of a file with its separator, or empty for a bare name.
std::string FolderOf(const std::string &fileName)
{
    std::string folder = fs::path(fileName).parent_path().string();
    const char separator = static_cast<char>(fs::path::preferred_separator);
    if (!folder.empty() && folder.back() != separator)
        folder += separator;
    return folder;
}

class StringWriter : public pugi::xml_writer {
public:
    void write(const void *data, size_t size) override
    {
        text.append(static_cast<const char *>(data), size);
    }
    std::string text;
};

// One frame of the file, checked and ready to be created.
struct TFramePlan {
    int left = 10;
    int top = 10;
    int width = 100;
    int height = 100;
    std::string key;
    std::string title;
    std::string message;
    TCalcMode mode = cmReal;
    pugi::xml_node matrix;
    int rows = 0;
    int cols = 0;
    // Item_1 ... Item_RC: column by column.
    std::vector<pugi::xml_node> items;
};

// Refuses a Data element nested deeper than any project file, and counts its
// elements: the cells of all matrices can never be more, unless frames share
// items through nesting, which would multiply the memory a file can claim.
std::int64_t CheckedElementCount(const pugi::xml_node &data)
{
    int base = 0;
    for (pugi::xml_node node = data; node && node.type() == pugi::node_element;
         node = node.parent())
        ++base;
    std::int64_t elements = 0;
    int depth = base;
    pugi::xml_node node = data.first_child();
    if (node)
        ++depth;
    while (node) {
        if (node.type() == pugi::node_element) {
            ++elements;
            if (depth > ProjectLimits::MaxDepth)
                throw TProjectFileError("the file is nested more than " +
                                        std::to_string(ProjectLimits::MaxDepth) + " levels deep");
        }
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != data && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == data)
            break;
        node = node.next_sibling();
    }
    return elements;
}

// Reads Frame_i as far as its matrix; false when it is skipped (no Matrix, or
// one without both counts). Throws for counts no grid can hold.
bool ReadFramePlan(const pugi::xml_node &element, std::int64_t number, TFramePlan &plan)
{
    plan.left = IntegerValue(element, "left", 10);
    plan.top = IntegerValue(element, "top", 10);
    plan.width = IntegerValue(element, "width", 100);
    plan.height = IntegerValue(element, "height", 100);
    // Positions and sizes far beyond any screen would overflow the sums the
    // desktop forms with them (a frame's right edge).
    constexpr int MaxCoordinate = 1000000;
    for (const auto &[value, name] :
         {std::pair{plan.left, "Left"}, std::pair{plan.top, "Top"}, std::pair{plan.width, "Width"},
          std::pair{plan.height, "Height"}})
        if (value < -MaxCoordinate || value > MaxCoordinate)
            throw TProjectFileError("Frame_" + std::to_string(number) + " has a " + name + " of " +
                                    std::to_string(value) + "; positions and sizes lie within " +
                                    std::to_string(MaxCoordinate) + " pixels");
    plan.key = TextValue(element, "key");
    plan.title = TextValue(element, "title");
    plan.message = TextValue(element, "message");
    // 1 is fractions; anything else reads as the default, reals.
    plan.mode = IntegerValue(element, "mode", 0) == 1 ? cmFraction : cmReal;
    plan.matrix = FindElement(element, "matrix");
    const pugi::xml_attribute rowCount = plan.matrix.attribute("RowCount");
    const pugi::xml_attribute colCount = plan.matrix.attribute("ColCount");
    if (!plan.matrix || !rowCount || !colCount)
        return false;
    plan.rows = IntegerText(rowCount.value(), 0);
    plan.cols = IntegerText(colCount.value(), 0);
    const auto check = [&](int count, const char *name, int bound, const char *what) {
        if (count < 0 || count > bound)
            throw TProjectFileError("Frame_" + std::to_string(number) + " has a " + name + " of " +
                                    std::to_string(count) + "; a matrix holds 0 to " +
                                    std::to_string(bound) + " " + what);
    };
    check(plan.rows, "RowCount", MaxGridRows, "rows");
    check(plan.cols, "ColCount", MaxGridColumns, "columns");
    return true;
}

// Finds Item_1 ... Item_RC below the frame's matrix, each the first of its
// name, with one walk through the matrix. False when one is missing.
bool FindItems(TFramePlan &plan)
{
    const std::size_t count =
        static_cast<std::size_t>(plan.rows) * static_cast<std::size_t>(plan.cols);
    plan.items.assign(count, pugi::xml_node());
    if (count == 0)
        return true;
    std::size_t found = 0;
    ForEachElementBelow(plan.matrix, [&](const pugi::xml_node &node) {
        std::int64_t n = 0;
        if (NumberedName(node.name(), "item_", static_cast<std::int64_t>(count), n) &&
            !plan.items[static_cast<std::size_t>(n - 1)]) {
            plan.items[static_cast<std::size_t>(n - 1)] = node;
            ++found;
        }
        return found < count;
    });
    return found == count;
}

// Collects what the number model would show while items are read and shows
// the first message once, with how many more there were.
class TOneMessage {
public:
    TOneMessage()
        : m_previous(SetMessageSink([this](const std::string &text) {
              if (m_count++ == 0)
                  m_first = text;
          }))
    {}
    ~TOneMessage()
    {
        SetMessageSink(m_previous);
        if (m_count == 1)
            ShowMessage(m_first);
        else if (m_count > 1)
            ShowMessage(m_first + " (" + std::to_string(m_count - 1) +
                        " more cells of the project were refused the same way.)");
    }
    TOneMessage(const TOneMessage &) = delete;
    TOneMessage &operator=(const TOneMessage &) = delete;

private:
    MessageSink m_previous;
    std::string m_first;
    std::size_t m_count = 0;
};

void CreateFrame(TBoxModel &box, const TFramePlan &plan)
{
    TMatrix matrix;
    matrix.SetMode(plan.mode);
    matrix.SetSize(plan.rows, plan.cols);
    std::size_t n = 0;
    for (int c = 1; c <= plan.cols; ++c)
        for (int r = 1; r <= plan.rows; ++r)
            matrix.SetVariant(r, c, Variant(std::string(plan.items[n++].text().get())));
    TFrameModel *frame = box.CreateFrame(plan.left, plan.top, &matrix);
    frame->SetBounds(plan.left, plan.top, plan.width, plan.height);
    frame->SetKey(plan.key);
    frame->SetTitle(plan.title);
    frame->SetMessage(plan.message);
}

void ReadRelations(TBoxModel &box, const std::map<std::int64_t, pugi::xml_node> &relations)
{
    // The first frame with each key, as a search through the frames in order
    // would find it.
    std::unordered_map<std::string, TFrameModel *> byKey;
    for (const auto &frame : box.Frames())
        byKey.try_emplace(frame->Key(), frame.get());
    const auto find = [&](const std::string &key) -> TFrameModel * {
        const auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second;
    };
    for (const auto &[number, element] : relations) {
        TFrameModel *source = find(TextValue(element, "source"));
        TFrameModel *dest = find(TextValue(element, "dest"));
        if (source == nullptr || dest == nullptr)
            continue;
        TRelation *relation = box.AddRelation(source, dest);
        relation->Title = TextValue(element, "title");
        relation->Step = IntegerValue(element, "step", 0);
    }
}

// Reads the project file into the desktop (already cleared); throws
// TProjectFileError for a file that cannot be read or is refused.
bool ReadProjectFile(const std::string &fileName, TBoxModel &box)
{
    pugi::xml_document document;
    std::string reason;
    if (!XmlFile::ReadDocument(fs::path(fileName), ProjectLimits::MaxFileSize, document, reason))
        throw TProjectFileError(reason);
    if (!document.first_child()) {
        Dialogs().Message("DataProject.Open() - loaded project is empty.");
        return false;
    }
    if (!document.document_element()) {
        Dialogs().Message("DataProject.Open() - loaded project root is empty.");
        return false;
    }
    return CheckIdentification(document) && ReadProjectData(document, box);
}

} // namespace

void WriteIdentification(pugi::xml_document &document)
{
    pugi::xml_node identification = document.document_element().append_child("Identification");
    identification.append_attribute("Version").set_value(std::string(VersionText).c_str());
    identification.append_attribute("Version_Int").set_value(std::to_string(VersionNumber).c_str());
    identification.append_attribute("Ident_String").set_value(std::string(IdentString).c_str());
    identification.append_child("Copyright").text().set(std::string(NoticeText).c_str());
    identification.append_child("Created").text().set(XmlFile::CreatedText().c_str());
}

bool CheckIdentification(const pugi::xml_document &document)
{
    const pugi::xml_node identification =
        FindElement(document.document_element(), "identification");
    if (!identification) {
        Dialogs().Message("Not valid \"Quorvel Calculator\" file.");
        return false;
    }
    const pugi::xml_attribute ident = identification.attribute("Ident_String");
    if (!ident)
        return false;
    if (ident.value() != IdentString) {
        Dialogs().Message("File identification is not verified.");
        return false;
    }
    return true;
}

void WriteProjectData(pugi::xml_document &document, TBoxModel &box)
{
    SaveToXml(box, document.document_element().append_child("Data"));
}

bool ReadProjectData(const pugi::xml_document &document, TBoxModel &box)
{
    const pugi::xml_node data = FindElement(document.document_element(), "data");
    if (!data) {
        Dialogs().Message("Data node not exist.");
        return false;
    }
    return LoadFromXml(box, data);
}

bool SaveToXml(TBoxModel &box, pugi::xml_node data)
{
    bool warning = false;
    pugi::xml_node frames = data.append_child("Frames");
    frames.append_attribute("Count").set_value(std::to_string(box.FrameCount()).c_str());
    int i = 0;
    for (const auto &frame : box.Frames()) {
        // A grid that does not commit leaves the matrix of its last commit.
        if (!frame->CommitGrid())
            warning = true;
        pugi::xml_node element = frames.append_child(("Frame_" + std::to_string(++i)).c_str());
        const auto value = [&](const char *name, const std::string &text) {
            element.append_child(name).text().set(text.c_str());
        };
        const TMatrix &matrix = frame->Matrix();
        value("Left", std::to_string(frame->Left()));
        value("Top", std::to_string(frame->Top()));
        value("Width", std::to_string(frame->Width()));
        value("Height", std::to_string(frame->Height()));
        value("Key", frame->Key());
        value("Title", frame->Title());
        value("Message", frame->Message());
        value("Mode", std::to_string(static_cast<int>(matrix.Mode())));
        pugi::xml_node items = element.append_child("Matrix");
        const int rows = matrix.RowCount();
        const int cols = matrix.ColCount();
        items.append_attribute("RowCount").set_value(std::to_string(rows).c_str());
        items.append_attribute("ColCount").set_value(std::to_string(cols).c_str());
        int n = 0;
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                items.append_child(("Item_" + std::to_string(++n)).c_str())
                    .text()
                    .set(matrix.Items().GetText(r * cols + c).c_str());
    }
    pugi::xml_node relations = data.append_child("Relations");
    relations.append_attribute("Count").set_value(std::to_string(box.Relations().size()).c_str());
    int j = 0;
    for (const auto &relation : box.Relations()) {
        pugi::xml_node element =
            relations.append_child(("Relation_" + std::to_string(++j)).c_str());
        element.append_child("Source").text().set(relation->Source->Key().c_str());
        element.append_child("Dest").text().set(relation->Dest->Key().c_str());
        element.append_child("Title").text().set(relation->Title.c_str());
        element.append_child("Step").text().set(std::to_string(relation->Step).c_str());
    }
    if (warning)
        Dialogs().Message("Saved with warning.");
    return true;
}

bool LoadFromXml(TBoxModel &box, const pugi::xml_node &data)
{
    // Everything the file asks for is checked before the first frame is
    // created, so a refused file leaves nothing of itself on the desktop.
    const std::int64_t elements = CheckedElementCount(data);
    std::vector<TFramePlan> plans;
    bool complete = true;
    const pugi::xml_node frames = FindElement(data, "frames");
    const pugi::xml_attribute frameCount = frames.attribute("Count");
    if (frames && frameCount) {
        std::int64_t cells = 0;
        for (const auto &[number, element] :
             NumberedElements(frames, "frame_", CountAttribute(frameCount))) {
            TFramePlan plan;
            if (!ReadFramePlan(element, number, plan))
                continue;
            // A missing item ends the reading: the frames before it are created,
            // no relation is read.
            if (!FindItems(plan)) {
                complete = false;
                break;
            }
            if (static_cast<int>(plans.size()) == ProjectLimits::MaxFrames)
                throw TProjectFileError("the project holds more than " +
                                        std::to_string(ProjectLimits::MaxFrames) + " frames");
            cells += static_cast<std::int64_t>(plan.rows) * plan.cols;
            if (cells > elements)
                throw TProjectFileError(
                    "the frames hold more matrix cells than the file has elements");
            plans.push_back(std::move(plan));
        }
    }

    const pugi::xml_node relations = FindElement(data, "relations");
    const pugi::xml_attribute relationCount = relations.attribute("Count");
    std::map<std::int64_t, pugi::xml_node> relationElements;
    if (complete && relations && relationCount) {
        relationElements = NumberedElements(relations, "relation_", CountAttribute(relationCount));
        if (relationElements.size() > static_cast<std::size_t>(ProjectLimits::MaxRelations))
            throw TProjectFileError("the project holds more than " +
                                    std::to_string(ProjectLimits::MaxRelations) + " relations");
    }

    {
        // The items are texts this program wrote: exact fractions may be
        // longer than a typed cell may be. A file whose items are refused
        // by the hundred tells the user once, not once per item.
        TWrittenNumberTexts longTexts;
        TOneMessage oneMessage;
        for (TFramePlan &plan : plans) {
            CreateFrame(box, plan);
            plan.items = {};
        }
    }
    if (!complete)
        return false;
    if (!relations)
        return true;
    if (!relationCount)
        return false;
    ReadRelations(box, relationElements);
    return true;
}

TProjectFile::TProjectFile(TProjectHost &host, TBoxModel &box) : m_host(host), m_box(box)
{}

std::string TProjectFile::AskSaveProjectFile()
{
    std::string result = m_host.ProjectFileName();
    TFileDialogRequest request;
    request.caption = "Save project as..";
    request.filter = "Project files (*.xml);;All files (*)";
    request.defaultSuffix = "xml";
    if (!result.empty()) {
        request.folder = FolderOf(result);
        request.fileName = fs::path(result).filename().string();
    } else if (DirectoryExists(m_host.SavePath())) {
        request.folder = m_host.SavePath();
    }
    if (const std::optional<std::string> chosen = Dialogs().SaveFileName(request))
        result = Trim(*chosen);
    return result;
}

bool TProjectFile::ConfirmSaveTarget()
{
    if (!m_host.ProjectFileName().empty())
        return true;
    m_host.SetProjectFileName(AskSaveProjectFile());
    const std::string name = m_host.ProjectFileName();
    if (name.empty())
        return false;
    std::error_code error;
    if (fs::exists(fs::path(name), error) &&
        Dialogs().Ask("File \"" + LowerCase(name) + "\" exists on the disk. Override it ?") !=
            TAnswer::Yes) {
        m_host.SetProjectFileName(std::string());
        return false;
    }
    return true;
}

bool TProjectFile::SaveProject()
{
    if (!ConfirmSaveTarget())
        return false;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    document.append_child("Sernavik");
    WriteIdentification(document);
    WriteProjectData(document, m_box);

    StringWriter writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string name = m_host.ProjectFileName();
    std::string error;
    // Written through a temporary file: a failure leaves the previous file as it was.
    if (!XmlFile::WriteFileSafely(fs::path(name), writer.text, error,
                                  m_host.BackupExistingSaveFile())) {
        Dialogs().Error("The project could not be saved to " + name + ": " + error + ".");
        return false;
    }
    m_host.SetSavePath(FolderOf(name));
    m_host.SetModified(false);
    return true;
}

std::string TProjectFile::AskOpenProjectFile()
{
    TFileDialogRequest request;
    request.caption = "Open project";
    request.folder =
        DirectoryExists(m_host.OpenPath()) ? m_host.OpenPath() : m_host.ProgramFolder();
    request.filter = "DATA project files (*.xml);;All files (*)";
    const std::optional<std::string> chosen = Dialogs().OpenFileName(request);
    if (!chosen)
        return std::string();
    const std::string name = Trim(*chosen);
    m_host.SetOpenPath(FolderOf(name));
    return name;
}

bool TProjectFile::OpenProject(const std::string &fileName)
{
    const std::string name = fileName.empty() ? AskOpenProjectFile() : fileName;
    if (name.empty())
        return false;
    std::error_code error;
    if (!fs::exists(fs::path(name), error)) {
        Dialogs().Message("File \"" + name + "\" not found.");
        return false;
    }
    if (m_host.QuerySaveProject())
        return false;
    m_host.SetProjectFileName(name);
    m_box.Clear();
    bool opened = false;
    try {
        opened = ReadProjectFile(name, m_box);
    } catch (const std::exception &e) {
        Dialogs().Message(std::string("Load() - open error: ") + e.what());
    }
    if (!opened) {
        // A later save must ask for a name instead of overwriting this file.
        m_host.SetProjectFileName(std::string());
        return false;
    }
    if (m_box.FrameCount() > 0)
        m_host.ShowCalcMode(m_box.Frames().front()->Matrix().Mode());
    m_box.SetActiveFrame(nullptr);
    m_host.SetModified(false);
    m_host.AddRecentProject(name);
    m_host.BuildRecentMenu();
    m_host.UpdateTitleAndCommands();
    return true;
}
