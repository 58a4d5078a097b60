// The number model: number texts, the fraction parser, the fraction table,
// the display texts, the arithmetic of both modes and the mode switch.

#include "core_test_support.h"

#include "core/numbers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exact equality of the values of two fraction-mode items.
bool SameValue(const TRealFractionItem &a, const TRealFractionItem &b)
{
    // Multiplying crosswise needs no reduced form: 6/4 and 3/2 agree because 6 * 2 = 4 * 3. No
    // double is involved, so numbers of any size compare exactly.
    BigInt an, ad, bn, bd;
    ItemToRational(a, an, ad);
    ItemToRational(b, bn, bd);
    return an * bd == bn * ad;
}

} // namespace

using NumberTexts = CoreTest;

// Blanks around the text are ignored, those inside are not. A sign behind a digit is refused, so
// "5-" and "1+1" fail while "--5" passes.
TEST_F(NumberTexts, IntegerTextsAreSignAndDigitsWithTheSignOnlyInFront)
{
    // '-', '+' and '--5' pass on purpose: the callers convert and report.
    const struct {
        const char *text;
        bool integer;
    } cases[] = {
        {"-5", true},   {"+5", true},   {" 12 ", true}, {"-", true},    {"+", true},
        {"--5", true},  {"5-", false},  {"1+1", false}, {"", false},    {"   ", false},
        {"1.0", false}, {"1 2", false}, {"a", false},   {"1e3", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsIntegerStr(c.text), c.integer) << "'" << c.text << "'";
}

// Comma and point mean the same, but only one mark may occur, so a comma can never separate
// thousands. Exponents are allowed if digits stand on both sides of the letter; names such as INF
// and hexadecimal forms are not.
TEST_F(NumberTexts, RealTextsAcceptEitherDecimalMark)
{
    const struct {
        const char *text;
        bool number;
        double value;
    } cases[] = {
        {"2.5", true, 2.5},
        {"2,5", true, 2.5},
        {" -1.25 ", true, -1.25},
        {"+.5", true, 0.5},
        {"5.", true, 5.0},
        {".", true, 0.0}, // both sides of the mark may be empty
        {"1.5e3", true, 1500.0},
        {"1,5E-2", true, 0.015},
        {"7", true, 7.0},
        {"1,000.5", false, 0}, // rewritten to '1,000,5'
        {"1.2.3", false, 0},
        {"1 000", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"1e", false, 0},
        {"e5", false, 0},
        {"INF", false, 0},
        {"NAN", false, 0},
        {"0x10", false, 0},
        {"1/2", false, 0},
        // Beyond the range of a double: no number, never a silent 0.
        {"1e400", false, 0},
        {"-1.8e308", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(IsFloatStr(c.text), c.number);
        if (c.number) {
            EXPECT_DOUBLE_EQ(StrToFloatEx(c.text), c.value);
        } else {
            // For the refused texts the value column plays no part. IsFloatStr and StrToFloatEx
            // must agree on every row: what the first refuses makes the second throw.
            EXPECT_THROW(StrToFloatEx(c.text), std::invalid_argument);
        }
    }
}

// CheckFloatStr works on the caller's string. On success a comma has become a point; a refused
// text comes back exactly as it was passed.
TEST_F(NumberTexts, CheckFloatStrHandsBackTheRewrittenText)
{
    std::string comma = "2,5";
    EXPECT_TRUE(CheckFloatStr(comma));
    EXPECT_EQ(comma, "2.5");

    std::string point = "2.5";
    EXPECT_TRUE(CheckFloatStr(point));
    EXPECT_EQ(point, "2.5");

    std::string bad = "1,000.5";
    EXPECT_FALSE(CheckFloatStr(bad));
    EXPECT_EQ(bad, "1,000.5");
}

TEST_F(NumberTexts, OverlongTextsAreNoNumber)
{
    // The first text has exactly the permitted length, the second one character more.
    const std::string atLimit = "1" + std::string(MaxNumberTextLength - 1, '0');
    const std::string overLimit = atLimit + "0";

    TRealFraction fractions = FractionList();
    // AddVariant returns the position of the new item, or -1 when nothing was added. The accepted
    // text must come back with all its digits.
    EXPECT_EQ(fractions.AddVariant(Variant(atLimit)), 0);
    EXPECT_EQ(fractions.GetText(0), atLimit);
    EXPECT_EQ(fractions.AddVariant(Variant(overLimit)), -1);
    // Blanks count towards the limit although they are trimmed later. Max - 3 blanks plus the
    // three characters of "1/2" reach it exactly; one blank more is refused, even though the
    // number itself is short.
    EXPECT_EQ(fractions.AddVariant(Variant(std::string(MaxNumberTextLength - 3, ' ') + "1/2")), 1);
    EXPECT_EQ(fractions.AddVariant(Variant(std::string(MaxNumberTextLength - 2, ' ') + "1/2")), -1);
    EXPECT_EQ(fractions.Count(), 2);

    TRealFractionItem item;
    // The parsers apply the same limit on their own, so it also holds for callers that do not go
    // through a list. Refusal is silent.
    EXPECT_FALSE(IsProperFractionStr(overLimit, item));
    EXPECT_TRUE(item.IsNull);
    EXPECT_FALSE(IsFloatStr(overLimit));
    ExpectNoMessage();
}

using FractionParser = CoreTest;

// Whole numbers read and write the same on both sides of the size where the
// number library takes over from machine integers.
TEST(WholeNumbers, DecimalTextsReadAndWriteBackAtEverySize)
{
    // The texts sit close to powers of two where a machine integer could overflow:
    // 4611686018427387903 is 2^62 - 1, and 9223372036854775807 is 2^63 - 1, the largest signed
    // 64-bit number. Leading zeros, a plus sign and the sign of a zero are not written back.
    const struct {
        const char *text;
        const char *written;
    } cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"+7", "7"},
        {"000123", "123"},
        {"-999999999999999999", "-999999999999999999"},
        {"1000000000000000000", "1000000000000000000"},
        {"4611686018427387903", "4611686018427387903"},
        {"-4611686018427387904", "-4611686018427387904"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775808", "9223372036854775808"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<BigInt> value = BigInt::fromDecimal(c.text);
        // Without this stop the next line would read from an empty optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), c.written);
        // The written form must lead back to an equal number, whichever way the number is held
        // inside.
        EXPECT_EQ(BigInt::fromDecimal(c.written), value);
    }
    // fromDecimal is stricter than the cell parsers: it trims nothing, so "1 " is refused, and a
    // sign needs digits behind it.
    for (const char *text : {"", "-", "1x", "--1", "1 "})
        EXPECT_FALSE(BigInt::fromDecimal(text).has_value()) << text;
}

// The fields are whole part, numerator and denominator. A whole number has 0 for the last two. The
// sign sits on the whole part if there is one other than 0, otherwise on the numerator: "-1 1/2"
// gives -1, 1, 2 but "-0 1/2" gives 0, -1, 2. A denominator of 0 is accepted here and dealt with
// by the later steps.
TEST_F(FractionParser, AcceptedTextsAndTheirFields)
{
    const struct {
        const char *text;
        const char *fields;
    } cases[] = {
        {"1 1/2", "1, 1, 2"},
        {" 1  1/2 ", "1, 1, 2"},
        {"+1 1/2", "1, 1, 2"},
        {"3/2", "0, 3, 2"},
        {"6/4", "0, 6, 4"}, // not reduced, whole part not moved out
        {"-1/2", "0, -1, 2"},
        {"-6/4", "0, -6, 4"},
        {"- 1/2", "0, -1, 2"},
        {"1/+2", "0, 1, 2"},
        {"1/0", "0, 1, 0"},
        {"-1 1/2", "-1, 1, 2"}, // the sign belongs to the whole value
        {"-0 1/2", "0, -1, 2"},
        {"7", "7, 0, 0"},
        {"-7", "-7, 0, 0"},
        {"99999999999999999999", "99999999999999999999, 0, 0"},
        {"-123456789012345678901234567890 1/99999999999999999999",
         "-123456789012345678901234567890, 1, 99999999999999999999"},
    };
    for (const auto &c : cases) {
        TRealFractionItem item;
        EXPECT_TRUE(IsProperFractionStr(c.text, item)) << "'" << c.text << "'";
        EXPECT_EQ(Fields(item), c.fields) << "'" << c.text << "'";
    }
    ExpectNoMessage();
}

// Only one sign may stand in front, and a mixed number takes none before its numerator. Decimal
// texts such as "1.5" are not fractions and have to be handled by the caller.
TEST_F(FractionParser, RejectedTextsLeaveTheItemEmpty)
{
    const char *cases[] = {"1/-2",    "+-1/2", "-+1/2", "--1/2", "1 +1/2", "1/2/3",
                           "1 2 3/4", "a/b",   "1/",    "/2",    "-/2",    "1.5",
                           "1.5/2",   "",      "   ",   "5-",    "1/2 3"};
    for (const char *text : cases) {
        // The item starts as 1 1/2, so the check for an empty item shows that the parser clears
        // old values on failure.
        TRealFractionItem item = Fraction("1", "1", "2");
        EXPECT_FALSE(IsProperFractionStr(text, item)) << "'" << text << "'";
        EXPECT_TRUE(item.IsNull) << "'" << text << "'";
    }
    ExpectNoMessage();
}

// These texts pass IsIntegerStr but hold no convertible number, so the parser gets as far as the
// conversion and fails there. That is why they raise a message while other bad texts are refused
// silently.
TEST_F(FractionParser, SignsWithoutDigitsShowTheUnexpectedError)
{
    for (const char *text : {"-", "+", "--5"}) {
        TRealFractionItem item;
        EXPECT_FALSE(IsProperFractionStr(text, item)) << "'" << text << "'";
        EXPECT_TRUE(item.IsNull);
        ExpectMessage("IsProperFractionStr() - unexpected error.");
    }
}

using FractionTable = CoreTest;

TEST_F(FractionTable, RealsMapOntoSimpleFractions)
{
    const struct {
        double value;
        const char *fields;
    } cases[] = {
        {0.0, "0, 0, 0"},
        {5.0, "5, 0, 0"},
        {2.5, "2, 1, 2"},
        {0.3, "0, 1, 3"},
        {0.05, "0, 0, 0"},
        {3.95, "4, 0, 0"},
        {1.0 / 7.0, "0, 1, 8"},
        // At the bounds the double decides: above the bound or below it.
        {0.1, "0, 1, 8"},
        {0.225, "0, 1, 4"},
        {0.145, "0, 1, 8"},
        {0.182, "0, 1, 6"},
        {0.29, "0, 1, 4"},
        {0.35, "0, 1, 3"},
        {0.7, "0, 2, 3"},
        {2.145, "2, 1, 6"},
        // The sign belongs to the whole value; between -1 and 0 the numerator carries it.
        {-1.5, "-1, 1, 2"},
        {-2.7, "-2, 3, 4"},
        {-0.5, "0, -1, 2"},
        {-0.3, "0, -1, 3"},
        {-0.95, "-1, 0, 0"},
        {-3.0, "-3, 0, 0"},
        // The integer part is exact however large the real.
        {1e20, "100000000000000000000, 0, 0"},
        {-1e20, "-100000000000000000000, 0, 0"},
        {123456789012.5, "123456789012, 1, 2"},
    };
    for (const auto &c : cases) {
        TRealFractionItem item;
        // Compare 0.145 with 2.145: one gives 1/8, the other 1/6. What remains of 2.145 without
        // its whole part is not the same double as 0.145 and falls on the other side of the bound.
        EXPECT_TRUE(RealToFraction(c.value, item));
        EXPECT_EQ(Fields(item), c.fields) << c.value;
    }
}

TEST_F(FractionTable, NegativeRealsKeepTheirSignAndRoughlyTheirValue)
{
    const TRealFraction list = FractionList();
    // Counting whole hundredths from -10.00 to 10.00 keeps rounding errors from adding up, as
    // repeated steps of 0.01 would.
    for (int hundredths = -1000; hundredths <= 1000; ++hundredths) {
        const double x = hundredths / 100.0;
        TRealFractionItem item;
        RealToFraction(x, item);
        const double value = ItemToReal(item, list);
        SCOPED_TRACE(testing::Message() << x << " -> " << Fields(item));
        EXPECT_LT(std::fabs(value - x), 0.1);
        // Values closer to 0 may turn into 0, as 0.05 does, and then have no sign left to compare.
        if (std::fabs(x) >= 0.1) {
            EXPECT_EQ(std::signbit(value), std::signbit(x));
        }

        // What the cell shows reads back to the same value.
        TRealFractionItem reread;
        // The text goes back through the same conversion that a cell uses, and the comparison is
        // exact, not within a tolerance.
        ASSERT_TRUE(list.VariantToItem(Variant(ItemToStr(item, list)), reread));
        EXPECT_TRUE(SameValue(item, reread));
    }
}

using FractionDisplay = CoreTest;

// Showing reduces the fraction and moves whole units out of positive values: 6/4 reads "1 1/2",
// while -6/4 reads "-3/2". An item that has a negative whole part stays mixed: -1 with 3/2 is -(1
// + 3/2), shown as "-2 1/2". An empty item shows no text but still has the real value 0.0.
TEST_F(FractionDisplay, TextAndRealValueOfAnItem)
{
    const TRealFraction list = FractionList();
    const struct {
        TRealFractionItem item;
        const char *text;
        double real;
    } cases[] = {
        {Fraction("0", "6", "4"), "1 1/2", 1.5},
        {Fraction("0", "-6", "4"), "-3/2", -1.5},
        {Fraction("3"), "3", 3.0},
        {Fraction("0", "-2", "1"), "-2/1", -2.0},
        {Fraction("0", "1", "0"), "1/0", 0.0}, // n/0 is no fraction part
        {Fraction("2", "1", "0"), "2 1/0", 2.0},
        {Fraction("0"), "0", 0.0},
        {Fraction("5", "4", "2"), "7", 7.0},
        {Fraction("-1", "1", "2"), "-1 1/2", -1.5},
        {Fraction("-1", "3", "2"), "-2 1/2", -2.5},
        {Fraction("-2", "2", "4"), "-2 1/2", -2.5},
        {Fraction("100000000000000000000", "1", "3"), "100000000000000000000 1/3", 1e20},
        {TRealFractionItem{}, "", 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Fields(c.item));
        // The fields are compared again after both calls because reducing for display must not
        // reach the stored item; "6/4" stays 6, 4.
        const TRealFractionItem before = c.item;
        EXPECT_EQ(ItemToStr(c.item, list), c.text);
        EXPECT_EQ(ItemToReal(c.item, list), c.real);
        EXPECT_EQ(Fields(c.item), Fields(before)); // showing changes nothing
    }
}

TEST_F(FractionDisplay, RealValueIsTheNearestDouble)
{
    const TRealFraction list = FractionList();
    // Exact quotients of integers below 2^53: IEEE division is the reference.
    const long long pairs[][2] = {{1, 3}, {2, 3}, {-1, 7}, {1, 10}, {22, 7}, {-123456789, 1000}};
    // Every number here is exact as a double, so a single division rounds only once and gives the
    // nearest double.
    for (const auto &p : pairs) {
        const TRealFractionItem item = Fraction("0", std::to_string(p[0]), std::to_string(p[1]));
        EXPECT_EQ(ItemToReal(item, list), static_cast<double>(p[0]) / static_cast<double>(p[1]))
            << p[0] << "/" << p[1];
    }
    // Integers beyond 2^53 round half to even.
    EXPECT_EQ(ItemToReal(Fraction("9007199254740993"), list), 9007199254740992.0);
    EXPECT_EQ(ItemToReal(Fraction("9007199254740995"), list), 9007199254740996.0);
    EXPECT_EQ(ItemToReal(Fraction("-9007199254740995"), list), -9007199254740996.0);
}

TEST_F(FractionDisplay, RealValueIsTheNearestDoubleAlsoBelowTheNormalRange)
{
    // (5.5 - 2^-60) times the smallest subnormal: the nearest double is 5
    // times it. Rounding first to 53 bits (to 5.5) and then to the subnormal
    // grid would give 6.
    BigInt twoTo60(1);
    for (int i = 0; i < 60; ++i)
        twoTo60 *= BigInt(2);
    BigInt denominator(1);
    for (int i = 0; i < 1074 + 61; ++i)
        denominator *= BigInt(2);
    // The numerator and denominator are set directly, as they are built by repeated doubling and
    // not from texts.
    TRealFractionItem item = Fraction("0");
    // The denominator is 2^1135, that is 2^61 * 2^1074. So the value is (11 * 2^60 - 2) / 2^61 =
    // 5.5 - 2^-60 units of 2^-1074, just under the middle between 5 and 6.
    item.Numerator = BigInt(11) * twoTo60 - BigInt(2);
    item.Denominator = denominator;
    // ldexp(1.0, -1074) is the smallest positive double, and five times it is exact.
    EXPECT_EQ(ItemToReal(item, FractionList()), 5 * std::ldexp(1.0, -1074));
}

TEST_F(FractionDisplay, EveryShownTextReadsBackToTheSameValue)
{
    // A cell is committed again from its shown text; a text the parser refuses
    // or reads differently would lose the cell.
    const TRealFraction list = FractionList();
    // The list mixes forms that change when shown, such as "-6/4" to "-3/2", with unusual ones: a
    // zero denominator, signs on both parts and a number of 20 digits.
    const char *texts[] = {"1 1/2", "-1 1/2", "-1 3/2", "6/4",   "-6/4",  "- 1/2", "-0 1/2",
                           "1/+2",  "1/0",    "2 1/0",  "-1/-2", "-7/-2", "-5/-2", Big20.c_str()};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        TRealFractionItem item;
        // This stops the test because the remaining checks mean nothing without a parsed item.
        ASSERT_TRUE(list.VariantToItem(Variant(text), item));
        const std::string shown = ItemToStr(item, list);
        TRealFractionItem reread;
        EXPECT_TRUE(list.VariantToItem(Variant(shown), reread)) << "shown as '" << shown << "'";
        EXPECT_TRUE(SameValue(item, reread)) << "shown as '" << shown << "'";
        // Showing the text again must not alter it, or a cell would change its text with each
        // commit.
        EXPECT_EQ(ItemToStr(reread, list), shown);
    }
}

