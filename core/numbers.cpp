/*
 * Converts numbers between text, doubles and exact fractions, and implements the list of number
 * items that holds reals or fractions according to its mode. Values enter the list through
 * TRealFraction::VariantToItem, which tries one text reader after another; RealToStr,
 * RealToFullStr and ItemToStr turn values back into text. In fraction mode Calculate takes both
 * operands apart with ItemToRational, works on whole numbers, and lets RationalToItem reduce the
 * answer and choose its stored form. Which fields of an item count depends on the list's mode, so
 * SetMode converts the items before it changes the mode. The length limit for number texts is kept
 * per thread.
 */
#include "numbers.h"

#include "messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Whether a number text (digits, an optional ".", an optional exponent)
// is at least 1 in magnitude, judged from its digits alone.
bool MagnitudeAboveOne(const std::string &clean)
{
    // With no 'e' in the text, substr(0, npos) takes all of it as the mantissa and the exponent
    // stays 0.
    const std::size_t e = clean.find('e');
    const std::string mantissa = clean.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        // std::from_chars reads a leading minus but not a leading plus, so the plus has to be
        // stepped over by hand.
        const char *first = clean.data() + e + 1;
        if (*first == '+')
            ++first;
        if (std::from_chars(first, clean.data() + clean.size(), exponent).ec != std::errc())
            return clean[e + 1] != '-'; // an exponent beyond 64 bits
    }
    const std::size_t point = mantissa.find('.');
    const std::string integer = mantissa.substr(0, point);
    const std::size_t firstDigit = integer.find_first_not_of('0');
    // For "00123" the first significant digit stands at index 2 of 5, which gives 5 - 2 - 1 = 2,
    // as in 1.23E2. For "0.00123" two zeros follow the mark, which gives -2 - 1 = -3.
    long long position; // power of ten of the first significant digit
    if (firstDigit != std::string::npos) {
        position = static_cast<long long>(integer.size() - firstDigit) - 1;
    } else {
        const std::string fraction = point == std::string::npos ? "" : mantissa.substr(point + 1);
        const std::size_t nonZero = fraction.find_first_not_of('0');
        // Only zeros in the mantissa: the value is 0 whatever the exponent says.
        if (nonZero == std::string::npos)
            return false;
        position = -static_cast<long long>(nonZero) - 1;
    }
    // The first significant digit ends up at this power of ten, so the number is at least 1
    // exactly when the sum is not negative: "0.001e400" gives -3 + 400 = 397.
    return position + exponent >= 0;
}

// The largest real as the display writes it (RealToStr, fifteen digits).
constexpr long double LargestShownReal = 1.79769313486232E308L;

// One attempt of the runtime's text-to-real conversion with "." as the
// decimal mark: blanks, a sign, digits with at most one decimal mark, an
// optional exponent, blanks. No thousands separators, no INF or NAN.
bool ConvertReal(std::string_view text, double &value)
{
    // Writes value only on success, at the very end, so callers can try a second spelling after a
    // false return without losing what value held.
    if (text.size() > NumberTextLimit())
        return false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    // Collects the number without sign and blanks, because the sign is applied last and
    // MagnitudeAboveOne expects unsigned text.
    std::string clean;
    clean.reserve(n);
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        clean += text[i++];
        ++digits;
    }
    bool point = false;
    if (i < n && text[i] == '.') {
        point = true;
        clean += text[i++];
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            clean += text[i++];
            ++digits;
        }
    }
    // The digits on either side of the mark may be missing, but there must be
    // a number: a text that ends right after its sign is none.
    if (digits == 0 && !point)
        return false;
    // The exponent is kept apart until its digits are checked: "5e" and "5e+" are refused here,
    // before std::from_chars could read just the "5" and stop.
    std::string exponent;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        exponent += 'e';
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exponent += text[i++];
        std::size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            exponent += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    while (i < n && text[i] == ' ')
        ++i;
    // Something is left over after the trailing blanks, for example a second decimal mark or a
    // letter, so the text as a whole is not a number.
    if (i != n)
        return false;

    double result = 0.0;
    // A decimal mark with no digits passes the check above and reads as 0; std::from_chars would
    // refuse it, so it is not called then.
    if (digits > 0) {
        clean += exponent;
        const auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), result,
                                               std::chars_format::general);
        if (end != clean.data() + clean.size())
            return false;
        // The error code is the same for a value too large and one too close to 0, and result
        // gives no answer, so the digits have to tell: "1e-400" becomes 0, "1e400" is refused.
        if (ec == std::errc::result_out_of_range) {
            // Underflow reads as zero; overflow is no number. Which of the two
            // it is shows in the position of the first significant digit.
            if (MagnitudeAboveOne(clean)) {
                // The largest real, shown with fifteen significant digits,
                // rounds above the range; every text the program writes
                // reads back, so up to that text it is the largest real.
                long double wide = 0.0L;
                // Reads the same text again in the wider type, so that a number slightly above the
                // range of double can be compared with the largest text the display writes.
                const auto [wideEnd, wideEc] = std::from_chars(
                    clean.data(), clean.data() + clean.size(), wide, std::chars_format::general);
                if (wideEc != std::errc() || wideEnd != clean.data() + clean.size() ||
                    wide > LargestShownReal)
                    return false;
                result = std::numeric_limits<double>::max();
            } else {
                result = 0.0;
            }
        } else if (ec != std::errc()) {
            return false;
        }
        if (!std::isfinite(result))
            return false;
    }
    value = negative ? -result : result;
    return true;
}

