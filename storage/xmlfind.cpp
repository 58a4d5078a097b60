/*
 * Looks up elements of a parsed pugixml tree by name and turns their text into values. Names all
 * pass through one comparison, exact or blind to ASCII letter case. Searches at any depth share
 * the header's walk and steer it by their visitor's answer, while value readers look only at
 * direct children. A missing element yields a null node, empty text or the caller's fallback.
 */
#include "xmlfind.h"

#include "storage/xmlkeys.h"

#include <algorithm>

namespace XmlFind {

namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameName(std::string_view name, std::string_view wanted, TNameCase nameCase)
{
    if (nameCase == TNameCase::Exact)
        return name == wanted;
    // The sizes must match first, as std::equal takes its length from name alone and would read
    // past a shorter wanted.
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

pugi::xml_node FindElement(const pugi::xml_node &from, std::string_view name, TNameCase nameCase)
{
    pugi::xml_node found;
    ForEachElementBelow(from, [&](const pugi::xml_node &node) {
        if (!SameName(node.name(), name, nameCase))
            return true;
        found = node;
        return false;
    });
    return found;
}

pugi::xml_node FindChild(const pugi::xml_node &parent, std::string_view name, TNameCase nameCase)
{
    for (const pugi::xml_node &child : parent.children())
        if (child.type() == pugi::node_element && SameName(child.name(), name, nameCase))
            return child;
    return {};
}

std::string TextValue(const pugi::xml_node &parent, std::string_view name, TNameCase nameCase)
{
    // A null node's text reads as "", not a null pointer, so the string can be built without a
    // check.
    return FindChild(parent, name, nameCase).text().get();
}

std::int32_t IntegerText(const char *text, std::int32_t fallback)
{
    std::int32_t value = fallback;
    return XmlKeys::ParseInteger(text, value) ? value : fallback;
}

std::int32_t IntegerValue(const pugi::xml_node &parent, std::string_view name,
                          std::int32_t fallback, TNameCase nameCase)
{
    const pugi::xml_node element = FindChild(parent, name, nameCase);
    return element ? IntegerText(element.text().get(), fallback) : fallback;
}

bool NumberedName(std::string_view name, std::string_view prefix, std::int64_t last,
                  std::int64_t &n, TNameCase nameCase)
{
    // At least one character must follow the prefix, which digits.front() relies on.
    if (name.size() <= prefix.size() || !SameName(name.substr(0, prefix.size()), prefix, nameCase))
        return false;
    const std::string_view digits = name.substr(prefix.size());
    // Ten digits give at most 9999999999, so the sum below cannot overflow 64 bits.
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

std::map<std::int64_t, pugi::xml_node> NumberedElements(const pugi::xml_node &from,
                                                        std::string_view prefix, std::int64_t last,
                                                        TNameCase nameCase)
{
    std::map<std::int64_t, pugi::xml_node> elements;
    ForEachElementBelow(from, [&](const pugi::xml_node &node) {
        std::int64_t n = 0;
        // try_emplace leaves an existing entry alone, so a later duplicate does not displace the
        // first.
        if (NumberedName(node.name(), prefix, last, n, nameCase))
            elements.try_emplace(n, node);
        return true;
    });
    return elements;
}

} // namespace XmlFind
