#pragma once

// Finding elements in the documents the program reads. An element looked up
// "below" another is always the first of that name in document order at any
// depth (a depth-first search); a value is read from the first direct child of
// its name. Files are untrusted: every walk is iterative, so no nesting can
// exhaust the stack, and numbered elements are indexed in one walk, so no
// count read from a file sets the cost.

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace XmlFind {

// How a name is compared. setup.xml has always been read with names as they
// are written; project files are read without regard to the letter case of
// their element names (ASCII letters).
enum class TNameCase { Exact, AnyCase };

bool SameName(std::string_view name, std::string_view wanted, TNameCase nameCase);

// Calls visit for every element below top in document order (depth first)
// until it answers false.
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

// The first element of that name below from, in document order; a null node
// when there is none.
pugi::xml_node FindElement(const pugi::xml_node &from, std::string_view name, TNameCase nameCase);
// The first direct child element of that name.
pugi::xml_node FindChild(const pugi::xml_node &parent, std::string_view name, TNameCase nameCase);
// The text of that child; empty without one.
std::string TextValue(const pugi::xml_node &parent, std::string_view name, TNameCase nameCase);

// A text that is not a signed 32-bit integer reads as fallback.
std::int32_t IntegerText(const char *text, std::int32_t fallback);
// The integer of that child; fallback without one.
std::int32_t IntegerValue(const pugi::xml_node &parent, std::string_view name,
                          std::int32_t fallback, TNameCase nameCase);

// Whether name is prefix followed by a number n from 1 to last, written as the
// program writes it (plain decimal, no leading zero); gives n.
bool NumberedName(std::string_view name, std::string_view prefix, std::int64_t last,
                  std::int64_t &n, TNameCase nameCase);

// The elements below from named prefix1, prefix2, ... up to prefix<last>, each
// the first of its name in document order, by number. Looking up each number
// in turn would search the subtree once per number, and a count read from a
// file could ask for two billion of them; the index holds only what is there.
std::map<std::int64_t, pugi::xml_node> NumberedElements(const pugi::xml_node &from,
                                                        std::string_view prefix, std::int64_t last,
                                                        TNameCase nameCase);

} // namespace XmlFind