// Swaps the decimal mark for a second attempt: "12,5" becomes "12.5". When the text has a point,
// the points become commas instead and commas already there stay, so a mixed text such as
// "1.234,5" does not turn into a number.
std::string OtherDecimalMark(std::string_view text)
{
    std::string rewritten(text);
    if (rewritten.find('.') != std::string::npos) {
        for (char &c : rewritten)
            if (c == '.')
                c = ',';
    } else {
        for (char &c : rewritten)
            if (c == ',')
                c = '.';
    }
    return rewritten;
}

// Clears the fraction part as well, since an old numerator and denominator left in a reused item
// would add to the new value. RealValue is left alone; a caller that needs it sets it itself.
void SetWhole(TRealFractionItem &item, BigInt whole)
{
    item.IsNull = false;
    item.Whole = std::move(whole);
    item.Numerator = BigInt();
    item.Denominator = BigInt();
}

// The item of a fraction text read as its sign, whole part (0 for none),
// numerator and denominator. The sign belongs to the whole value. A whole
// part of 0 cannot carry it ("-0 1/2"), so then it goes onto the numerator
// as for "-1/2".
void SetFractionParts(TRealFractionItem &item, bool negative, BigInt whole, BigInt numerator,
                      BigInt denominator)
{
    item.IsNull = false;
    item.RealValue = 0.0;
    if (!whole.isZero()) {
        // The numerator stays positive beside a negative whole part: "-1 6/7" is stored as -1, 6
        // and 7, and ItemToRational later subtracts the 6 to get -13/7. Nothing is reduced here,
        // so "6/4" keeps its 6 and 4.
        item.Whole = negative ? -whole : std::move(whole);
        item.Numerator = std::move(numerator);
    } else {
        item.Whole = BigInt();
        item.Numerator = negative ? -numerator : std::move(numerator);
    }
    item.Denominator = std::move(denominator);
}

// Ranges of the fraction table: [from, below) gives numerator/denominator.
struct FractionRow {
    long double below;
    int numerator;
    int denominator;
};

constexpr FractionRow FractionTable[] = {
    {0.1L, 0, 0},  {0.145L, 1, 8},  {0.182L, 1, 6}, {0.225L, 1, 5},  {0.29L, 1, 4},
    {0.35L, 1, 3}, {0.3875L, 3, 8}, {0.45L, 2, 5},  {0.55L, 1, 2},   {0.6175L, 3, 5},
    {0.64L, 5, 8}, {0.7L, 2, 3},    {0.775L, 3, 4}, {0.8375L, 4, 5}, {0.91L, 7, 8},
};

} // namespace

namespace {
// One limit per thread, so raising it while one thread reads long written texts does not change
// what another thread accepts.
thread_local std::size_t numberTextLimit = MaxNumberTextLength;
} // namespace

std::size_t NumberTextLimit()
{
    return numberTextLimit;
}

// Raises the limit for the lifetime of the object and remembers the one it found. Objects may be
// nested, but must end in reverse order and on the thread that made them, because the destructor
// puts back its own remembered value.
TWrittenNumberTexts::TWrittenNumberTexts() : m_previous(numberTextLimit)
{
    numberTextLimit = MaxWrittenNumberTextLength;
}

TWrittenNumberTexts::~TWrittenNumberTexts()
{
    numberTextLimit = m_previous;
}

// Checks the form only: digits, and signs whose first occurrence is at the front. Blanks at both
// ends are ignored. It converts nothing, so the callers here still test the result of
// BigInt::fromDecimal.
bool IsIntegerStr(std::string_view text)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    for (char c : t) {
        if (c != '+' && c != '-' && (c < '0' || c > '9'))
            return false;
    }
    const std::size_t plus = t.find('+');
    const std::size_t minus = t.find('-');
    return (plus == std::string::npos || plus == 0) && (minus == std::string::npos || minus == 0);
}

bool IsFloatStr(std::string_view text)
{
    double value;
    return TryStrToFloatEx(text, value);
}

// Changes text only when the spelling with the other mark is the one that converts: "2,5" becomes
// "2.5". A text that already reads, or that reads in neither form, stays as it was.
bool CheckFloatStr(std::string &text)
{
    double value;
    if (ConvertReal(text, value))
        return true;
    std::string rewritten = OtherDecimalMark(text);
    if (ConvertReal(rewritten, value)) {
        text = std::move(rewritten);
        return true;
    }
    return false;
}

bool TryStrToFloatEx(std::string_view text, double &value)
{
    // ConvertReal tests the length too, but testing it first spares OtherDecimalMark a copy of an
    // overlong text.
    if (text.size() > NumberTextLimit())
        return false;
    return ConvertReal(text, value) || ConvertReal(OtherDecimalMark(text), value);
}

