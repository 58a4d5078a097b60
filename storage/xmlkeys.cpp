#include "xmlkeys.h"

#include "core/numbers.h"

#include <charconv>
#include <limits>

namespace XmlKeys {

std::string ValueText(bool value)
{
    return value ? "True" : "False";
}

std::string ValueText(std::int32_t value)
{
    return std::to_string(value);
}

std::string ValueText(std::uint8_t value)
{
    return std::to_string(value);
}

std::string ValueText(TColor value)
{
    // The file has always held colours as the signed 32-bit value.
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string ValueText(double value)
{
    // to_chars never looks at the locale, so the decimal mark is always ".";
    // the shortest text that reads back as the same value (3.14159265 stays
    // so, 2.5 is "2.5").
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void ReadValue(std::string_view text, bool &value)
{
    if (text.empty())
        return;
    switch (text.front()) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        value = true;
        break;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        value = false;
        break;
    default:
        break;
    }
}

bool ParseInteger(std::string_view text, std::int32_t &value)
{
    // digits is a view into this trimmed copy, which therefore has to live until the parse is
    // over.
    const std::string t = Trim(text);
    std::string_view digits = t;
    // from_chars takes a minus but no plus; after a plus only digits may follow.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() < '0' || digits.front() > '9')
            return false;
    }
    std::int32_t result = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // An overflow such as "2147483648" shows in ec, but "12x" parses as 12 and only the end
    // pointer reveals the rest.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return false;
    value = result;
    return true;
}

void ReadValue(std::string_view text, std::int32_t &value)
{
    ParseInteger(text, value);
}

void ReadValue(std::string_view text, std::uint8_t &value)
{
    std::int32_t read = 0;
    // The cast wraps: "300" is stored as 44 and "-1" as 255.
    if (ParseInteger(text, read))
        value = static_cast<std::uint8_t>(read);
}

void ReadValue(std::string_view text, TColor &value)
{
    std::int32_t read = 0;
    if (ParseInteger(text, read))
        value = static_cast<TColor>(read);
}

void ReadValue(std::string_view text, double &value)
{
    double read = 0.0;
    if (TryStrToFloatEx(ReplaceAll(text, ",", "."), read))
        value = read;
}

void ReadValue(std::string_view text, std::string &value)
{
    value = text;
}

} // namespace XmlKeys