// ToImproper puts everything into the numerator: 1 1/2 gives 1 * 2 + 1 = 3 over 2. ToProper goes
// the other way for positive values: 1 with 5/2 gives 3 1/2, and 4/2 becomes 2 with an empty
// fraction part. A fraction over 0 is left alone by ToProper and Reduce, which avoids a division
// by zero.
TEST_F(FractionDisplay, ImproperAndProperForms)
{
    const TRealFraction list = FractionList();
    const struct {
        const char *form;
        TRealFractionItem item;
        const char *fields;
    } cases[] = {
        {"improper", Fraction("3"), "3, 3, 1"},
        {"improper", Fraction("1", "1", "2"), "1, 3, 2"}, // Whole is left, ignored afterwards
        {"improper", Fraction("-1", "1", "2"), "-1, -3, 2"},
        {"improper", Fraction("0", "1", "2"), "0, 1, 2"},
        {"proper", Fraction("0", "7", "2"), "3, 1, 2"},
        {"proper", Fraction("0", "4", "2"), "2, 0, 0"},
        {"proper", Fraction("1", "5", "2"), "3, 1, 2"},
        {"proper", Fraction("0", "-7", "2"), "0, -7, 2"}, // negative values stay improper
        {"proper", Fraction("0", "5", "0"), "0, 5, 0"},
        {"reduce", Fraction("0", "6", "4"), "0, 3, 2"},
        {"reduce", Fraction("0", "-6", "4"), "0, -3, 2"},
        {"reduce", Fraction("0", "5", "0"), "0, 5, 0"},
    };
    // The loop takes copies on purpose: the three methods change the item they are given.
    for (auto c : cases) {
        const std::string form = c.form;
        if (form == "improper")
            list.ToImproper(c.item);
        else if (form == "proper")
            list.ToProper(c.item);
        else
            list.Reduce(c.item);
        EXPECT_EQ(Fields(c.item), c.fields) << form;
    }

    // A list is in real mode unless told otherwise, so this one leaves 6/4 as it is.
    TRealFractionItem inRealMode = Fraction("0", "6", "4");
    TRealFraction().Reduce(inRealMode);
    EXPECT_EQ(Fields(inRealMode), "0, 6, 4"); // reducing is a fraction-mode step

    // The divisor is positive even with a negative operand. Dividing both terms by it therefore
    // leaves the sign where it was.
    EXPECT_EQ(Gcd(BigInt(12), BigInt(-18)), BigInt(6));
}

