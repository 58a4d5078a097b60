#include "desktop/projectformat.h"

#include "core/constants.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"
#include "desktop/gridcells.h"
#include "platform/dialogs.h"
#include "storage/xmlfile.h"
#include "storage/xmlfind.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;
using XmlFind::FindElement;
using XmlFind::ForEachElementBelow;
using XmlFind::IntegerText;
using XmlFind::IntegerValue;
using XmlFind::NumberedElements;
using XmlFind::NumberedName;
using XmlFind::TextValue;

static_assert(ProjectLimits::MaxFrames == TBoxModel::MaxFrames,
              "a project file holds as many frames as a desktop");

namespace {

// Element names of a project file are matched without regard to case.
constexpr XmlFind::TNameCase AnyCase = XmlFind::TNameCase::AnyCase;

constexpr std::string_view IdentString = "This is Quorvel Project.";

std::int32_t CountAttribute(const pugi::xml_attribute &attribute)
{
    return IntegerText(attribute.value(), 0);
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
    // How the frame was computed, when the file says so.
    pugi::xml_node recipe;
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

// Refuses a title that is not one line of at most MaxTitleLength characters.
void CheckTitle(const std::string &owner, const std::string &title)
{
    const std::string rule = "; a title is one line of at most " +
                             std::to_string(ProjectLimits::MaxTitleLength) + " characters";
    if (title.find_first_of("\r\n") != std::string::npos)
        throw TProjectFileError(owner + " has a Title with a line break" + rule);
    const std::size_t length = CharacterCount(title);
    if (length > static_cast<std::size_t>(ProjectLimits::MaxTitleLength))
        throw TProjectFileError(owner + " has a Title of " + std::to_string(length) +
                                " characters" + rule);
}

// Reads Frame_i as far as its matrix; false when it is skipped (no Matrix, or
// one without both counts). Throws for counts no grid can hold.
bool ReadFramePlan(const pugi::xml_node &element, std::int64_t number, TFramePlan &plan)
{
    plan.left = IntegerValue(element, "left", 10, AnyCase);
    plan.top = IntegerValue(element, "top", 10, AnyCase);
    plan.width = IntegerValue(element, "width", 100, AnyCase);
    plan.height = IntegerValue(element, "height", 100, AnyCase);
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
    plan.key = TextValue(element, "key", AnyCase);
    plan.title = TextValue(element, "title", AnyCase);
    plan.message = TextValue(element, "message", AnyCase);
    // Bounded, so that no file can make the desktop lay out megabytes of text.
    CheckTitle("Frame_" + std::to_string(number), plan.title);
    if (const std::size_t length = CharacterCount(plan.message);
        length > static_cast<std::size_t>(ProjectLimits::MaxMessageLength))
        throw TProjectFileError("Frame_" + std::to_string(number) + " has a Message of " +
                                std::to_string(length) + " characters; a message holds at most " +
                                std::to_string(ProjectLimits::MaxMessageLength) + " characters");
    // 1 is fractions; anything else reads as the default, reals.
    plan.mode = IntegerValue(element, "mode", 0, AnyCase) == 1 ? cmFraction : cmReal;
    plan.matrix = FindElement(element, "matrix", AnyCase);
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
        if (NumberedName(node.name(), "item_", static_cast<std::int64_t>(count), n, AnyCase) &&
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

// A frame's recipe element: <Recipe Operation=".." Value=".."><Operand>key</Operand>..
// An element that is no recipe at all gives an operation name no recipe has.
TRecipe ReadRecipe(const pugi::xml_node &element)
{
    TRecipe recipe;
    recipe.Operation = element.attribute("Operation").as_string();
    const std::string_view value = element.attribute("Value").as_string();
    if (!value.empty() &&
        std::from_chars(value.data(), value.data() + value.size(), recipe.Value).ec != std::errc())
        recipe.Operation.clear();
    for (const pugi::xml_node &operand : element.children()) {
        if (operand.type() != pugi::node_element)
            continue;
        if (recipe.Operands.size() > 2) {
            recipe.Operation.clear();
            break;
        }
        recipe.Operands.emplace_back(operand.text().get());
    }
    return recipe;
}

// The recipes of the frames just created (frames[i] from recipes[i]): each
// is kept only when it names a known operation and frames that exist, and
// when following recipes from it never comes back to it. The others leave
// their frames as plain data, and the user hears of it once.
void AdoptRecipes(TBoxModel &box, const std::vector<std::optional<TRecipe>> &recipes)
{
    int dropped = 0;
    for (std::size_t i = 0; i < recipes.size() && i < box.Frames().size(); ++i) {
        if (!recipes[i])
            continue;
        TFrameModel *frame = box.Frames()[i].get();
        bool usable = IsWellFormedRecipe(*recipes[i]);
        for (const std::string &key : recipes[i]->Operands) {
            const TFrameModel *operand = box.FindFrameByKey(key);
            usable = usable && operand != nullptr && operand != frame;
        }
        if (usable)
            frame->SetRecipe(recipes[i]);
        else
            ++dropped;
    }
    // A cycle: a frame reached again while its own operands are visited;
    // every frame on the path back to it is part of the cycle.
    std::map<const TFrameModel *, int> state; // 1 on the path, 2 done
    std::vector<TFrameModel *> path;
    std::vector<TFrameModel *> onCycle;
    const std::function<void(TFrameModel *)> visit = [&](TFrameModel *frame) {
        int &s = state[frame];
        if (s == 2)
            return;
        if (s == 1) {
            const auto start = std::find(path.begin(), path.end(), frame);
            onCycle.insert(onCycle.end(), start, path.end());
            return;
        }
        s = 1;
        path.push_back(frame);
        if (frame->Recipe())
            for (const std::string &key : frame->Recipe()->Operands)
                if (TFrameModel *operand = box.FindFrameByKey(key))
                    visit(operand);
        path.pop_back();
        state[frame] = 2;
    };
    for (const auto &frame : box.Frames())
        visit(frame.get());
    for (TFrameModel *frame : onCycle) {
        if (frame->Recipe()) {
            frame->SetRecipe(std::nullopt);
            ++dropped;
        }
    }
    if (dropped > 0)
        Dialogs().Message("Some results of the project cannot be recomputed: their recipe names "
                          "a missing matrix, a cycle or an unknown operation. They are kept as "
                          "data.");
}

// One relation of the file, read and waiting for its frames.
struct TRelationPlan {
    std::string source;
    std::string dest;
    std::string title;
    int step = 0;
};

std::vector<TRelationPlan>
ReadRelationPlans(const std::map<std::int64_t, pugi::xml_node> &relations)
{
    std::vector<TRelationPlan> plans;
    plans.reserve(relations.size());
    for (const auto &[number, element] : relations) {
        TRelationPlan plan{
            TextValue(element, "source", AnyCase), TextValue(element, "dest", AnyCase),
            TextValue(element, "title", AnyCase), IntegerValue(element, "step", 0, AnyCase)};
        const std::string owner = "Relation_" + std::to_string(number);
        CheckTitle(owner, plan.title);
        // A step near the largest integer would overflow the next one.
        if (plan.step < 0 || plan.step > ProjectLimits::MaxStep)
            throw TProjectFileError(owner + " has a Step of " + std::to_string(plan.step) +
                                    "; steps lie from 0 to " +
                                    std::to_string(ProjectLimits::MaxStep));
        plans.push_back(std::move(plan));
    }
    return plans;
}

void CreateRelations(TBoxModel &box, const std::vector<TRelationPlan> &relations)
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
    for (const TRelationPlan &plan : relations) {
        TFrameModel *source = find(plan.source);
        TFrameModel *dest = find(plan.dest);
        if (source == nullptr || dest == nullptr)
            continue;
        box.AddRelation(source, dest, plan.step)->Title = plan.title;
    }
}

// What a file keeps of an item: the full real, not the decimals shown, so
// that a project opens with the values it was saved with; a fraction exactly.
std::string ItemFileText(const TMatrix &matrix, int index)
{
    const TRealFractionItem &item = matrix.Items().At(index);
    if (matrix.Mode() == cmReal && !item.IsNull)
        return RealToFullStr(item.RealValue);
    return matrix.Items().GetText(index);
}

// Writes every frame, with its matrix as it stands, and every relation under data.
void SaveToXml(const TBoxModel &box, pugi::xml_node data)
{
    pugi::xml_node frames = data.append_child("Frames");
    frames.append_attribute("Count").set_value(std::to_string(box.FrameCount()).c_str());
    int i = 0;
    for (const auto &frame : box.Frames()) {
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
        if (const std::optional<TRecipe> &recipe = frame->Recipe()) {
            pugi::xml_node node = element.append_child("Recipe");
            node.append_attribute("Operation").set_value(recipe->Operation.c_str());
            node.append_attribute("Value").set_value(RealToFullStr(recipe->Value).c_str());
            for (const std::string &key : recipe->Operands)
                node.append_child("Operand").text().set(key.c_str());
        }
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
                    .set(ItemFileText(matrix, r * cols + c).c_str());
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
}

// Replaces the desktop by the frames and relations of data. Everything is
// read and checked first: a file that is refused (TProjectFileError, with the
// reason) leaves the desktop as it was.
void LoadFromXml(TBoxModel &box, const pugi::xml_node &data)
{
    const std::int64_t elements = CheckedElementCount(data);
    std::vector<TFramePlan> plans;
    const pugi::xml_node frames = FindElement(data, "frames", AnyCase);
    const pugi::xml_attribute frameCount = frames.attribute("Count");
    if (frames && frameCount) {
        std::int64_t cells = 0;
        for (const auto &[number, element] :
             NumberedElements(frames, "frame_", CountAttribute(frameCount), AnyCase)) {
            TFramePlan plan;
            if (!ReadFramePlan(element, number, plan))
                continue;
            plan.recipe = FindElement(element, "recipe", AnyCase);
            if (!FindItems(plan)) {
                std::size_t missing = 0;
                while (plan.items[missing])
                    ++missing;
                throw TProjectFileError("Frame_" + std::to_string(number) + " has no Item_" +
                                        std::to_string(missing + 1));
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

    const pugi::xml_node relations = FindElement(data, "relations", AnyCase);
    const pugi::xml_attribute relationCount = relations.attribute("Count");
    if (relations && !relationCount)
        throw TProjectFileError("the Relations element has no Count");
    std::vector<TRelationPlan> relationPlans;
    if (relations) {
        const std::map<std::int64_t, pugi::xml_node> relationElements =
            NumberedElements(relations, "relation_", CountAttribute(relationCount), AnyCase);
        if (relationElements.size() > static_cast<std::size_t>(ProjectLimits::MaxRelations))
            throw TProjectFileError("the project holds more than " +
                                    std::to_string(ProjectLimits::MaxRelations) + " relations");
        relationPlans = ReadRelationPlans(relationElements);
    }

    // The whole file was read: only now the previous desktop goes.
    box.Clear();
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
    CreateRelations(box, relationPlans);
    std::vector<std::optional<TRecipe>> recipes;
    for (const TFramePlan &plan : plans)
        recipes.push_back(plan.recipe ? std::optional<TRecipe>(ReadRecipe(plan.recipe))
                                      : std::nullopt);
    AdoptRecipes(box, recipes);
}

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
        FindElement(document.document_element(), "identification", AnyCase);
    if (!identification) {
        Dialogs().Message("Not valid \"Quorvel Calculator\" file.");
        return false;
    }
    const pugi::xml_attribute ident = identification.attribute("Ident_String");
    // A refused file is always explained.
    if (!ident)
        throw TProjectFileError("the file has no identification text (Ident_String)");
    if (ident.value() != IdentString) {
        Dialogs().Message("File identification is not verified.");
        return false;
    }
    return true;
}

void WriteProjectData(pugi::xml_document &document, const TBoxModel &box)
{
    SaveToXml(box, document.document_element().append_child("Data"));
}

bool ReadProjectData(const pugi::xml_document &document, TBoxModel &box)
{
    const pugi::xml_node data = FindElement(document.document_element(), "data", AnyCase);
    if (!data) {
        Dialogs().Message("Data node not exist.");
        return false;
    }
    LoadFromXml(box, data);
    return true;
}

} // namespace

std::string ProjectDocumentText(const TBoxModel &box)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    document.append_child("Sernavik");
    WriteIdentification(document);
    WriteProjectData(document, box);
    StringWriter writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.text);
}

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
