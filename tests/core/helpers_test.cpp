// The general helpers: text fitting and shortening, suffixes, replacing,
// random values, the direction of an arrow and the colour table.

#include "core_test_support.h"

#include "core/helpers.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string>

using TextHelpers = CoreTest;

// FitText pads with blanks or cuts so the result has the asked length. padRight only decides where
// the blanks go; a text that is too long loses its end either way, so "abcdef" at 4 gives "abcd"
// with both flags.
TEST_F(TextHelpers, FitTextGivesExactlyTheLength)
{
    const struct {
        const char *text;
        int length;
        bool padRight;
        const char *result;
    } cases[] = {
        {"ab", 4, true, "ab  "},      {"ab", 4, false, "  ab"},  {"abcdef", 4, true, "abcd"},
        {"abcdef", 4, false, "abcd"}, {"abcd", 4, true, "abcd"}, {"", 2, false, "  "},
        {"äb", 3, true, "äb "},       {"äöüß", 2, false, "äö"}, // characters, not bytes
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitText(c.text, c.length, c.padRight), c.result)
            << "'" << c.text << "' " << c.length << " " << c.padRight;

    // A length of -1 gives 20 characters here: 19 blanks plus the one letter. The last argument 1
    // puts the blanks in front; 0 and 2 put them behind.
    EXPECT_EQ(FitTextDefault("x", -1, 1), std::string(19, ' ') + "x");
    EXPECT_EQ(FitTextDefault("x", -1, 0), "x" + std::string(19, ' '));
    EXPECT_EQ(FitTextDefault("abc", 5, 2), "abc  ");
}

// With keepStart the two dots count towards the limit: 4 letters and ".." make 6. Without it the
// result has one character more, so the path at limit 12 keeps the 11 characters "/modell.qvp"
// behind the dots, 13 in all. A text that fits comes back untouched, and umlauts count as one
// character.
TEST_F(TextHelpers, ShortenTextKeepsTheStartOrTheEnd)
{
    const struct {
        const char *text;
        int maxLength;
        bool keepStart;
        const char *result;
    } cases[] = {
        {"abcdefghij", 6, true, "abcd.."},
        {"abcdefghij", 6, false, "..fghij"}, // one character longer than the limit
        {"abcdef", 6, true, "abcdef"},
        {"abcdef", 6, false, "abcdef"},
        {"abc", 6, false, "abc"},
        {"/home/änne/projekte/modell.qvp", 12, false, "../modell.qvp"},
        {"äöüäöüäöü", 6, true, "äöüä.."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortenText(c.text, c.maxLength, c.keepStart), c.result)
            << "'" << c.text << "' " << c.maxLength << " " << c.keepStart;
}

// The first row depends on the order of steps: the backslash is followed by a blank, so it becomes
// the suffix only after trimming. The comparison respects case, hence "notes.TXT" keeps its
// ending.
TEST_F(TextHelpers, RemoveSuffixTrimsFirst)
{
    const struct {
        const char *text;
        const char *suffix;
        bool removed;
        const char *result;
    } cases[] = {
        {"C:\\data\\ ", "\\", true, "C:\\data"},
        {" /tmp/update/", "/", true, "/tmp/update"},
        {"  abc ", "/", false, "abc"}, // trimmed even when nothing is removed
        {"notes.TXT", ".txt", false, "notes.TXT"},
        {"notes.txt", ".txt", true, "notes"},
    };
    for (const auto &c : cases) {
        // RemoveSuffix changes its argument in place and returns only whether a suffix went, so
        // each row needs its own string and both results are checked.
        std::string text = c.text;
        EXPECT_EQ(RemoveSuffix(text, c.suffix), c.removed) << "'" << c.text << "'";
        EXPECT_EQ(text, c.result);
    }

    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" a "));
}

// In "aa" with "a" turned into "aa", scanning the inserted text again would find new matches
// without end. Matches are taken from the left and do not overlap: "aaa" with "aa" to "b" gives
// "ba", not "ab".
TEST_F(TextHelpers, ReplaceAllNeverRescansWhatItInserted)
{
    const struct {
        const char *text;
        const char *oldPart;
        const char *newPart;
        const char *result;
    } cases[] = {
        {"a.b.c", ".", ",", "a,b,c"}, {"aa", "a", "aa", "aaaa"}, {"aaa", "aa", "b", "ba"},
        {"Aa", "a", "b", "Ab"},       {"abc", "x", "y", "abc"},  {"a--b", "--", "", "ab"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.oldPart, c.newPart), c.result)
            << "'" << c.text << "' '" << c.oldPart << "' '" << c.newPart << "'";
}

using RandomHelpers = CoreTest;

// With 20 letters and 2000 draws each letter should come about 100 times, so a missing one points
// to a wrong index range rather than to bad luck.
TEST_F(RandomHelpers, RandomTextUsesTheWholeAlphabetAndNothingElse)
{
    EXPECT_EQ(RandomText(0), "");
    const std::string text = RandomText(2000);
    ASSERT_EQ(text.size(), 2000u);
    const std::set<char> letters(text.begin(), text.end());
    EXPECT_EQ(letters, std::set<char>(RandomTextAlphabet.begin(), RandomTextAlphabet.end()));
    // Together with the comparison above this also shows that the alphabet has 20 different
    // characters.
    EXPECT_EQ(letters.size(), 20u);
}

// 20000 draws over 101 values give about 198 hits for each value, so every one should turn up, 0
// and 100 included.
TEST_F(RandomHelpers, RandomIntIncludesBothEnds)
{
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int value = RandomInt(0, 100);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 100);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 101u);
    EXPECT_EQ(RandomInt(5, 5), 5);
}