// The throwing form of TryStrToFloatEx. The message quotes the second spelling that was tried,
// with its decimal mark swapped.
double StrToFloatEx(std::string_view text)
{
    double value = 0.0;
    if (!TryStrToFloatEx(text, value))
        throw std::invalid_argument("'" + OtherDecimalMark(text) +
                                    "' is not a valid floating point value");
    return value;
}

// Reads a decimal text exactly, without going through a double: the digits become one whole number
// and the mark and exponent one power of ten. "12.50" gives 1250 with power -2, so 1250/100,
// reduced to 25/2. Both "." and "," serve as the mark. num and den are written only after the text
// has passed the checks.
bool DecimalToRational(std::string_view text, BigInt &num, BigInt &den)
{
    // Beyond this many digits an exact value is no longer a number a person
    // typed on purpose, and building it would take long.
    constexpr long MaxDigits = 4000;
    if (text.size() > NumberTextLimit())
        return false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string digits;
    long scale = 0; // digits after the mark
    while (i < n && text[i] >= '0' && text[i] <= '9')
        digits += text[i++];
    if (i < n && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            digits += text[i++];
            ++scale;
        }
    }
    // At least one digit is needed, so a lone decimal mark is refused here although ConvertReal
    // reads it as 0.
    if (digits.empty())
        return false;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        std::size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            // Tested before the next digit is added, so exponent stays at 40009 or less and cannot
            // overflow a long, however many digits follow.
            if (exponent > MaxDigits)
                return false;
            exponent = exponent * 10 + (text[i++] - '0');
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return false;
    const long power = exponent - scale; // value = digits * 10^power
    // The power alone may reach 4000 either way, and digits and power together 8000: "1e4000" is
    // accepted, "1e4001" is not. Without this a short text could ask for a huge number.
    if (power > MaxDigits || power < -MaxDigits ||
        static_cast<long>(digits.size()) + std::abs(power) > 2 * MaxDigits)
        return false;
    std::optional<BigInt> value = BigInt::fromDecimal(digits);
    if (!value)
        return false;
    const BigInt ten(10);
    BigInt tens(1);
    // Builds ten to the power |power| one factor at a time; the bound above keeps this loop to
    // 4000 steps.
    for (long k = 0; k < std::abs(power); ++k)
        tens *= ten;
    num = negative ? -*value : *value;
    den = BigInt(1);
    if (power >= 0)
        num *= tens;
    else
        den = tens;
    // For zero the gcd is the denominator itself, so "0.00" comes out as 0/1 rather than 0/100.
    const BigInt divisor = BigInt::gcd(num, den);
    if (!divisor.isZero() && !divisor.isOne()) {
        num = BigInt::tdiv(num, divisor);
        den = BigInt::tdiv(den, divisor);
    }
    if (den.sign() < 0) {
        num = -num;
        den = -den;
    }
    return true;
}

// Reads "5", "7/2" and "1 6/7", with an optional sign in front. An improper fraction is accepted
// and kept as written, with a whole part of 0. The item is marked empty first, so it stays empty
// on the paths that return false.
bool IsProperFractionStr(std::string_view text, TRealFractionItem &item)
{
    item.IsNull = true;
    if (text.size() > NumberTextLimit())
        return false;
    const std::string t = Trim(text);
    if (t.empty())
        return false;

    if (IsIntegerStr(t)) {
        std::optional<BigInt> value = BigInt::fromDecimal(t);
        if (!value) {
            ShowMessage("IsProperFractionStr() - unexpected error.");
            return false;
        }
        // The double is filled in beside the exact value, so the item can serve a list in either
        // mode.
        item.RealValue = value->toDouble();
        SetWhole(item, std::move(*value));
        return true;
    }

    const std::size_t slash = t.find('/');
    if (slash == std::string::npos)
        return false;
    std::string left = Trim(std::string_view(t).substr(0, slash));
    const std::string right = Trim(std::string_view(t).substr(slash + 1));
    bool negative = false;

    // A plus may stand only at the front. It is removed so that the digits can be split and
    // checked without it.
    const std::size_t plus = left.find('+');
    if (plus != std::string::npos) {
        if (plus > 0)
            return false;
        left.erase(0, 1);
        if (left.find('+') != std::string::npos)
            return false;
    }
    // The search covers the whole text and not just the left side, so a minus that stands only on
    // the denominator, as in "7/-2", is refused. A second minus there is possible only after one
    // at the front, as in "-7/-2".
    const std::size_t minus = t.find('-');
    if (minus != std::string::npos) {
        if (minus > 0)
            return false;
        left.erase(0, 1);
        negative = true;
        if (left.find('-') != std::string::npos)
            return false;
    }

    std::string wholeText;
    std::string numeratorText;
    // The first blank ends the whole part and the rest is trimmed, so several blanks may separate
    // the two numbers: "1   6/7" gives 1 and 6.
    const std::size_t blank = left.find(' ');
    if (blank == std::string::npos) {
        numeratorText = left;
    } else {
        wholeText = left.substr(0, blank);
        numeratorText = Trim(std::string_view(left).substr(blank + 1));
    }

    if (!wholeText.empty() && !IsIntegerStr(wholeText))
        return false;
    if (!IsIntegerStr(numeratorText) || !IsIntegerStr(right))
        return false;
    std::optional<BigInt> whole;
    if (!wholeText.empty()) {
        whole = BigInt::fromDecimal(wholeText);
        if (!whole)
            return false;
    }
    std::optional<BigInt> numerator = BigInt::fromDecimal(numeratorText);
    std::optional<BigInt> denominator = BigInt::fromDecimal(right);
    if (!numerator || !denominator)
        return false;

    // A negative denominator: without a whole part the two signs cancel
    // ('-7/-2' is 7/2); after a whole part the text means nothing and is
    // refused. Either way no item carries its sign on the denominator, so
    // every text shown reads back.
    if (denominator->sign() < 0) {
        // A whole part written as 0 does not count as one, so "-0 3/-2" passes and becomes 3/2,
        // while "-1 3/-2" is refused.
        if (whole && !whole->isZero())
            return false;
        negative = !negative;
        *denominator = -*denominator;
    }

    SetFractionParts(item, negative, whole ? std::move(*whole) : BigInt(), std::move(*numerator),
                     std::move(*denominator));
    return true;
}