using RealDisplay = CoreTest;

// The value is first taken to 15 significant digits and then rounded to the shown decimals, half
// away from zero. That is why 1.005, stored slightly below, still gives "1.01". With 9 decimals
// 123456789.123456789 keeps 15 digits, 123456789.123457, and is filled up with zeros. Currency
// counts ten-thousandths: 125000 is 12.5. Texts pass unchanged.
TEST_F(RealDisplay, VariantTexts)
{
    const struct {
        int decimals;
        Variant value;
        const char *text;
    } cases[] = {
        {4, 2.5, "2.5000"},
        {4, 7, "7.0000"},
        {4, 1.0 / 3.0, "0.3333"},
        {4, -2.0 / 3.0, "-0.6667"},
        {4, 0.00005, "0.0001"}, // half away from zero
        {4, 9.99995, "10.0000"},
        {4, -0.00001, "0.0000"}, // never a negative zero
        {4, -0.0, "0.0000"},
        {4, 1e-20, "0.0000"},
        {4, 123456789012345.67, "123456789012346.0000"}, // 15 significant digits
        {4, Currency{125000}, "12.5000"},
        {2, 2.675, "2.68"}, // 2.67499999999999982 has 15 digits 2.67500000000000
        {2, 1.005, "1.01"},
        {2, 0.125, "0.13"},
        {2, -0.125, "-0.13"},
        {1, -0.04, "0.0"},
        {9, 123456789.123456789, "123456789.123457000"},
        {9, 0.1 + 0.2, "0.300000000"},
        {4, Variant(), "<null>"},
        {4, "abc", "abc"},
    };
    for (const auto &c : cases) {
        // VariantToStr has no parameter for the decimals; it reads this shared setting, which must
        // be set before each call.
        DecimalNumberCount = c.decimals;
        EXPECT_EQ(VariantToStr(c.value), c.text) << c.text;
    }
}

