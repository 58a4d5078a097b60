/*
 * Text, random-number, angle and path helpers. The length-sensitive text functions turn UTF-8 into
 * code points, cut or pad those and encode them again, so a cut cannot split a multi-byte
 * character; trimming, suffix removal and replacement work on the bytes directly. The random
 * functions share one generator that seeds itself on first use, so no set-up call is required
 * before them.
 */
#include "generalhelpers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

namespace {

bool IsBlankChar(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as blank. Tabs, line breaks and other control characters are blank here too.
    return static_cast<unsigned char>(c) <= ' ';
}

std::mt19937_64 &Generator()
{
    static std::mt19937_64 generator(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

std::u32string Decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: E2 82 AC has two and becomes 0x20AC. A stray
        // continuation byte gets 0 and stands for its own value.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3   ? (c & 0x07u)
                      : extra == 2 ? (c & 0x0Fu)
                      : extra == 1 ? (c & 0x1Fu)
                                   : c;
        std::size_t j = i + 1;
        // A sequence cut off by the end of the text yields the bits gathered so far.
        for (; extra > 0 && j < text.size(); --extra, ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3Fu);
        out += cp;
        i = j;
    }
    return out;
}

std::string Encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace

void InitializeRandom()
{
    // Only forces the seeding to happen now; a later call does not reseed.
    Generator();
}

std::string Trim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlankChar(text[first]))
        ++first;
    while (last > first && IsBlankChar(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

std::string FitText(std::string_view text, int length, bool padRight)
{
    std::u32string chars = Decode(text);
    const std::size_t n = static_cast<std::size_t>(std::max(length, 0));
    // Excess is cut from the end whichever side is padded. "ab" at length 4 with padRight false
    // gives two spaces, then "ab".
    if (chars.size() > n)
        chars.resize(n);
    else if (chars.size() < n)
        chars.insert(padRight ? chars.end() : chars.begin(), n - chars.size(), U' ');
    return Encode(chars);
}

std::string FitTextDefault(std::string_view text, int length, int alignment)
{
    // -1 stands for 20 characters; alignment 1 pads on the left, other values on the right.
    return FitText(text, length == -1 ? 20 : length, alignment != 1);
}

std::string ShortenText(std::string_view text, int maxLength, bool keepStart)
{
    const std::u32string chars = Decode(text);
    const std::size_t n = static_cast<std::size_t>(std::max(maxLength, 0));
    if (chars.size() <= n)
        return std::string(text);
    // The dots count towards the limit: "abcdef" at 4 becomes "ab..".
    if (keepStart)
        return Encode(chars.substr(0, n >= 2 ? n - 2 : 0)) + "..";
    const std::size_t keep = n >= 1 ? n - 1 : 0;
    return ".." + Encode(chars.substr(chars.size() - keep));
}

bool RemoveSuffix(std::string &text, std::string_view suffix)
{
    // The caller's text stays trimmed even when the result is false.
    text = Trim(text);
    if (suffix.empty() || text.size() < suffix.size() ||
        std::string_view(text).substr(text.size() - suffix.size()) != suffix)
        return false;
    text.erase(text.size() - suffix.size());
    return true;
}

bool IsBlank(std::string_view text)
{
    return Trim(text).empty();
}

std::string ReplaceAll(std::string_view text, std::string_view oldPart, std::string_view newPart)
{
    // An empty part would be found at pos without moving it on, and the loop would not end.
    if (oldPart.empty())
        return std::string(text);
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t found = text.find(oldPart, pos);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(pos, found - pos));
        result.append(newPart);
        // Continuing behind the match keeps inserted text from being searched again: "aaa" with
        // "aa" to "b" gives "ba".
        pos = found + oldPart.size();
    }
    result.append(text.substr(pos));
    return result;
}

std::string RandomText(int count)
{
    std::uniform_int_distribution<std::size_t> pick(0, RandomTextAlphabet.size() - 1);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += RandomTextAlphabet[pick(Generator())];
    return text;
}

int RandomInt(int lowest, int highest)
{
    // The distribution requires ordered bounds; both ends can be drawn.
    if (lowest > highest)
        std::swap(lowest, highest);
    return std::uniform_int_distribution<int>(lowest, highest)(Generator());
}

double RandomReal(double a, double b)
{
    // Draws on a grid of 0.0001, as whole numbers.
    const long long A = std::llround(a * 10000.0);
    const long long B = std::llround(b * 10000.0);
    if (A == B)
        return static_cast<double>(A) / 10000.0;
    const long long low = std::min(A, B);
    // Leaves out the larger bound: for 1 and 0 the draw is 0 to 9999, so 0 to 0.9999. A and B
    // differ here, so the range is not empty.
    const long long high = std::max(A, B) - 1;
    return static_cast<double>(std::uniform_int_distribution<long long>(low, high)(Generator())) /
           10000.0;
}

double DirectionAngle(TIntPoint p1, TIntPoint p2)
{
    // Direction from p2 to p1, moved into 0 to 360 degrees: a difference of (0, -5) gives -90,
    // hence 270. Equal points give 0.
    double angle = std::atan2(static_cast<double>(p1.y - p2.y), static_cast<double>(p1.x - p2.x)) *
                   180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360.0;
    return angle;
}

std::string FolderOf(const std::string &fileName)
{
    std::string folder = std::filesystem::path(fileName).parent_path().string();
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    // A root folder already ends in the separator; a bare file name keeps an empty folder.
    if (!folder.empty() && folder.back() != separator)
        folder += separator;
    return folder;
}

std::string RandomValueText(TRandomKind kind)
{
    double value = 0;
    switch (kind) {
    case TRandomKind::Integral:
        return std::to_string(RandomInt(0, 100));
    case TRandomKind::Real:
        value = RandomReal(100, 0);
        break;
    case TRandomKind::Real01:
        value = RandomReal(1, 0);
        break;
    }
    char buffer[32];
    // Shortest text that reads back as the same double, independent of locale. No terminating zero
    // is written, so the end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::size_t CharacterCount(std::string_view text)
{
    // Counts the bytes that are not of the form 10xxxxxx, one per UTF-8 character, without
    // decoding.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