BigInt Gcd(const BigInt &a, const BigInt &b)
{
    return BigInt::gcd(a, b);
}

// Rounds to a nearby simple fraction from FractionTable, so the result is usually not the exact
// value. -2.3 splits into 2 and about 0.3, which falls in the row for 1/3, and is stored as -2, 1
// and 3. An infinite or NaN value also returns true; the empty item is the sign of it. RealValue
// is not touched.
bool RealToFraction(double value, TRealFractionItem &item)
{
    if (!std::isfinite(value)) {
        // No fraction holds an infinite or undefined real: the cell is empty.
        item.IsNull = true;
        return true;
    }
    item.IsNull = false;
    double integral = 0.0;
    const double f = std::modf(std::fabs(value), &integral);
    const bool negative = value < 0.0;
    BigInt whole = BigInt::fromTruncatedDouble(integral);

    int numerator = 0;
    int denominator = 0;
    // Stays true when no row matches, which means a fraction part of 0.91 or more: 2.95 then
    // becomes 3 and -0.95 becomes -1.
    bool roundUp = true;
    for (const FractionRow &row : FractionTable) {
        if (static_cast<long double>(f) < row.below) {
            numerator = row.numerator;
            denominator = row.denominator;
            roundUp = false;
            break;
        }
    }
    if (roundUp)
        whole += BigInt(1);

    if (numerator == 0) {
        item.Whole = negative ? -whole : whole;
        item.Numerator = BigInt();
        item.Denominator = BigInt();
    } else if (whole.isZero()) {
        // Between -1 and 0 the whole part cannot carry the sign.
        item.Whole = BigInt();
        item.Numerator = BigInt(negative ? -numerator : numerator);
        item.Denominator = BigInt(denominator);
    } else {
        item.Whole = negative ? -whole : whole;
        item.Numerator = BigInt(numerator);
        item.Denominator = BigInt(denominator);
    }
    return true;
}

// Writes the display form by rounding twice, first to fifteen significant digits and then to
// DecimalNumberCount decimals. With two decimals 2.34567 has one digit before the mark, so three
// digits are kept; the fourth is a 5 and the text is "2.35".
std::string RealToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Loaded once, so a change made by another thread meanwhile cannot give one text two different
    // counts.
    const int decimals = DecimalNumberCount.load(std::memory_order_relaxed);

    // Fifteen significant digits first, as the display has always rounded.
    char buffer[64];
    // Precision 14 means one digit before the point and fourteen after it, so digits below holds
    // fifteen characters and the exponent says where the mark belongs.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = sci.front() == '-';
    const std::string_view body = negative ? sci.substr(1) : sci;
    const std::size_t e = body.find('e');
    std::string digits;
    digits += body[0];
    digits += body.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(body.data() + e + 1 + (body[e + 1] == '+' ? 1 : 0), body.data() + body.size(),
                    exponent);

    if (value == 0.0)
        exponent = 0;
    int intDigits = exponent + 1; // digits before the decimal mark
    // More than fifteen digits before the mark would need digits the rounding above no longer has,
    // so the exponent form is used and the decimal count is ignored: 1.5E15 has sixteen and is
    // written "1.5E15".
    if (intDigits > 15) {
        std::string mantissa = digits.substr(0, 1);
        std::string rest = digits.substr(1);
        while (!rest.empty() && rest.back() == '0')
            rest.pop_back();
        if (!rest.empty())
            mantissa += "." + rest;
        return (negative ? "-" : "") + mantissa + "E" + std::to_string(exponent);
    }

    // Round the digit string to the shown decimals, half away from zero.
    const int keep = intDigits + decimals;
    // The first digit lies more than one place beyond the last shown decimal, so nothing can round
    // up: 0.0004 with two decimals gives keep = -3 + 2 = -1 and shows "0.00".
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // Carries the rounding through a run of nines: with two decimals 9.996 keeps "999",
            // which turns into "000".
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                // The carry ran out of digits, so a new leading 1 goes in and the mark moves one
                // place: "000" becomes "1000" with two digits before the mark, shown as "10.00".
                // It also covers keep = 0: 0.006 with two decimals keeps no digit, rounds up and
                // shows "0.01".
                digits.insert(digits.begin(), '1');
                ++intDigits;
            }
        }
    }
    // Lay the digits out around the decimal mark.
    std::string integerPart;
    std::string fractionPart;
    for (int pos = 0; pos < intDigits; ++pos)
        integerPart +=
            pos < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(pos)] : '0';
    for (int k = 0; k < decimals; ++k) {
        // A negative position is a zero between the mark and the first digit: 0.05 has intDigits
        // -1, so its first decimal is 0 and its second is digits[0], the 5.
        const int pos = intDigits + k;
        fractionPart += pos >= 0 && pos < static_cast<int>(digits.size())
                            ? digits[static_cast<std::size_t>(pos)]
                            : '0';
    }
    if (integerPart.empty())
        integerPart.assign(1, '0');
    const bool allZero = integerPart.find_first_not_of('0') == std::string::npos &&
                         fractionPart.find_first_not_of('0') == std::string::npos;
    // Never a negative zero such as "-0.0000".
    return (negative && !allZero ? "-" : "") + integerPart + "." + fractionPart;
}

