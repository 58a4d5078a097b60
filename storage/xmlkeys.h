#pragma once

// The keys of setup.xml and the text forms of their values. The print settings
// are one section of that file and the settings store (settings/, built on this
// library) holds the others. Both describe their keys by a table that reading and
// writing walk, so no key can be written under one name and read under another,
// or written and never read.
//
// Text forms, as the file has always held them:
// - booleans are written "True" or "False"; on reading only the first character
//   counts, in either case: T or Y is true, F or N is false;
// - integers are signed decimal text; the 8-bit fields keep the low eight bits of
//   what they read, and colours are written as the signed 32-bit value;
// - reals have at most six significant digits and a full stop, whatever the
//   locale; on reading a comma counts as a full stop;
// - texts are taken as they are; an empty element is the empty text.
// A value text that does not fit its kind leaves the field as it was, and so
// does a missing key: a hand-edited file loses nothing but its own mistakes.

#include "core/helpers.h"

#include <pugixml.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace XmlKeys {

// Where a key's value lives: a member of the record's field struct. The member's
// type is the key's kind (boolean, 32-bit integer, 8-bit integer, colour, real,
// text).
template <class Fields>
using TField = std::variant<bool Fields::*, std::int32_t Fields::*, std::uint8_t Fields::*,
                            TColor Fields::*, double Fields::*, std::string Fields::*>;

template <class Fields> struct TKey {
    const char *name;
    TField<Fields> field;
};

std::string ValueText(bool value);
std::string ValueText(std::int32_t value);
std::string ValueText(std::uint8_t value);
std::string ValueText(TColor value);
std::string ValueText(double value);
inline const std::string &ValueText(const std::string &value)
{
    return value;
}

// Each reads a value text into a field, or leaves the field when the text does
// not fit.
void ReadValue(std::string_view text, bool &value);
void ReadValue(std::string_view text, std::int32_t &value);
void ReadValue(std::string_view text, std::uint8_t &value);
void ReadValue(std::string_view text, TColor &value);
void ReadValue(std::string_view text, double &value);
void ReadValue(std::string_view text, std::string &value);

// A signed 32-bit decimal integer, blanks around it allowed.
bool ParseInteger(std::string_view text, std::int32_t &value);

// Reads each key from the section's child element of its name; keys without
// their element keep their values.
template <class Fields>
void ReadKeys(const pugi::xml_node &section, std::span<const TKey<Fields>> keys, Fields &fields)
{
    for (const TKey<Fields> &key : keys) {
        const pugi::xml_node element = section.child(key.name);
        if (!element)
            continue;
        std::visit([&](auto member) { ReadValue(element.text().get(), fields.*member); },
                   key.field);
    }
}

// Writes every key, whatever its value, in the order of the table.
template <class Fields>
void WriteKeys(pugi::xml_node section, std::span<const TKey<Fields>> keys, const Fields &fields)
{
    for (const TKey<Fields> &key : keys) {
        const std::string text = std::visit(
            [&](auto member) { return std::string(ValueText(fields.*member)); }, key.field);
        section.append_child(key.name).text().set(text.c_str());
    }
}

} // namespace XmlKeys
