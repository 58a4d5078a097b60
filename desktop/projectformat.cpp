#include "desktop/projectformat.h"

#include "core/cancel.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"
#include "desktop/gridcells.h"
#include "desktop/gridcommit.h"
#include "operations/commandtable.h"
#include "platform/memory.h"
#include "storage/xmlfile.h"
#include "storage/xmlfind.h"
#include "storage/xmlout.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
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

// One frame of the file, checked and ready to be created: what the frame
// takes as it stands, and where its matrix and recipe are in the file.
struct TFramePlan {
    std::int64_t number = 0; // Frame_N
    TProjectContent::TFrame frame;
    TCalcMode mode = cmReal;
    pugi::xml_node matrix;
    int rows = 0;
    int cols = 0;
    // The texts of Item_1 ... Item_RC, column by column, where the file's
    // text holds them (none for an item not found).
    std::vector<const char *> items;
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
    plan.frame.left = IntegerValue(element, "left", 10, AnyCase);
    plan.frame.top = IntegerValue(element, "top", 10, AnyCase);
    plan.frame.width = IntegerValue(element, "width", 100, AnyCase);
    plan.frame.height = IntegerValue(element, "height", 100, AnyCase);
    // Positions and sizes far beyond any screen would overflow the sums the
    // desktop forms with them (a frame's right edge).
    constexpr int MaxCoordinate = 1000000;
    for (const auto &[value, name] :
         {std::pair{plan.frame.left, "Left"}, std::pair{plan.frame.top, "Top"},
          std::pair{plan.frame.width, "Width"}, std::pair{plan.frame.height, "Height"}})
        if (value < -MaxCoordinate || value > MaxCoordinate)
            throw TProjectFileError("Frame_" + std::to_string(number) + " has a " + name + " of " +
                                    std::to_string(value) + "; positions and sizes lie within " +
                                    std::to_string(MaxCoordinate) + " pixels");
    // A notice of one line like a title; another keeps the mark with the
    // usual notice.
    if (const pugi::xml_attribute stale = element.attribute("Stale")) {
        const std::string notice = stale.value();
        const bool oneLine =
            notice.find_first_of("\r\n") == std::string::npos &&
            CharacterCount(notice) <= static_cast<std::size_t>(ProjectLimits::MaxTitleLength);
        plan.frame.mark = oneLine ? notice : std::string();
    }
    plan.frame.key = TextValue(element, "key", AnyCase);
    plan.frame.title = TextValue(element, "title", AnyCase);
    plan.frame.message = TextValue(element, "message", AnyCase);
    // Bounded, so that no file can make the desktop lay out megabytes of text.
    CheckTitle("Frame_" + std::to_string(number), plan.frame.title);
    if (const std::size_t length = CharacterCount(plan.frame.message);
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

// Item lists as this program writes them are packed before the file is
// parsed: a frame of 500 x 500 cells is 250,000 Item_N elements, and the
// parsed tree of them alone takes twice the file's size. A Matrix element
// written exactly so -- <Matrix RowCount="R" ColCount="C">, then <Item_1>
// to <Item_RC> in order, each holding a text without markup or references,
// then </Matrix> -- gets its content rewritten in place as one text: a mark,
// the texts between separators, the mark again and blanks up to the old
// length. Anything else stays as it is, for the parser. A file that holds
// either character already is not packed at all, so every packed list comes
// from here.
constexpr char PackMark = '\x1E';
constexpr char PackSeparator = '\x1F';

// Walks one item list in the written form from at (just after the Matrix
// start tag) and hands each text to take; the position after </Matrix>, or
// none when the list is not exactly in that form.
template <typename Take>
std::optional<std::size_t> WalkWrittenItems(std::string_view all, std::size_t at,
                                            std::int64_t count, Take take)
{
    const auto expect = [&](std::string_view what) {
        if (all.substr(at, what.size()) != what)
            return false;
        at += what.size();
        return true;
    };
    const auto expectNumber = [&](std::int64_t number) {
        std::int64_t value = 0;
        const char *begin = all.data() + at;
        const auto [end, ec] = std::from_chars(begin, all.data() + all.size(), value);
        if (ec != std::errc() || value != number || *begin == '0')
            return false;
        at += static_cast<std::size_t>(end - begin);
        return true;
    };
    for (std::int64_t k = 1; k <= count; ++k) {
        if (!expect("<Item_") || !expectNumber(k) || !expect(">"))
            return std::nullopt;
        const std::size_t end = all.find_first_of("<&", at);
        if (end == std::string_view::npos || all[end] != '<')
            return std::nullopt;
        const std::size_t start = at;
        at = end;
        if (!expect("</Item_") || !expectNumber(k) || !expect(">"))
            return std::nullopt;
        take(start, end - start);
    }
    if (!expect("</Matrix>"))
        return std::nullopt;
    return at;
}

// The item lists PackItemLists packed in a file's text: where each one's
// value starts (offsets into the text, ascending), and how many texts each
// has given once split. Only these are taken as packed lists; a value that
// merely looks like one (written with character references, say) is not.
struct TPackedLists {
    const char *text = nullptr;
    std::vector<std::size_t> starts;
    std::int64_t items = 0; // packed items, which count as elements of the file
    // Frames nested in an edited file can share one matrix.
    std::unordered_map<std::size_t, std::size_t> split;
};

// The end of the markup that starts at at ('<'): a comment, a CDATA section,
// a processing instruction, a declaration, or a tag whose quoted attribute
// values may hold '>'; none when it is not closed.
std::size_t MarkupEnd(std::string_view all, std::size_t at)
{
    const auto after = [&](std::string_view close, std::size_t from) {
        const std::size_t found = all.find(close, from);
        return found == std::string_view::npos ? found : found + close.size();
    };
    const std::string_view rest = all.substr(at);
    if (rest.starts_with("<!--"))
        return after("-->", at + 4);
    if (rest.starts_with("<![CDATA["))
        return after("]]>", at + 9);
    if (rest.starts_with("<?"))
        return after("?>", at + 2);
    char quote = 0;
    for (std::size_t i = at + 1; i < all.size(); ++i) {
        const char c = all[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Packs every item list of the text that is in the written form, looking
// only at markup (never into comments, CDATA or attribute values).
TPackedLists PackItemLists(char *text, std::size_t length)
{
    TPackedLists packed;
    packed.text = text;
    const std::string_view all(text, length);
    if (all.find_first_of(std::string_view("\x1E\x1F", 2)) != std::string_view::npos)
        return packed;
    constexpr std::string_view Open = "<Matrix RowCount=\"";
    std::size_t at = 0;
    while ((at = all.find('<', at)) != std::string_view::npos) {
        if (all.substr(at, Open.size()) == Open) {
            std::size_t p = at + Open.size();
            int counts[2] = {0, 0};
            bool written = true;
            for (int i = 0; i < 2 && written; ++i) {
                const char *begin = all.data() + p;
                const auto [end, ec] = std::from_chars(begin, all.data() + all.size(), counts[i]);
                const std::string_view after = i == 0 ? "\" ColCount=\"" : "\">";
                p = static_cast<std::size_t>(end - all.data());
                written = ec == std::errc() && *begin != '0' && counts[i] >= 1 &&
                          counts[i] <= (i == 0 ? MaxGridRows : MaxGridColumns) &&
                          all.substr(p, after.size()) == after;
                if (written)
                    p += after.size();
            }
            const std::int64_t count = static_cast<std::int64_t>(counts[0]) * counts[1];
            const std::size_t content = p;
            const std::optional<std::size_t> end =
                written ? WalkWrittenItems(all, content, count, [](auto, auto) {}) : std::nullopt;
            if (end) {
                // Each text is moved once its item has been read, and each
                // item gives up at least its two tags: what is written never
                // overtakes what is still to be read.
                std::size_t write = content;
                WalkWrittenItems(all, content, count, [&](std::size_t start, std::size_t size) {
                    const char mark = write == content ? PackMark : PackSeparator;
                    text[write++] = mark;
                    std::memmove(text + write, text + start, size);
                    write += size;
                });
                text[write++] = PackMark;
                const std::size_t close = *end - std::string_view("</Matrix>").size();
                std::memset(text + write, ' ', close - write);
                packed.starts.push_back(content);
                packed.items += count;
                at = *end;
                continue;
            }
        }
        at = MarkupEnd(all, at);
    }
    return packed;
}

// The elements a project may hold besides its matrices' items: frames of a
// dozen elements each, relations of five, and room for what a hand adds.
constexpr std::int64_t MaxOtherElements = 1000000;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

// The whole number after name=" in a start tag (any case), or 0.
std::int64_t TagNumber(std::string_view tag, std::string_view name)
{
    for (std::size_t at = 0; at + name.size() < tag.size(); ++at) {
        if (!StartsWithNoCase(tag.substr(at), name))
            continue;
        std::size_t p = at + name.size();
        while (p < tag.size() &&
               (tag[p] == ' ' || tag[p] == '=' || tag[p] == '"' || tag[p] == '\''))
            ++p;
        int value = 0;
        std::from_chars(tag.data() + p, tag.data() + tag.size(), value);
        return std::max(value, 0);
    }
    return 0;
}

// Refuses a text, before its tree is built, that holds far more elements
// than a project can use: the tree of a file of nothing but tiny elements
// takes some twenty times the file's size. Counted are the elements that are
// no matrix items, and the items against the cells their matrices claim.
void CheckElementCounts(std::string_view all)
{
    std::int64_t others = 0;
    std::int64_t items = 0;
    std::int64_t cells = 0;
    std::size_t at = 0;
    while ((at = all.find('<', at)) != std::string_view::npos) {
        const std::size_t end = MarkupEnd(all, at);
        if (end == std::string_view::npos)
            break; // the parser says what is wrong
        const std::string_view tag = all.substr(at + 1, end - at - 1);
        at = end;
        if (tag.empty() || !(std::isalpha(static_cast<unsigned char>(tag.front())) ||
                             tag.front() == '_' || tag.front() == ':'))
            continue; // an end tag, comment, declaration or instruction
        if (StartsWithNoCase(tag, "item_")) {
            ++items;
            continue;
        }
        if (++others > MaxOtherElements)
            throw TProjectFileError("the file holds more than " + std::to_string(MaxOtherElements) +
                                    " elements besides its matrix items");
        if (StartsWithNoCase(tag, "matrix"))
            cells += std::min<std::int64_t>(TagNumber(tag, "rowcount"), MaxGridRows) *
                     std::min<std::int64_t>(TagNumber(tag, "colcount"), MaxGridColumns);
    }
    // Twice the cells: an edited file may repeat an item.
    if (items > 2 * cells + 1000)
        throw TProjectFileError("the file holds " + std::to_string(items) +
                                " matrix items, far more than its matrices have cells");
}

// The texts of a list packed by PackItemLists, split in place where the
// file's text holds them; false when the matrix holds no packed list.
bool TakePackedItems(TFramePlan &plan, std::size_t count, TPackedLists &packed)
{
    if (packed.starts.empty())
        return false;
    for (const pugi::xml_node &child : plan.matrix.children())
        if (child.type() != pugi::node_pcdata)
            return false;
    // A packed value lies in the file's text, which this reading owns and
    // parsed in place, where the packing put it.
    const char *value = plan.matrix.text().get();
    const auto address = reinterpret_cast<std::uintptr_t>(value);
    const auto base = reinterpret_cast<std::uintptr_t>(packed.text);
    if (address < base ||
        !std::binary_search(packed.starts.begin(), packed.starts.end(), address - base))
        return false;
    const std::size_t offset = address - base;
    char *at = const_cast<char *>(value) + 1;
    if (const auto done = packed.split.find(offset); done != packed.split.end()) {
        for (std::size_t i = 0; i < std::min(count, done->second); ++i) {
            plan.items[i] = at;
            at += std::strlen(at) + 1;
        }
        return true;
    }
    std::size_t i = 0;
    for (; i < count; ++i) {
        char *end = at + std::strcspn(at, "\x1E\x1F");
        const char mark = *end;
        if (mark == '\0' || (mark == PackMark) != (i + 1 == count))
            break; // the items found so far; the rest count as missing
        *end = '\0';
        plan.items[i] = at;
        at = end + 1;
    }
    packed.split.emplace(offset, i);
    return true;
}

// Finds Item_1 ... Item_RC below the frame's matrix, each the first of its
// name, with one walk through the matrix. False when one is missing.
bool FindItems(TFramePlan &plan, TPackedLists &packed)
{
    const std::size_t count =
        static_cast<std::size_t>(plan.rows) * static_cast<std::size_t>(plan.cols);
    plan.items.assign(count, nullptr);
    if (count == 0)
        return true;
    if (TakePackedItems(plan, count, packed))
        return std::find(plan.items.begin(), plan.items.end(), nullptr) == plan.items.end();
    std::size_t found = 0;
    ForEachElementBelow(plan.matrix, [&](const pugi::xml_node &node) {
        std::int64_t n = 0;
        if (NumberedName(node.name(), "item_", static_cast<std::int64_t>(count), n, AnyCase) &&
            !plan.items[static_cast<std::size_t>(n - 1)]) {
            plan.items[static_cast<std::size_t>(n - 1)] = node.text().get();
            ++found;
        }
        return found < count;
    });
    return found == count;
}

// Collects what the number model would say while items are read, on this
// thread only, and gives the first message once, with how many more there were.
class TItemMessages {
public:
    TItemMessages()
        : m_sink([this](const std::string &text) {
              if (m_count++ == 0)
                  m_first = text;
          })
    {}
    std::string Summary() const
    {
        if (m_count <= 1)
            return m_first;
        return m_first + " (" + std::to_string(m_count - 1) +
               " more cells of the project were refused the same way.)";
    }

private:
    std::string m_first;
    std::size_t m_count = 0;
    TThreadMessageSink m_sink;
};

// A frame's recipe element: <Recipe Operation=".." Value=".." [Text=".."]><Operand>key</Operand>..
// An element that is no recipe at all gives an operation name no recipe has.
TRecipe ReadRecipe(const pugi::xml_node &element)
{
    TRecipe recipe;
    recipe.Operation = element.attribute("Operation").as_string();
    recipe.Text = element.attribute("Text").as_string();
    // The whole text is the number: "0x10" is none (not 0 and the rest).
    const std::string_view value = element.attribute("Value").as_string();
    if (!value.empty()) {
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), recipe.Value);
        if (error != std::errc() || end != value.data() + value.size())
            recipe.Operation.clear();
    }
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
bool AdoptRecipes(TBoxModel &box, const std::vector<std::optional<TRecipe>> &recipes)
{
    int dropped = 0;
    for (std::size_t i = 0; i < recipes.size() && i < box.Frames().size(); ++i) {
        if (!recipes[i])
            continue;
        TFrameModel *frame = box.Frames()[i].get();
        bool usable = IsWellFormedRecipe(recipes[i]->Operation, recipes[i]->Operands.size(),
                                         recipes[i]->Value, recipes[i]->Text);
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
    return dropped > 0;
}

// The frame's matrix from its items.
TProjectContent::TFrame BuildFrame(TFramePlan &plan)
{
    TProjectContent::TFrame frame = std::move(plan.frame);
    TMatrix &matrix = frame.matrix;
    matrix.SetMode(plan.mode);
    matrix.SetSize(plan.rows, plan.cols);
    std::size_t n = 0;
    for (int c = 1; c <= plan.cols; ++c) {
        ThrowIfCancelled();
        for (int r = 1; r <= plan.rows; ++r) {
            const char *text = plan.items[n++];
            matrix.SetVariant(r, c, Variant(std::string(text)));
            // No cell holds an infinite real: saved again it would come back
            // empty. The file is refused with the cell named.
            // (A decimal beyond the range reads as no number at all.)
            const TRealFractionItem &item = matrix.Cell(r, c);
            BigInt num, den;
            if (plan.mode == cmReal && (item.IsNull ? DecimalToRational(text, num, den)
                                                    : !std::isfinite(item.RealValue))) {
                const std::string_view shown(text);
                throw TProjectFileError("Frame_" + std::to_string(plan.number) + ", row " +
                                        std::to_string(r) + ", column " + std::to_string(c) +
                                        ": the real '" + std::string(shown.substr(0, 40)) +
                                        (shown.size() > 40 ? "..." : "") +
                                        "' is beyond the range of real numbers (about ±1.8E308)");
            }
        }
    }
    plan.items = {};
    return frame;
}

std::vector<TProjectContent::TLink>
ReadRelationPlans(const std::map<std::int64_t, pugi::xml_node> &relations)
{
    std::vector<TProjectContent::TLink> plans;
    plans.reserve(relations.size());
    for (const auto &[number, element] : relations) {
        TProjectContent::TLink plan{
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

void CreateRelations(TBoxModel &box, const std::vector<TProjectContent::TLink> &relations)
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
    for (const TProjectContent::TLink &plan : relations) {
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

void WriteIdentification(TXmlOut &out)
{
    out.Raw("<Identification");
    out.Attribute("Version", VersionText);
    out.Attribute("Version_Int", std::to_string(VersionNumber));
    out.Attribute("Ident_String", IdentString);
    out.Raw(">");
    out.Element("Copyright", NoticeText);
    out.Element("Created", XmlFile::CreatedText());
    out.Close("Identification");
}

// One frame as the file keeps it.
struct TFrameRecord {
    int left, top, width, height;
    const std::string &key;
    const std::string &title;
    const std::string &message;
    const TMatrix &matrix;
    const std::optional<TRecipe> &recipe;
    const std::string *mark; // the notice of a stale frame
};

// A cancelled run stops between columns.
void WriteFrame(TXmlOut &out, int number, const TFrameRecord &frame)
{
    ThrowIfCancelled();
    const std::string name = "Frame_" + std::to_string(number);
    // A stale frame stays stale when the project is opened again; the
    // attribute is one that readers which do not know it skip.
    if (frame.mark != nullptr) {
        out.Raw("<" + name);
        out.Attribute("Stale", *frame.mark);
        out.Raw(">");
    } else {
        out.Open(name);
    }
    const TMatrix &matrix = frame.matrix;
    out.Element("Left", std::to_string(frame.left));
    out.Element("Top", std::to_string(frame.top));
    out.Element("Width", std::to_string(frame.width));
    out.Element("Height", std::to_string(frame.height));
    out.Element("Key", frame.key);
    out.Element("Title", frame.title);
    out.Element("Message", frame.message);
    out.Element("Mode", std::to_string(static_cast<int>(matrix.Mode())));
    if (const std::optional<TRecipe> &recipe = frame.recipe) {
        out.Raw("<Recipe");
        out.Attribute("Operation", recipe->Operation);
        out.Attribute("Value", RealToFullStr(recipe->Value));
        if (!recipe->Text.empty())
            out.Attribute("Text", recipe->Text);
        out.Raw(">");
        for (const std::string &key : recipe->Operands)
            out.Element("Operand", key);
        out.Close("Recipe");
    }
    const int rows = matrix.RowCount();
    const int cols = matrix.ColCount();
    out.Raw("<Matrix");
    out.Attribute("RowCount", std::to_string(rows));
    out.Attribute("ColCount", std::to_string(cols));
    out.Raw(">");
    int n = 0;
    std::string item;
    for (int c = 0; c < cols; ++c) {
        ThrowIfCancelled();
        for (int r = 0; r < rows; ++r) {
            item = "Item_" + std::to_string(++n);
            out.Element(item, ItemFileText(matrix, r * cols + c));
        }
    }
    out.Close("Matrix");
    out.Close(name);
}

void WriteRelation(TXmlOut &out, int number, const std::string &source, const std::string &dest,
                   const std::string &title, int step)
{
    const std::string name = "Relation_" + std::to_string(number);
    out.Open(name);
    out.Element("Source", source);
    out.Element("Dest", dest);
    out.Element("Title", title);
    out.Element("Step", std::to_string(step));
    out.Close(name);
}

// Writes every frame, with its matrix as it stands, and every relation: of
// the desktop, or of a copy of it.
// <Frames Count="n">, <Relations Count="n">.
void OpenCounted(TXmlOut &out, const char *name, std::size_t count)
{
    out.Raw("<");
    out.Raw(name);
    out.Attribute("Count", std::to_string(count));
    out.Raw(">");
}

void WriteData(const TBoxModel &box, TXmlOut &out)
{
    out.Open("Data");
    OpenCounted(out, "Frames", box.FrameCount());
    int i = 0;
    for (const auto &frame : box.Frames())
        WriteFrame(out, ++i,
                   {frame->Left(), frame->Top(), frame->Width(), frame->Height(), frame->Key(),
                    frame->Title(), frame->Message(), frame->Matrix(), frame->Recipe(),
                    frame->IsMarked() ? &frame->MarkText() : nullptr});
    out.Close("Frames");
    OpenCounted(out, "Relations", box.Relations().size());
    int j = 0;
    for (const auto &relation : box.Relations())
        WriteRelation(out, ++j, relation->Source->Key(), relation->Dest->Key(), relation->Title,
                      relation->Step);
    out.Close("Relations");
    out.Close("Data");
}

void WriteData(const TProjectContent &content, TXmlOut &out)
{
    out.Open("Data");
    OpenCounted(out, "Frames", content.frames.size());
    int i = 0;
    for (const TProjectContent::TFrame &frame : content.frames)
        WriteFrame(out, ++i,
                   {frame.left, frame.top, frame.width, frame.height, frame.key, frame.title,
                    frame.message, frame.matrix, frame.recipe,
                    frame.mark ? &*frame.mark : nullptr});
    out.Close("Frames");
    OpenCounted(out, "Relations", content.relations.size());
    int j = 0;
    for (const TProjectContent::TLink &link : content.relations)
        WriteRelation(out, ++j, link.source, link.dest, link.title, link.step);
    out.Close("Relations");
    out.Close("Data");
}

template <typename Source>
void WriteProject(const Source &source, const XmlFile::TWriteChunk &chunk)
{
    TXmlOut out(chunk);
    out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.Open("Sernavik");
    WriteIdentification(out);
    WriteData(source, out);
    out.Close("Sernavik");
    out.Flush();
}

// Reads and checks the relations of data into content and gives the plans
// of its frames; a file that is refused throws TProjectFileError, with the
// reason. The plans point into the file's text, not into its tree.
std::vector<TFramePlan> ReadPlans(const pugi::xml_node &data, TPackedLists &packed,
                                  TProjectContent &content)
{
    const std::int64_t elements = CheckedElementCount(data) + packed.items;
    std::vector<TFramePlan> plans;
    const pugi::xml_node frames = FindElement(data, "frames", AnyCase);
    const pugi::xml_attribute frameCount = frames.attribute("Count");
    if (frames && frameCount) {
        std::int64_t cells = 0;
        for (const auto &[number, element] :
             NumberedElements(frames, "frame_", CountAttribute(frameCount), AnyCase)) {
            TFramePlan plan;
            plan.number = number;
            if (!ReadFramePlan(element, number, plan))
                continue;
            if (const pugi::xml_node recipe = FindElement(element, "recipe", AnyCase))
                plan.frame.recipe = ReadRecipe(recipe);
            if (!FindItems(plan, packed)) {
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
    if (relations) {
        const std::map<std::int64_t, pugi::xml_node> relationElements =
            NumberedElements(relations, "relation_", CountAttribute(relationCount), AnyCase);
        if (relationElements.size() > static_cast<std::size_t>(ProjectLimits::MaxRelations))
            throw TProjectFileError("the project holds more than " +
                                    std::to_string(ProjectLimits::MaxRelations) + " relations");
        content.relations = ReadRelationPlans(relationElements);
    }
    return plans;
}

// The frames of the plans, into content.
void BuildFrames(std::vector<TFramePlan> &plans, TProjectContent &content)
{
    // The items are texts this program wrote: exact fractions may be longer
    // than a typed cell may be. A file whose items are refused by the
    // hundred tells the user once, not once per item.
    TWrittenNumberTexts longTexts;
    TItemMessages messages;
    content.frames.reserve(plans.size());
    for (TFramePlan &plan : plans)
        content.frames.push_back(BuildFrame(plan));
    content.itemMessage = messages.Summary();
}

// The refusal of a document that is no project file of ours, or empty.
std::string CheckIdentification(const pugi::xml_document &document)
{
    const pugi::xml_node identification =
        FindElement(document.document_element(), "identification", AnyCase);
    if (!identification)
        return "Not valid \"Quorvel Calculator\" file.";
    const pugi::xml_attribute ident = identification.attribute("Ident_String");
    // A refused file is always explained.
    if (!ident)
        throw TProjectFileError("the file has no identification text (Ident_String)");
    if (ident.value() != IdentString)
        return "File identification is not verified.";
    return std::string();
}

} // namespace

std::string ProjectDocumentText(const TBoxModel &box)
{
    std::string text;
    WriteProject(box, [&](const char *data, std::size_t size) { text.append(data, size); });
    return text;
}

bool WriteProjectFile(const TBoxModel &box, const std::string &fileName, bool keepBackup,
                      std::string &error)
{
    return XmlFile::WriteFileSafely(
        fs::path(fileName), [&](const XmlFile::TWriteChunk &chunk) { WriteProject(box, chunk); },
        error, keepBackup);
}

TProjectContent ProjectContentOf(const TBoxModel &box)
{
    TProjectContent content;
    content.frames.reserve(box.Frames().size());
    for (const auto &frame : box.Frames()) {
        TProjectContent::TFrame &copy = content.frames.emplace_back();
        copy.left = frame->Left();
        copy.top = frame->Top();
        copy.width = frame->Width();
        copy.height = frame->Height();
        copy.key = frame->Key();
        copy.title = frame->Title();
        copy.message = frame->Message();
        copy.matrix = frame->Matrix();
        copy.recipe = frame->Recipe();
        if (frame->IsMarked())
            copy.mark = frame->MarkText();
    }
    for (const TBoxModel::TRelationKeys &keys : box.RelationKeys())
        content.relations.push_back({keys.source, keys.dest, keys.title, keys.step});
    return content;
}

bool WriteProjectContent(const TProjectContent &content, const std::string &fileName,
                         std::string &error)
{
    return XmlFile::WriteFileSafely(
        fs::path(fileName),
        [&](const XmlFile::TWriteChunk &chunk) { WriteProject(content, chunk); }, error, false);
}

TProjectContent ReadProjectContent(const std::string &fileName, bool packItems)
{
    TProjectContent content;
    pugi::xml_document document;
    XmlFile::TText text;
    std::string reason;
    TPackedLists packed;
    const auto read = [&](bool pack) {
        packed = {};
        document.reset();
        // Items are short values: kept in their elements, they take half the
        // tree.
        return XmlFile::ReadDocument(fs::path(fileName), ProjectLimits::MaxFileSize, document, text,
                                     reason, pugi::parse_embed_pcdata,
                                     [&](char *data, std::size_t length) {
                                         if (pack)
                                             packed = PackItemLists(data, length);
                                         CheckElementCounts(std::string_view(data, length));
                                     });
    };
    // Packing only saves memory: whatever a file means, it means the same
    // read as it is. A file that packing would read otherwise (one that does
    // not parse, a packed list where no frame's matrix is, a refusal) is
    // read again as it is, and its own error is the one reported.
    const auto readUnpacked = [&] {
        if (!read(false))
            throw TProjectFileError(reason);
    };
    if (!read(packItems)) {
        if (packed.starts.empty())
            throw TProjectFileError(reason);
        readUnpacked();
    }
    // A file in another encoding (UTF-16, Latin-1) is converted by the
    // parser into a copy of its own: the values lie there, not where they
    // were packed. It is read again as it is.
    bool valuesInText = text != nullptr;
    if (!valuesInText && !packed.starts.empty()) {
        readUnpacked();
        valuesInText = text != nullptr;
    }
    if (!document.first_child()) {
        content.refusal = "DataProject.Open() - loaded project is empty.";
        return content;
    }
    if (!document.document_element()) {
        content.refusal = "DataProject.Open() - loaded project root is empty.";
        return content;
    }
    content.refusal = CheckIdentification(document);
    if (!content.refusal.empty())
        return content;
    const pugi::xml_node data = FindElement(document.document_element(), "data", AnyCase);
    if (!data) {
        content.refusal = "Data node not exist.";
        return content;
    }
    std::vector<TFramePlan> plans;
    bool again = false;
    try {
        plans = ReadPlans(data, packed, content);
        // Every packed list must be the matrix of a frame: one nested in
        // another matrix, or in a recipe, means something else unpacked.
        again = packed.split.size() != packed.starts.size();
    } catch (const TProjectFileError &) {
        if (packed.starts.empty())
            throw;
        again = true;
    }
    if (again) {
        plans.clear();
        content = TProjectContent();
        readUnpacked();
        valuesInText = text != nullptr;
        const pugi::xml_node unpacked = FindElement(document.document_element(), "data", AnyCase);
        plans = ReadPlans(unpacked, packed, content);
    }
    // The tree goes before the matrices are built from the items' texts, and
    // the file's text before the grids' texts are formed, so that none of
    // them takes memory at the same time as the next. (A converted file's
    // values lie in the tree's own copy, which then stays until the end.)
    if (valuesInText)
        document.reset();
    BuildFrames(plans, content);
    plans = {};
    document.reset();
    text.reset();
    for (TProjectContent::TFrame &frame : content.frames)
        frame.texts = CellTexts(frame.matrix);
    return content;
}

void BringIntoOneMode(TProjectContent &content)
{
    if (content.frames.empty())
        return;
    const TCalcMode first = content.frames.front().matrix.Mode();
    TCalcMode target = first;
    const auto other = [&](const TProjectContent::TFrame &frame) {
        return frame.matrix.Mode() != target;
    };
    if (std::none_of(content.frames.begin(), content.frames.end(), other))
        return;
    if (target == cmReal &&
        std::any_of(content.frames.begin(), content.frames.end(), [](const auto &frame) {
            return frame.matrix.Mode() == cmFraction &&
                   !frame.matrix.CellsBeyondMode(cmReal).empty();
        }))
        target = cmFraction;
    for (std::size_t i = 0; i < content.frames.size(); ++i) {
        TProjectContent::TFrame &frame = content.frames[i];
        if (!other(frame))
            continue;
        ThrowIfCancelled();
        frame.matrix.SetMode(target);
        frame.texts = CellTexts(frame.matrix);
        content.convertedFrames.push_back(i);
    }
    const std::size_t count = content.convertedFrames.size();
    content.modeMessage =
        std::string("The project holds matrices in both calculation modes. ") +
        (count == 1 ? "One matrix was" : std::to_string(count) + " matrices were") +
        " converted into \"" + (target == cmFraction ? "Fractions" : "Real numbers") +
        "\", as the mode switch converts them" +
        (target != first ? " (some fractions are beyond the range of real numbers)" : "") + ".";
}

bool ApplyProjectContent(TProjectContent &&content, TBoxModel &box, TProjectMessages &messages,
                         const std::function<void()> &betweenSlices, int sliceMilliseconds)
{
    if (!content.refusal.empty()) {
        messages.push_back(content.refusal);
        return false;
    }
    std::vector<std::optional<TRecipe>> recipes;
    recipes.reserve(content.frames.size());
    std::vector<std::optional<std::string>> marks;
    marks.reserve(content.frames.size());
    {
        // The frames are built as one batch; what the user is told about
        // them comes after it, over the painted desktop.
        struct TBatch {
            TBoxModel &box;
            explicit TBatch(TBoxModel &b) : box(b) { box.BeginBatch(); }
            ~TBatch() { box.EndBatch(); }
            TBatch(const TBatch &) = delete;
            TBatch &operator=(const TBatch &) = delete;
        } batch(box);
        // The whole file was read: only now the previous desktop goes.
        box.Clear();
        using Clock = std::chrono::steady_clock;
        auto sliceStart = Clock::now();
        for (TProjectContent::TFrame &plan : content.frames) {
            if (betweenSlices &&
                Clock::now() - sliceStart >= std::chrono::milliseconds(sliceMilliseconds)) {
                betweenSlices();
                sliceStart = Clock::now();
            }
            recipes.push_back(std::move(plan.recipe));
            marks.push_back(std::move(plan.mark));
            box.AddLoadedFrame(
                {plan.left, plan.top, plan.left + plan.width, plan.top + plan.height},
                std::move(plan.key), std::move(plan.title), std::move(plan.message),
                std::move(plan.matrix), std::move(plan.texts));
        }
    }
    if (!content.itemMessage.empty())
        ShowMessage(content.itemMessage);
    CreateRelations(box, content.relations);
    // The marks as they were saved; a recipe that cannot be followed gives
    // its own notice below.
    for (std::size_t i = 0; i < marks.size() && i < box.Frames().size(); ++i)
        if (marks[i])
            box.Frames()[i]->MarkInconsistent(*marks[i]);
    if (AdoptRecipes(box, recipes))
        messages.push_back(RecipesDroppedMessage);
    if (!content.convertedFrames.empty()) {
        // Marked as the mode switch marks a desktop with relations.
        if (!box.Relations().empty()) {
            const TCalcMode mode = box.Frames().front()->Matrix().Mode();
            for (const std::size_t i : content.convertedFrames)
                box.Frames()[i]->MarkInconsistent(TFrameModel::ModeChangeNotice(mode));
        }
        messages.push_back(content.modeMessage);
    }
    // What reading the file took and gave back lies between the new grids'
    // blocks: returned to the system, it no longer counts as the program's.
    ReleaseFreedMemory();
    return true;
}

bool ReadProjectFile(const std::string &fileName, TBoxModel &box, TProjectMessages &messages)
{
    TProjectContent content = ReadProjectContent(fileName);
    BringIntoOneMode(content);
    return ApplyProjectContent(std::move(content), box, messages);
}