// Writes all the digits needed to get the same double back, whatever DecimalNumberCount says, and
// uses the exponent form under the same fifteen-digit rule as RealToStr. Both zeros give "0",
// without a sign.
std::string RealToFullStr(double value)
{
    if (!std::isfinite(value))
        return RealToStr(value);
    if (value == 0.0)
        return "0";
    // The shortest digits that read back as the value, with their exponent.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = sci.front() == '-';
    const std::string_view body = negative ? sci.substr(1) : sci;
    const std::size_t e = body.find('e');
    std::string digits(1, body[0]);
    // A single digit has no point after it, as in "1e+20", so there is nothing to skip and nothing
    // more to copy.
    if (e > 1)
        digits += body.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(body.data() + e + 1 + (body[e + 1] == '+' ? 1 : 0), body.data() + body.size(),
                    exponent);

    std::string text;
    if (negative)
        text.push_back('-');
    const int intDigits = exponent + 1;
    if (intDigits > 15) {
        text.push_back(digits[0]);
        if (digits.size() > 1) {
            text.push_back('.');
            text.append(digits, 1);
        }
        text.push_back('E');
        text.append(std::to_string(exponent));
    } else if (intDigits <= 0) {
        text.append("0.");
        // For 0.00125 the digits are "125" and the exponent is -3, so intDigits is -2 and two
        // zeros go in after "0.".
        text.append(static_cast<std::size_t>(-intDigits), '0');
        text.append(digits);
    } else {
        const std::size_t whole = static_cast<std::size_t>(intDigits);
        // Digits that end before the mark are filled up with zeros: 1200 has digits "12" and four
        // places, so two zeros follow. 12.5 has digits "125" and two places, so the 5 goes behind
        // the mark.
        text.append(digits, 0, whole);
        if (digits.size() < whole) {
            text.append(whole - digits.size(), '0');
        } else if (digits.size() > whole) {
            text.push_back('.');
            text.append(digits, whole);
        }
    }
    return text;
}

// Numbers go through RealToStr and so come out rounded for display; use RealToFullStr where the
// text must read back as the same value.
std::string VariantToStr(const Variant &value)
{
    if (value.isNull())
        return NullText;
    if (value.isNumber())
        return RealToStr(*value.toReal());
    return value.text();
}

// Gives the item's exact value over a denominator that is not negative, but does not reduce it: 1
// 2/4 comes out as 6/4. RealValue is ignored, so this suits only items in fraction form. An empty
// item counts as 0/1.
void ItemToRational(const TRealFractionItem &item, BigInt &num, BigInt &den)
{
    if (item.IsNull) {
        num = BigInt();
        den = BigInt(1);
        return;
    }
    if (!item.HasFractionPart()) {
        num = item.Whole;
        den = BigInt(1);
        return;
    }
    // Works on copies, so that a sign on the denominator can be moved to the numerator without
    // changing the item.
    BigInt n = item.Numerator;
    BigInt d = item.Denominator;
    if (d.sign() < 0) {
        n = -n;
        d = -d;
    }
    // The sign of a negative whole part is the sign of the whole value.
    num = item.Whole * d;
    // With -1 and 6/7 num is -7 at this point, and subtracting 6 gives -13. Adding would give
    // -1/7.
    if (item.Whole.sign() < 0)
        num -= n;
    else
        num += n;
    den = std::move(d);
}