// These numbers have at most 15 significant digits, so their text loses nothing and must give
// exactly the same double, not just a close one.
TEST_F(RealDisplay, HugeRealsReadBackFromTheirText)
{
    for (double value : {1e20, -1.5e20, 1.23456789e200}) {
        const std::string text = VariantToStr(value);
        ASSERT_TRUE(IsFloatStr(text)) << text;
        EXPECT_EQ(StrToFloatEx(text), value) << text;
    }
}

// The largest double is about 1.7976931348623157e308; rounded to 15 digits it reads
// 1.79769313486232E308, which is larger than any double. That value alone is read as the maximum,
// however it is written: 179769313486232E294 is the same number. With one more digit, or the last
// one raised, the text is refused.
TEST_F(RealDisplay, TheLargestRealAsShownReadsAsTheLargestReal)
{
    // Fifteen digits round the largest real above the range; its text still
    // reads back, anything beyond it stays no number.
    constexpr double Max = std::numeric_limits<double>::max();
    const struct {
        const char *text;
        bool number;
        double value;
    } cases[] = {
        {"1.79769313486232E308", true, Max}, {"-1.79769313486232e+308", true, -Max},
        {"1,79769313486232E308", true, Max}, {"179769313486232E294", true, Max},
        {"1.797693134862321E308", false, 0}, {"1.79769313486233E308", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0.0;
        // TryStrToFloatEx reports a bad text through its result, where StrToFloatEx throws.
        ASSERT_EQ(TryStrToFloatEx(c.text, value), c.number);
        if (c.number) {
            EXPECT_EQ(value, c.value);
        }
    }
    // This ties the special case to its source: it is the very text that the display gives for the
    // maximum.
    EXPECT_EQ(VariantToStr(Max), "1.79769313486232E308");
}

// Where the display stops at 15 digits, this form uses as many as needed: 0.1 + 0.2 takes 17,
// while 3.14159 takes 6. Exponents start at 1E15, and negative zero loses its sign.
TEST_F(RealDisplay, FullTextIsTheShortestThatReadsBackAsTheSameReal)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {3.14159, "3.14159"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {7, "7"},
        {1e14, "100000000000000"},
        {123456789012345.67, "123456789012345.67"},
        {1e15, "1E15"}, // 16 integer digits: the form the display uses too
        {-1.5e20, "-1.5E20"},
        {1.7976931348623157e308, "1.7976931348623157E308"},
        {1e-7, "0.0000001"},
        {-0.00012, "-0.00012"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (int decimals : {1, 9}) {
        DecimalNumberCount = decimals; // the shown decimals play no part
        for (const auto &c : cases)
            EXPECT_EQ(RealToFullStr(c.value), c.text) << c.text;
    }
    // Every text reads back exactly, down to the smallest reals.
    for (double value : {5e-324, 2.2250738585072014e-308, -1e-300, 6.02214076e23, 0.1, 2.675}) {
        const std::string text = RealToFullStr(value);
        ASSERT_TRUE(IsFloatStr(text)) << text;
        EXPECT_EQ(StrToFloatEx(text), value) << text;
    }
}

using Arithmetic = CoreTest;

// Positive results come out mixed and reduced, negative ones improper with 0 as the whole part,
// and a whole positive number has 0 for numerator and denominator. Thus 6/4 + 0 gives 1, 1, 2, but
// -1 1/2 times 2 gives 0, -3, 1. When dividing by a negative number the sign moves to the
// numerator: 2/3 by -4/9 is -18/12, reduced to -3/2.
TEST_F(Arithmetic, FractionModeIsExactAndLeavesTheArithmeticShapes)
{
    const TRealFraction list = FractionList();
    const struct {
        const char *left;
        int operation;
        const char *right;
        const char *fields;
        const char *text;
    } cases[] = {
        {"1/2", TRealFraction::opAdd, "1/3", "0, 5, 6", "5/6"},
        {"1/2", TRealFraction::opSubtract, "3/4", "0, -1, 4", "-1/4"},
        {"2 1/2", TRealFraction::opMultiply, "-1", "0, -5, 2", "-5/2"},
        {"-5/2", TRealFraction::opMultiply, "-1", "2, 1, 2", "2 1/2"},
        {"6/4", TRealFraction::opAdd, "0", "1, 1, 2", "1 1/2"},
        {"1 1/2", TRealFraction::opSubtract, "1 1/2", "0, 0, 0", "0"},
        // Negative mixed numbers are negative as a whole.
        {"-1 1/2", TRealFraction::opAdd, "2", "0, 1, 2", "1/2"},
        {"-1 1/2", TRealFraction::opMultiply, "2", "0, -3, 1", "-3/1"},
        {"-1 1/2", TRealFraction::opSubtract, "-1/2", "0, -1, 1", "-1/1"},
        {"1", TRealFraction::opSubtract, "-1 1/2", "2, 1, 2", "2 1/2"},
        // No denominator is ever negative.
        {"3", TRealFraction::opDivide, "-2", "0, -3, 2", "-3/2"},
        {"2/3", TRealFraction::opDivide, "-4/9", "0, -3, 2", "-3/2"},
        {"-2/3", TRealFraction::opDivide, "-4/9", "1, 1, 2", "1 1/2"},
        // Division by zero gives 0; a fraction part over 0 counts as none.
        {"1/2", TRealFraction::opDivide, "0", "0, 0, 0", "0"},
        {"2 1/0", TRealFraction::opMultiply, "3", "6, 0, 0", "6"},
        {"2 1/0", TRealFraction::opAdd, "1/2", "2, 1, 2", "2 1/2"},
        {"2", TRealFraction::opDivide, "1/0", "0, 0, 0", "0"},
        // Far beyond 32 and 64 bits, without overflow.
        {"4294967296", TRealFraction::opSubtract, "1/4294967296",
         "4294967295, 4294967295, 4294967296", "4294967295 4294967295/4294967296"},
        {Big20.c_str(), TRealFraction::opMultiply, Big20.c_str(),
         "9999999999999999999800000000000000000001, 0, 0",
         "9999999999999999999800000000000000000001"},
        {"1/99999999999999999999", TRealFraction::opAdd, "1/99999999999999999999",
         "0, 2, 99999999999999999999", "2/99999999999999999999"},
        {"-1/99999999999999999999", TRealFraction::opDivide, "-1/99999999999999999998",
         "0, 99999999999999999998, 99999999999999999999",
         "99999999999999999998/99999999999999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " op" << c.operation << " " << c.right);
        TRealFractionItem left, right, result;
        // The operands are read from texts the way a cell reads them, so the table also covers
        // operands that are not reduced.
        ASSERT_TRUE(list.VariantToItem(Variant(c.left), left));
        ASSERT_TRUE(list.VariantToItem(Variant(c.right), right));
        list.Calculate(c.operation, left, right, result);
        // Fields and text are both checked because different fields can have the same text.
        EXPECT_EQ(Fields(result), c.fields);
        EXPECT_EQ(ItemToStr(result, list), c.text);
    }
}

// The operands and results have exact doubles, so the comparison needs no tolerance.
TEST_F(Arithmetic, RealModeAndEmptyOperands)
{
    const TRealFraction reals;
    const struct {
        double left;
        int operation;
        double right;
        double result;
    } cases[] = {
        {1.5, TRealFraction::opAdd, 2.25, 3.75},
        {1.0, TRealFraction::opSubtract, 0.25, 0.75},
        {1.5, TRealFraction::opMultiply, -2.0, -3.0},
        {1.0, TRealFraction::opDivide, 4.0, 0.25},
    };
    for (const auto &c : cases) {
        TRealFractionItem result;
        reals.Calculate(c.operation, Real(c.left), Real(c.right), result);
        EXPECT_FALSE(result.IsNull);
        EXPECT_EQ(result.RealValue, c.result);
    }

    // Division by exactly 0.0 gives an empty result.
    for (double left : {1.0, -1.0, 0.0}) {
        // The result starts as 9.0 to show that it is really emptied. Even 0.0 / 0.0 gives an
        // empty item and no NaN. Fraction mode differs: there a division by zero gives 0.
        TRealFractionItem result = Real(9.0);
        reals.DivideItems(Real(left), Real(0.0), result);
        EXPECT_TRUE(result.IsNull) << left;
        EXPECT_EQ(ItemToStr(result, reals), "");
    }

    // An empty operand empties the result in every operation and mode.
    const TRealFraction fractions = FractionList();
    for (const TRealFraction *list : {&reals, &fractions}) {
        // Running from opAdd to opDivide relies on the four operation numbers following one
        // another.
        for (int operation = TRealFraction::opAdd; operation <= TRealFraction::opDivide;
             ++operation) {
            TRealFractionItem result = Fraction("1");
            // The second operand is a fraction item even for the real list; the empty one must
            // decide the result before any value matters. Then the two change places, so each side
            // is checked.
            list->Calculate(operation, TRealFractionItem{}, Fraction("1"), result);
            EXPECT_TRUE(result.IsNull) << operation;
            result = Fraction("1");
            list->Calculate(operation, Fraction("1"), TRealFractionItem{}, result);
            EXPECT_TRUE(result.IsNull) << operation;
            EXPECT_EQ(ItemToStr(result, *list), "");
        }
    }
}

using NumberList = CoreTest;

// A decimal text is mapped onto a simple fraction like a real, so "0.3" gives 1/3, while whole
// numbers and fraction texts are kept exactly. Null is a valid value that empties the cell; an
// empty string is an error.
TEST_F(NumberList, CellTextsInFractionMode)
{
    const struct {
        Variant value;
        bool accepted;
        const char *text;
    } cases[] = {
        {"0.3", true, "1/3"},
        {"2.5", true, "2 1/2"},
        {"2,5", true, "2 1/2"},
        {"0.05", true, "0"},
        {"0.97", true, "1"},
        {"-2.7", true, "-2 3/4"},
        {"-0.5", true, "-1/2"},
        {" 7 ", true, "7"},
        {Big20, true, "99999999999999999999"}, // exact, not through a double
        {"3/2", true, "1 1/2"},
        {"-1 1/2", true, "-1 1/2"},
        {5, true, "5"},
        {2.5, true, "2 1/2"},
        {Currency{25000}, true, "2 1/2"},
        {Variant(), true, ""},
        {"abc", false, ""},
        {"", false, ""},
        {"1/-2", false, ""},
    };
    TRealFraction list = FractionList();
    for (const auto &c : cases) {
        // Each row first adds a 9 and then overwrites it. For refused values the empty text proves
        // that the old number is gone and not kept.
        list.AddItem(Fraction("9"));
        EXPECT_EQ(list.SetVariant(list.Count() - 1, c.value), c.accepted) << c.text;
        EXPECT_EQ(list.GetText(list.Count() - 1), c.text);
    }
    ExpectNoMessage();
}

// A cell reads the texts the program writes ("-1 6/7", "-13/7", "-2/1")
// without the general parse; every text must give the very item, field by
// field, that the general parse gives, signs and unreduced terms included.
TEST_F(NumberList, WrittenFractionTextsReadAsTheGeneralParseReadsThem)
{
    // 25 digits do not fit a 64-bit integer, so these rows also take the quick way past machine
    // size.
    const std::string digits25 = "1234567890123456789012345";
    const std::string texts[] = {
        "3", "-3", "0", "-0", "007", "1/2", "-1/2", "2/4", "13/7", "-13/7", "-2/1", "1 6/7",
        "-1 6/7", "0 1/2", "-0 1/2", "1/0", "0/5", "3 4/2", digits25, "-" + digits25,
        digits25 + "/" + digits25 + "7", "-5 1/" + digits25,
        // Left to the general parse: blanks, plus signs, signs inside.
        " 1/2", "1/2 ", "+1/2", "1 /2", "1  1/2", "1/-2", "-7/-2", "--1/2", "1/", "/2"};
    const TRealFraction list = FractionList();
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        TRealFractionItem expected;
        // The general parser serves as the reference: the cell conversion must agree on
        // acceptance, on emptiness and, for accepted texts, on all three fields. Comparing the
        // shown texts would hide a difference such as 2/4 against 1/2.
        const bool parsed = IsProperFractionStr(text, expected);
        TRealFractionItem item;
        const bool read = list.VariantToItem(Variant(text), item);
        EXPECT_EQ(read, parsed);
        EXPECT_EQ(item.IsNull, expected.IsNull);
        if (parsed) {
            EXPECT_EQ(item.Whole, expected.Whole);
            EXPECT_EQ(item.Numerator, expected.Numerator);
            EXPECT_EQ(item.Denominator, expected.Denominator);
        }
    }
}

// The same checks for a real list: the comma is accepted, a lone mark reads as zero, and "1e400"
// empties the cell instead of storing infinity.
TEST_F(NumberList, CellTextsInRealMode)
{
    const struct {
        Variant value;
        bool accepted;
        const char *text;
    } cases[] = {
        {"2,5", true, "2.5000"}, {" -7 ", true, "-7.0000"}, {"1.5e3", true, "1500.0000"},
        {".", true, "0.0000"},   {7, true, "7.0000"},       {Variant(), true, ""},
        {"abc", false, ""},      {"1e400", false, ""},
    };
    TRealFraction list;
    for (const auto &c : cases) {
        list.AddItem(Real(9.0));
        EXPECT_EQ(list.SetVariant(list.Count() - 1, c.value), c.accepted) << c.text;
        EXPECT_EQ(list.GetText(list.Count() - 1), c.text);
    }
    ExpectNoMessage();
}

// This refusal differs from that of other bad texts: a message appears, and the cell becomes 0
// rather than empty.
TEST_F(NumberList, FractionTextInRealModeIsRefusedAndReadsAsZero)
{
    TRealFraction list;
    list.AddItem(Real(9.0));
    EXPECT_FALSE(list.SetVariant(0, "1 1/2"));
    ExpectMessage("Value added as fraction string, but fraction mode isn`t active.");
    EXPECT_EQ(list.GetText(0), "0.0000");

    // When adding, the refused text leaves no item behind, so the zero appears only in a position
    // that already exists.
    EXPECT_EQ(list.AddVariant("1/2"), -1);
    ExpectMessage("Value added as fraction string, but fraction mode isn`t active.");
    EXPECT_EQ(list.Count(), 1);
}

// The message comes from the fraction parser in both modes, so a real list consults that parser
// too for such a text. Nothing is added.
TEST_F(NumberList, SignWithoutDigitsInACellShowsTheUnexpectedError)
{
    for (TCalcMode mode : {cmFraction, cmReal}) {
        TRealFraction list;
        list.SetMode(mode);
        EXPECT_EQ(list.AddVariant("-"), -1) << mode;
        ExpectMessage("IsProperFractionStr() - unexpected error.");
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(NumberList, ModeSwitchConvertsEveryItem)
{
    TRealFraction list;
    // The values cover a part that is changed, one that vanishes, exact ones of both signs and a
    // size beyond 64 bits; a null item follows them.
    for (double value : {0.3, 0.05, 2.5, -1.5, -0.5, 1e20})
        list.AddVariant(value);
    list.AddVariant(Variant());

    list.SetMode(cmFraction);
    EXPECT_EQ(list.Mode(), cmFraction);
    const std::vector<std::string> texts = {
        "1/3", "0", "2 1/2", "-1 1/2", "-1/2", "100000000000000000000", ""};
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetText(i), texts[static_cast<std::size_t>(i)]) << i;

    list.SetMode(cmReal);
    // The reals come from the fractions: 0.3 returns as a third and 0.05 as 0.0, while 2.5, -1.5,
    // -0.5 and 1e20 have exact fractions and survive the round trip.
    const std::vector<double> values = {1.0 / 3.0, 0.0, 2.5, -1.5, -0.5, 1e20};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetValue(i).real(), values[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(list.GetText(1), "0.0000");
    // The null item at position 6 stays empty through both switches and does not become 0.
    EXPECT_TRUE(list.GetItem(6)->IsNull);

    list.SetMode(cmReal); // same mode: nothing converts
    EXPECT_EQ(list.GetValue(0).real(), 1.0 / 3.0);
}

// 10 to the power of 400 is far beyond the largest double. SetMode of the list does not refuse as
// TrySetMode of the matrix does: it switches, empties this one item and still converts its
// neighbour. Whoever needs the value must check before switching.
TEST_F(NumberList, AFractionBeyondTheRealRangeNeverBecomesAnInfiniteReal)
{
    TRealFraction list;
    list.SetMode(cmFraction);
    list.AddVariant(Variant("1" + std::string(400, '0')));
    list.AddVariant(Variant("1/3"));
    list.SetMode(cmReal);
    EXPECT_TRUE(list.GetItem(0)->IsNull);
    EXPECT_EQ(list.GetText(0), "");
    EXPECT_EQ(list.GetValue(1).real(), 1.0 / 3.0);
}

TEST_F(NumberList, PositionsAndInvalidIndices)
{
    // Positions count from 0 here, and both ways of adding return the new position, also for an
    // empty item.
    TRealFraction list = FractionList();
    EXPECT_EQ(list.AddVariant("1 1/2"), 0);
    EXPECT_EQ(list.AddItem(TRealFractionItem{}), 1);
    EXPECT_EQ(list.AddVariant(2.5), 2);

    EXPECT_EQ(list.GetValue(0).real(), 1.5);
    EXPECT_TRUE(list.GetValue(1).isFloat()); // an empty item gives 0.0
    EXPECT_EQ(list.GetValue(1).real(), 0.0);

    // SetNumber converts to the mode of the list, and a null value empties the item and still
    // counts as success.
    EXPECT_TRUE(list.SetNumber(1, 0.3));
    EXPECT_EQ(list.GetText(1), "1/3");
    EXPECT_TRUE(list.SetNumber(1, Variant()));
    EXPECT_TRUE(list.GetItem(1)->IsNull);

    // Deleting closes the gap: the 2 1/2 moves from position 2 to 1.
    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(list.GetText(1), "2 1/2");

    // Two items remain, so -1 and 2 are the nearest positions outside. Every call must fail
    // without a message, unlike the matrix, which reports a bad position, and the count checked
    // below must not change.
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(list.GetItem(bad), nullptr);
        EXPECT_FALSE(list.SetItem(bad, Fraction("1")));
        EXPECT_FALSE(list.SetVariant(bad, "1"));
        EXPECT_FALSE(list.SetNumber(bad, 1));
        EXPECT_TRUE(list.GetValue(bad).isNull());
        EXPECT_EQ(list.GetText(bad), "");
        EXPECT_FALSE(list.Delete(bad));
    }
    EXPECT_EQ(list.Count(), 2);
    // Clearing removes the items but not the mode, so the list can be filled again with fractions.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Mode(), cmFraction);
    ExpectNoMessage();
}

// The same item is used for all calls, so each must replace what the last one left. The list is
// passed only for its mode: 0.3 becomes 1/3 in a fraction list, while a real list stores 2.5 as it
// is and clears the null mark set before.
TEST_F(NumberList, NumberToItemTakesNoTextParsing)
{
    const TRealFraction fractions = FractionList();
    const TRealFraction reals;
    TRealFractionItem item;

    NumberToItem(0.3, fractions, item);
    EXPECT_EQ(Fields(item), "0, 1, 3");
    NumberToItem(-1, fractions, item);
    EXPECT_EQ(Fields(item), "-1, 0, 0");
    NumberToItem(Variant(), fractions, item);
    EXPECT_TRUE(item.IsNull);

    NumberToItem(2.5, reals, item);
    EXPECT_FALSE(item.IsNull);
    EXPECT_EQ(item.RealValue, 2.5);
}