// The bounds may come in either order: (1, 0) draws from 0 up to 0.9999. The larger bound is never
// reached, so the highest value lies one ten-thousandth below it.
TEST_F(RandomHelpers, RandomRealHasFourDecimalsAndExcludesTheUpperBound)
{
    const struct {
        double a, b, low, high;
    } cases[] = {{1, 0, 0, 0.9999}, {100, 0, 0, 99.9999}, {-1, 1, -1, 0.9999}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        // The two extremes start at the opposite ends, so the draws alone have to pull them apart.
        double smallest = c.high;
        double largest = c.low;
        for (int i = 0; i < 20000; ++i) {
            const double value = RandomReal(c.a, c.b);
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
            // A value with four decimals becomes a whole number here. The tolerance is needed
            // because most such decimals have no exact double.
            const double scaled = value * 10000.0;
            ASSERT_NEAR(scaled, std::round(scaled), 1e-6) << value;
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
        // Spread over the range, not stuck near one end.
        EXPECT_LT(smallest, c.low + (c.high - c.low) * 0.01);
        EXPECT_GT(largest, c.high - (c.high - c.low) * 0.01);
    }
    // With equal bounds nothing lies below the upper one, and the bound itself is returned.
    EXPECT_EQ(RandomReal(2.5, 2.5), 2.5);
}

TEST_F(RandomHelpers, RandomValueTextsAreShortCellTextsInTheirKindsRange)
{
    const struct {
        TRandomKind kind;
        double below;
        bool integral;
    } cases[] = {{TRandomKind::Integral, 101, true},
                 {TRandomKind::Real, 100, false},
                 {TRandomKind::Real01, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::set<std::string> distinct;
        for (int i = 0; i < 2000; ++i) {
            // The whole text is a number with "." as the mark (the shortest
            // text, so a small value may come as "6e-04").
            const std::string text = RandomValueText(c.kind);
            // from_chars skips no blanks and takes neither a plus sign nor a comma, so reading up
            // to the end of the text also pins down its form.
            double value = -1;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            ASSERT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
            ASSERT_GE(value, 0) << text;
            ASSERT_LT(value, c.below) << text;
            const double scaled = value * 10000.0;
            ASSERT_NEAR(scaled, std::round(scaled), 1e-6) << text;
            // Seven characters are enough for the longest plain form, such as "99.9999".
            ASSERT_LE(text.size(), 7u) << text;
            if (c.integral) {
                ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
            }
            // The integral kind has only 101 possible texts, so 2000 draws can be asked for no
            // more than about 90 different ones; the real kinds have at least 10000 values and
            // must give over 1000.
            distinct.insert(text);
        }
        // Each call draws anew.
        EXPECT_GT(distinct.size(), c.integral ? 90u : 1000u);
    }
}

using GeometryHelpers = CoreTest;

// The angle is that of p1 seen from p2. Since y grows downwards on the screen, (0, 10) seen from
// the origin lies at 90 degrees. Two equal points give 0.
TEST_F(GeometryHelpers, DirectionAngleTurnsClockwiseOnTheScreen)
{
    const struct {
        TIntPoint p1, p2;
        double degrees;
    } cases[] = {
        {{10, 0}, {0, 0}, 0},    {{0, 10}, {0, 0}, 90},
        {{-10, 0}, {0, 0}, 180}, {{0, -10}, {0, 0}, 270},
        {{15, 15}, {5, 5}, 45},  {{5, 5}, {15, 15}, 225},
        {{7, 3}, {7, 3}, 0},     {{10, -1}, {0, 0}, 354.2894068625003},
    };
    for (const auto &c : cases) {
        const double angle = DirectionAngle(c.p1, c.p2);
        EXPECT_NEAR(angle, c.degrees, 1e-9)
            << c.p1.x << "," << c.p1.y << " from " << c.p2.x << "," << c.p2.y;
        // The result stays in [0, 360): a point slightly above the axis, such as (10, -1), gives
        // 354.29 and not -5.71.
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 360.0);
    }
}

using ColourHelpers = CoreTest;

TEST_F(ColourHelpers, ColoursAreStoredRedInTheLowByte)
{
    // Worked out: 230 + 230 * 256 + 230 * 65536 = 15132390.
    EXPECT_EQ(ColorSelectedGray, 15132390u);
    EXPECT_EQ(ColorLightRed, 245u + 71u * 256u + 106u * 65536u);

    // The colour drop-downs offer these, in this order; settings store the numbers.
    const struct {
        const char *name;
        int r, g, b;
    } table[] = {
        {"Dark red", 185, 0, 0},    {"Light pink", 255, 164, 209},    {"Light green", 3, 192, 60},
        {"Orange", 255, 128, 64},   {"Green", 99, 167, 54},           {"Light red", 245, 71, 106},
        {"Blue", 91, 115, 196},     {"Yellow", 249, 251, 155},        {"Gray", 148, 148, 148},
        {"Fuchsia", 207, 118, 189}, {"Lighter green", 170, 231, 152}, {"Light blue", 126, 221, 226},
        {"Sand", 181, 176, 130},    {"Dark yellow", 244, 202, 53},    {"Light gray", 209, 209, 209},
        {"Violet", 74, 61, 245},    {"Selected gray", 230, 230, 230},
    };
    // This has to stop the test on a mismatch, because the loop runs over ColorNames and would
    // read past the end of the table.
    ASSERT_EQ(ColorNames.size(), std::size(table));
    for (std::size_t i = 0; i < ColorNames.size(); ++i) {
        EXPECT_STREQ(ColorNames[i].name, table[i].name) << i;
        EXPECT_EQ(ColorNames[i].color,
                  static_cast<TColor>(table[i].r + table[i].g * 256 + table[i].b * 65536))
            << table[i].name;
    }
}