// Reduces num/den and stores it in the form used for results of arithmetic: 26/14 becomes 1 6/7.
// den must not be 0, since num is divided by it; its sign may be either.
void RationalToItem(BigInt num, BigInt den, TRealFractionItem &item)
{
    item.IsNull = false;
    if (den.sign() < 0) {
        num = -num;
        den = -den;
    }
    if (num.isZero()) {
        item.Whole = BigInt();
        item.Numerator = BigInt();
        item.Denominator = BigInt();
        return;
    }
    const BigInt g = BigInt::gcd(num, den);
    if (!g.isOne()) {
        num = BigInt::tdiv(num, g);
        den = BigInt::tdiv(den, g);
    }
    // A negative value stays one improper fraction with no whole part, so -13/7 keeps -13 and 7,
    // and a negative whole number such as -2 is stored as -2/1.
    if (num.sign() < 0) {
        item.Whole = BigInt();
        item.Numerator = std::move(num);
        item.Denominator = std::move(den);
        return;
    }
    item.Whole = BigInt::tdiv(num, den);
    BigInt rest = BigInt::tmod(num, den);
    if (rest.isZero()) {
        item.Numerator = BigInt();
        item.Denominator = BigInt();
    } else {
        item.Numerator = std::move(rest);
        item.Denominator = std::move(den);
    }
}

// Stores a value in the form the list's mode asks for. A value that cannot be read as a real
// leaves the item empty, which is how failure shows, as nothing is returned. In fraction mode an
// integer stays exact, while a real goes through the table: 0.3 becomes 1/3.
void NumberToItem(const Variant &value, const TRealFraction &list, TRealFractionItem &item)
{
    if (value.isNull()) {
        item.IsNull = true;
        return;
    }
    const std::optional<double> x = value.toReal();
    if (!x) {
        item.IsNull = true;
        return;
    }
    item.IsNull = false;
    if (list.Mode() == cmReal)
        item.RealValue = *x;
    else if (value.isInteger())
        SetWhole(item, BigInt(static_cast<long long>(value.integer())));
    else
        RealToFraction(*x, item);
}

// An empty item gives 0, so test IsNull first where the difference matters. In fraction mode the
// result can be infinite when the fraction is beyond the range of double; SetMode checks for that.
double ItemToReal(const TRealFractionItem &item, const TRealFraction &list)
{
    if (item.IsNull)
        return 0.0;
    if (list.Mode() == cmReal)
        return item.RealValue;
    BigInt num, den;
    ItemToRational(item, num, den);
    return RationalToDouble(num, den);
}

std::string ItemToStr(const TRealFractionItem &item, const TRealFraction &list)
{
    return ItemToStr(item, list, TFractionTerms::Any);
}

// Works on a copy, so showing an item does not change how it is stored. With 6/4, ToProper gives 1
// 2/4 and Reduce then 1 1/2. Other terms than Any skip the gcd, which is right only if the caller
// knows the fraction is in lowest terms. An empty item gives an empty text.
std::string ItemToStr(const TRealFractionItem &item, const TRealFraction &list,
                      TFractionTerms terms)
{
    if (item.IsNull)
        return std::string();
    if (list.Mode() == cmReal)
        return RealToStr(item.RealValue);
    TRealFractionItem shown = item;
    // The proper part of n/d keeps gcd(n, d): a fraction in lowest terms
    // stays so.
    list.ToProper(shown);
    if (terms == TFractionTerms::Any)
        list.Reduce(shown);
    std::string text;
    if (!shown.Whole.isZero())
        text = shown.Whole.toString();
    if (!shown.Numerator.isZero()) {
        if (!text.empty())
            text += ' ';
        text += shown.Numerator.toString();
        text += '/';
        text += shown.Denominator.toString();
    }
    // Neither a whole part nor a numerator was written, so the value is 0.
    if (text.empty())
        text.assign(1, '0');
    return text;
}

// Converts the items in place. Going to fractions rounds by FractionTable, so switching there and
// back can change a value: 1/7 becomes 0.142857..., which is below 0.145 and returns as 1/8. Empty
// items are skipped and stay empty.
void TRealFraction::SetMode(TCalcMode mode)
{
    if (mode == m_mode)
        return;
    for (TRealFractionItem &item : m_items) {
        if (item.IsNull)
            continue;
        if (mode == cmReal) {
            item.RealValue = ItemToReal(item, *this);
            // No cell holds an infinite real: a fraction beyond the range
            // of reals leaves its cell empty (TMatrix::TrySetMode refuses
            // the switch instead).
            if (!std::isfinite(item.RealValue))
                item.IsNull = true;
        } else
            RealToFraction(item.RealValue, item);
    }
    // Set only after the loop, because ItemToReal asks this list for its mode: with the new mode
    // already in place it would return the old RealValue instead of computing the fraction.
    m_mode = mode;
}

int TRealFraction::AddItem(const TRealFractionItem &item)
{
    m_items.push_back(item);
    return Count() - 1;
}

// Converts into a local item first, so a refused value returns -1 and leaves the list as it was.
int TRealFraction::AddVariant(const Variant &value)
{
    TRealFractionItem item;
    if (!VariantToItem(value, item))
        return -1;
    m_items.push_back(std::move(item));
    return Count() - 1;
}

// The pointer leads into the list itself and must not be kept across calls that add or delete
// items.
const TRealFractionItem *TRealFraction::GetItem(int index) const
{
    return IsValidIndex(index) ? &At(index) : nullptr;
}

