#pragma once

// The general routines: texts, colours, random values, geometry. They need
// no number library, so that small programs beside the calculator (the
// update manager) link them alone.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// How a text sits in its box: the grid's columns and headers, printed
// columns. The values are those the settings store.
enum class TTextAlignment { Left = 0, Center = 1, Right = 2 };

// Colours are 32-bit values with red in the low byte: red + green * 256 + blue * 65536.
using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b)
{
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

inline constexpr TColor ColorSelectedGray = RGBColor(230, 230, 230);
inline constexpr TColor ColorLightRed = RGBColor(245, 71, 106);
inline constexpr TColor ColorGreen = RGBColor(99, 167, 54);
inline constexpr TColor ColorLighterGreen = RGBColor(170, 231, 152);
inline constexpr TColor ColorViolet = RGBColor(74, 61, 245);

struct TNamedColor {
    const char *name;
    TColor color;
};

// The named colours of the colour drop-downs, in the order they are offered.
inline constexpr std::array<TNamedColor, 17> ColorNames = {{
    {"Dark red", RGBColor(185, 0, 0)},
    {"Light pink", RGBColor(255, 164, 209)},
    {"Light green", RGBColor(3, 192, 60)},
    {"Orange", RGBColor(255, 128, 64)},
    {"Green", ColorGreen},
    {"Light red", ColorLightRed},
    {"Blue", RGBColor(91, 115, 196)},
    {"Yellow", RGBColor(249, 251, 155)},
    {"Gray", RGBColor(148, 148, 148)},
    {"Fuchsia", RGBColor(207, 118, 189)},
    {"Lighter green", ColorLighterGreen},
    {"Light blue", RGBColor(126, 221, 226)},
    {"Sand", RGBColor(181, 176, 130)},
    {"Dark yellow", RGBColor(244, 202, 53)},
    {"Light gray", RGBColor(209, 209, 209)},
    {"Violet", ColorViolet},
    {"Selected gray", ColorSelectedGray},
}};

// The letters random titles are made of.
inline constexpr std::string_view RandomTextAlphabet = "ABCDEFGHIJKLMNOPQWXY";

// Seeds the random generator; once at program start.
void InitializeRandom();

// Without the blanks and control characters at both ends.
std::string Trim(std::string_view text);
// Texts are UTF-8; lengths count characters, not bytes.
// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);
std::string FitText(std::string_view text, int length, bool padRight);
// Length -1 means 20; alignment 1 puts the blanks in front.
std::string FitTextDefault(std::string_view text, int length, int alignment);
std::string ShortenText(std::string_view text, int maxLength, bool keepStart);
// Trims the text in place, then removes the suffix when the text ends with it.
bool RemoveSuffix(std::string &text, std::string_view suffix);
bool IsBlank(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view oldPart, std::string_view newPart);
// The folder of a file with its trailing separator, letter case kept; empty
// for a bare name.
std::string FolderOf(const std::string &fileName);

std::string RandomText(int count);
int RandomInt(int lowest, int highest);
// At most four decimals, in [min(a, b), max(a, b)).
double RandomReal(double a, double b);

// The random values a new matrix or a fill can start with.
enum class TRandomKind {
    Integral, // a whole number from 0 to 100, both included
    Real,     // from 0 up to 100, at most four decimals
    Real01,   // from 0 up to 1, at most four decimals
};
// A new random value of the kind, as a cell text: the shortest decimal text
// of the number, "." as the mark.
std::string RandomValueText(TRandomKind kind);

struct TIntPoint {
    int x = 0;
    int y = 0;
};
// Angle of the direction from P2 to P1 in degrees, from 0 up to 360.
double DirectionAngle(TIntPoint p1, TIntPoint p2);