// Copies the item as it is, with no conversion, so it must already be in the form this list's mode
// uses.
bool TRealFraction::SetItem(int index, const TRealFractionItem &item)
{
    if (!IsValidIndex(index))
        return false;
    At(index) = item;
    return true;
}

// Converts straight into the stored cell, so a refused value still overwrites what was there. A
// caller that has to keep the old value must copy it first. A wrong index changes nothing.
bool TRealFraction::SetVariant(int index, const Variant &value)
{
    if (!IsValidIndex(index))
        return false;
    return VariantToItem(value, At(index));
}

// Returns true for a valid index even when the value could not be read as a number; the cell is
// then empty.
bool TRealFraction::SetNumber(int index, const Variant &value)
{
    if (!IsValidIndex(index))
        return false;
    NumberToItem(value, *this, At(index));
    return true;
}

// An empty cell gives the number 0 here, not a null value; GetItem shows the difference through
// IsNull.
Variant TRealFraction::GetValue(int index) const
{
    if (!IsValidIndex(index))
        return Variant();
    return Variant(ItemToReal(At(index), *this));
}

std::string TRealFraction::GetText(int index) const
{
    if (!IsValidIndex(index))
        return std::string();
    return ItemToStr(At(index), *this);
}

bool TRealFraction::Delete(int index)
{
    if (!IsValidIndex(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

// Does no checking, unlike Delete: index and count must not be negative and index + count must not
// exceed Count().
void TRealFraction::DeleteRange(int index, int count)
{
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}

void TRealFraction::ToImproper(TRealFractionItem &item) const
{
    if (item.IsNull || item.Whole.isZero())
        return;
    if (!item.HasFractionPart()) {
        item.Numerator = item.Whole;
        item.Denominator = BigInt(1);
        return;
    }
    BigInt num, den;
    ItemToRational(item, num, den);
    item.Numerator = std::move(num);
    item.Denominator = std::move(den);
}

// Moves whole units from the numerator into the whole part: 13/7 becomes 1 6/7. Beside a negative
// whole part the units are subtracted, so -1 9/7 becomes -2 2/7, the same -16/7 as before.
void TRealFraction::ToProper(TRealFractionItem &item) const
{
    if (item.IsNull || item.Numerator.isZero() || item.Denominator.isZero())
        return;
    const BigInt q = BigInt::tdiv(item.Numerator, item.Denominator);
    // Covers fractions that are already proper and negative ones: -13/7 gives q = -1 and is left
    // as it is, which is why it is shown as "-13/7".
    if (q < BigInt(1))
        return;
    if (item.Whole.sign() < 0)
        item.Whole -= q;
    else
        item.Whole += q;
    item.Numerator = BigInt::tmod(item.Numerator, item.Denominator);
    // With no remainder the denominator is cleared too, so 6/3 ends as a plain whole 2.
    if (item.Numerator.isZero())
        item.Denominator = BigInt();
}

// Divides out the common factor of the fraction part only; the whole part is not touched, and 9/6
// becomes 3/2, not 1 1/2. Does nothing in real mode, where these fields carry no value.
void TRealFraction::Reduce(TRealFractionItem &item) const
{
    if (m_mode != cmFraction || item.IsNull || item.Numerator.isZero() || item.Denominator.isZero())
        return;
    const BigInt g = BigInt::gcd(item.Numerator, item.Denominator);
    if (g.isOne())
        return;
    item.Numerator = BigInt::tdiv(item.Numerator, g);
    item.Denominator = BigInt::tdiv(item.Denominator, g);
}

// Both operands and the result are read by this list's mode, so items of a list in the other mode
// must be converted first. An empty operand or an unknown operation makes the result empty.
void TRealFraction::Calculate(int operation, const TRealFractionItem &left,
                              const TRealFractionItem &right, TRealFractionItem &result) const
{
    // The result may be one of the operands: read them before writing.
    if (left.IsNull || right.IsNull) {
        result.IsNull = true;
        return;
    }
    if (m_mode == cmReal) {
        const double l = left.RealValue;
        const double r = right.RealValue;
        switch (operation) {
        case opAdd:
            result.RealValue = l + r;
            break;
        case opSubtract:
            result.RealValue = l - r;
            break;
        case opMultiply:
            result.RealValue = l * r;
            break;
        case opDivide:
            if (r == 0.0) {
                // Nothing divides by zero: the result stays empty.
                result.IsNull = true;
                return;
            }
            result.RealValue = l / r;
            break;
        default:
            result.IsNull = true;
            return;
        }
        result.IsNull = false;
        return;
    }

    // Exact: an operand's fraction part with a zero denominator counts as
    // none, in every operation (its value has none either).
    BigInt p, q, r, s;
    // The operands are copied into p/q and r/s here, so writing the result cannot disturb them
    // even if it is one of them.
    ItemToRational(left, p, q);
    ItemToRational(right, r, s);
    switch (operation) {
    case opAdd:
    case opSubtract:
        // Equal denominators need no multiplication, which keeps the numbers small: 1/7 + 3/7 is
        // 4/7 at once. Otherwise 1/2 + 1/3 becomes (1 * 3 + 1 * 2) / 6 = 5/6.
        if (q == s) {
            RationalToItem(operation == opAdd ? p + r : p - r, std::move(q), result);
        } else {
            BigInt num = operation == opAdd ? p * s + r * q : p * s - r * q;
            RationalToItem(std::move(num), q * s, result);
        }
        return;
    case opMultiply:
        RationalToItem(p * r, q * s, result);
        return;
    case opDivide:
        if (r.isZero()) {
            // Division by zero gives 0 in fraction mode.
            RationalToItem(BigInt(), BigInt(1), result);
            return;
        }
        // A negative divisor makes the new denominator negative, and RationalToItem moves the
        // sign: 1/2 divided by -3/4 gives 4/-6 and ends as -2/3.
        RationalToItem(p * s, q * r, result);
        return;
    default:
        result.IsNull = true;
        return;
    }
}

namespace {

// The empty text is refused, so a missing numerator or denominator makes ReadPlainFraction return
// false.
bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The texts the program writes for fractions ("3", "-2/1", "1 6/7", "-13/7":
// an optional minus, digits, an optional whole part and one blank, a slash),
// read straight into the item the general reading gives them (IsIntegerStr
// then IsProperFractionStr; no real reads a slash). Project files and pasted
// results hold millions of them. Any other text: false, nothing written.
bool ReadPlainFraction(std::string_view text, TRealFractionItem &item)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view unsigned_ = negative ? text.substr(1) : text;
    const std::size_t slash = unsigned_.find('/');
    if (slash == std::string_view::npos) {
        if (!AllDigits(unsigned_))
            return false;
        // Converts the text with its minus, which unsigned_ has lost.
        std::optional<BigInt> whole = BigInt::fromDecimal(text);
        if (!whole)
            return false;
        SetWhole(item, std::move(*whole));
        return true;
    }
    const std::string_view left = unsigned_.substr(0, slash);
    const std::string_view denominatorText = unsigned_.substr(slash + 1);
    const std::size_t blank = left.find(' ');
    const std::string_view wholeText =
        blank == std::string_view::npos ? std::string_view() : left.substr(0, blank);
    const std::string_view numeratorText =
        blank == std::string_view::npos ? left : left.substr(blank + 1);
    // Stricter than the general reading on purpose of form: a plus sign, a second blank or blanks
    // around the slash fail here and are left to IsProperFractionStr.
    if ((blank != std::string_view::npos && !AllDigits(wholeText)) || !AllDigits(numeratorText) ||
        !AllDigits(denominatorText))
        return false;
    // No whole part counts as 0, and SetFractionParts then puts a minus onto the numerator.
    std::optional<BigInt> whole =
        wholeText.empty() ? std::optional<BigInt>(BigInt()) : BigInt::fromDecimal(wholeText);
    std::optional<BigInt> numerator = BigInt::fromDecimal(numeratorText);
    std::optional<BigInt> denominator = BigInt::fromDecimal(denominatorText);
    if (!whole || !numerator || !denominator)
        return false;
    SetFractionParts(item, negative, std::move(*whole), std::move(*numerator),
                     std::move(*denominator));
    return true;
}

} // namespace

// The order of attempts matters in fraction mode: fractions and whole numbers are read exactly
// first, since the attempt through a double would round a long integer. A decimal text such as
// "0.3" does go through the double and FractionTable and becomes 1/3. Null is a valid value and
// gives an empty item with true.
bool TRealFraction::VariantToItem(const Variant &value, TRealFractionItem &item) const
{
    if (value.isNull()) {
        item.IsNull = true;
        return true;
    }
    if (value.isText()) {
        const std::string &text = value.text();
        if (text.size() > NumberTextLimit()) {
            item.IsNull = true;
            return false;
        }
        if (m_mode == cmFraction && ReadPlainFraction(text, item))
            return true;
        // In fraction mode a whole number is the exact integer it spells,
        // however long, not the double nearest to it.
        if (m_mode == cmFraction && IsIntegerStr(text)) {
            if (std::optional<BigInt> whole = BigInt::fromDecimal(Trim(text))) {
                SetWhole(item, std::move(*whole));
                return true;
            }
        }
        double x = 0.0;
        // The second call gets a number instead of a text, so it goes straight to NumberToItem and
        // does not recurse again.
        if (TryStrToFloatEx(text, x))
            return VariantToItem(Variant(x), item);
        // Reached in fraction mode for spellings the quick reader refuses, such as "+1 / 2", and
        // in real mode to tell a fraction, which gets its own message, from a text that is no
        // number at all.
        if (!IsProperFractionStr(text, item)) {
            item.IsNull = true;
            return false;
        }
        if (m_mode == cmFraction)
            return true;
        ShowMessage("Value added as fraction string, but fraction mode isn`t active.");
        return false;
    }
    NumberToItem(value, *this, item);
    // The item may be a stored cell that is being overwritten, so fraction parts left from an
    // earlier value are cleared.
    if (m_mode == cmReal) {
        item.Whole = BigInt();
        item.Numerator = BigInt();
        item.Denominator = BigInt();
    }
    // The item is empty here when the value could not be read as a real or, in fraction mode, was
    // infinite or NaN; null values have already returned above.
    return !item.IsNull;
}
