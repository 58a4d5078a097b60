#pragma once

#include "bigint.h"
#include "generalhelpers.h" // Trim
#include "variant.h"

#include <atomic>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The calculation mode of a number list, a matrix and the whole desktop.
// The numbers are what project files and settings store.
enum TCalcMode : int { cmReal = 0, cmFraction = 1 };

// Decimals shown for reals; the main window copies the user's setting (1 to 9)
// into it. Atomic because a long computation may read it off the UI thread.
inline std::atomic<int> DecimalNumberCount{4};
// What VariantToStr shows for a null value.
inline const std::string NullText = "<null>";

// Cell texts longer than this are refused as no number, so that a pasted
// megabyte of digits cannot stall the program.
inline constexpr std::size_t MaxNumberTextLength = 10000;
// Exact results can be longer than that, as long as the numbers computed.
// Where the program reads back texts it wrote itself (a project file, a
// result) it lifts the limit for the length of a scope, on the current thread
// only: every text it wrote reads back. The text already lies in memory.
inline constexpr std::size_t MaxWrittenNumberTextLength = std::numeric_limits<std::size_t>::max();
std::size_t NumberTextLimit();
class TWrittenNumberTexts {
public:
    TWrittenNumberTexts();
    ~TWrittenNumberTexts();
    TWrittenNumberTexts(const TWrittenNumberTexts &) = delete;
    TWrittenNumberTexts &operator=(const TWrittenNumberTexts &) = delete;

private:
    std::size_t m_previous;
};

// One number: a real in cmReal mode, an exact mixed fraction in cmFraction
// mode. Only the fields of the list's mode count; the others are left alone.
//
// Fractions: a fraction part exists only when Numerator and Denominator are
// both non-zero (0/0 is the normal form of "no fraction part"; n/0 can come
// from text and counts as no fraction part in every value). The sign belongs
// to the whole value: "-1 1/2" is Whole -1 with 1/2 and means minus one and a
// half; a value between -1 and 0 carries its sign on the numerator. Results of
// arithmetic are either Whole plus a reduced proper fraction (value >= 0) or a
// reduced improper fraction with the sign on the numerator and Whole 0.
// Denominators are never negative.
struct TRealFractionItem {
    bool IsNull = true;
    double RealValue = 0.0;
    BigInt Whole;
    BigInt Numerator;
    BigInt Denominator;

    bool HasFractionPart() const { return !Numerator.isZero() && !Denominator.isZero(); }
};

// Text routines shared by grids, dialogs and the number model. "." is the
// decimal mark; "," is accepted as the other one where said. Trim is one of
// the general helpers.
bool IsIntegerStr(std::string_view text);
bool IsFloatStr(std::string_view text);
bool CheckFloatStr(std::string &text);
// Throws std::invalid_argument when the text is no number in either mark.
double StrToFloatEx(std::string_view text);
// The same without the exception.
bool TryStrToFloatEx(std::string_view text, double &value);
bool IsProperFractionStr(std::string_view text, TRealFractionItem &item);
// The exact value of a decimal text as a reduced fraction num/den (den > 0):
// "0.1" is 1/10, "-2,5e-3" is -1/400. The same notation the real parser
// takes ("." or "," as the mark, an exponent); false for anything else and
// for a value whose digits would run past a few thousand.
bool DecimalToRational(std::string_view text, BigInt &num, BigInt &den);
BigInt Gcd(const BigInt &a, const BigInt &b);
bool RealToFraction(double value, TRealFractionItem &item);
std::string VariantToStr(const Variant &value);
// Real-number text as VariantToStr writes a number.
std::string RealToStr(double value);
// The shortest text that reads back as the same real, for texts the program
// keeps rather than shows (project files): plain decimal notation, with the
// exponent form only where RealToStr writes it too (more than 15 integer
// digits). Zero is "0"; a value beyond the range is written as RealToStr does.
std::string RealToFullStr(double value);

class TRealFraction;
void NumberToItem(const Variant &value, const TRealFraction &list, TRealFractionItem &item);
double ItemToReal(const TRealFractionItem &item, const TRealFraction &list);
std::string ItemToStr(const TRealFractionItem &item, const TRealFraction &list);
// Whether the fractions of a list are known to be in lowest terms: every
// result of arithmetic is (see TRealFractionItem); text read as "2/4" is not.
enum class TFractionTerms { Any, Lowest };
// ItemToStr of an item in lowest terms: the same text without the gcd, which
// for long exact results costs as much as computing them did.
std::string ItemToStr(const TRealFractionItem &item, const TRealFraction &list,
                      TFractionTerms terms);

// An ordered list of number items with one calculation mode for all of them.
class TRealFraction {
public:
    enum Operation { opAdd = 0, opSubtract = 1, opMultiply = 2, opDivide = 3 };

    TRealFraction() = default;

    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TCalcMode Mode() const { return m_mode; }
    void SetMode(TCalcMode mode);
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }

    int AddItem(const TRealFractionItem &item);
    int AddVariant(const Variant &value);
    const TRealFractionItem *GetItem(int index) const;
    bool SetItem(int index, const TRealFractionItem &item);
    bool SetVariant(int index, const Variant &value);
    bool SetNumber(int index, const Variant &value);
    Variant GetValue(int index) const;
    std::string GetText(int index) const;
    bool Delete(int index);
    // Removes count items from index on (all valid); used by row deletion.
    void DeleteRange(int index, int count);
    void Reserve(int count) { m_items.reserve(static_cast<std::size_t>(count)); }
    // Replaces every item by count copies of one.
    void Assign(int count, const TRealFractionItem &item)
    {
        m_items.assign(static_cast<std::size_t>(count), item);
    }

    void ToImproper(TRealFractionItem &item) const;
    void ToProper(TRealFractionItem &item) const;
    void Reduce(TRealFractionItem &item) const;

    void Calculate(int operation, const TRealFractionItem &left, const TRealFractionItem &right,
                   TRealFractionItem &result) const;
    void AddItems(const TRealFractionItem &l, const TRealFractionItem &r,
                  TRealFractionItem &res) const
    {
        Calculate(opAdd, l, r, res);
    }
    void SubtractItems(const TRealFractionItem &l, const TRealFractionItem &r,
                       TRealFractionItem &res) const
    {
        Calculate(opSubtract, l, r, res);
    }
    void MultiplyItems(const TRealFractionItem &l, const TRealFractionItem &r,
                       TRealFractionItem &res) const
    {
        Calculate(opMultiply, l, r, res);
    }
    void DivideItems(const TRealFractionItem &l, const TRealFractionItem &r,
                     TRealFractionItem &res) const
    {
        Calculate(opDivide, l, r, res);
    }

    // Converts a variant into an item under this list's mode.
    bool VariantToItem(const Variant &value, TRealFractionItem &item) const;

    // Direct access for the matrix algorithms, which check their indices once.
    TRealFractionItem &At(int index) { return m_items[static_cast<std::size_t>(index)]; }
    const TRealFractionItem &At(int index) const
    {
        return m_items[static_cast<std::size_t>(index)];
    }

private:
    std::vector<TRealFractionItem> m_items;
    TCalcMode m_mode = cmReal;
};

// Exact rational value of a fraction-mode item (sign on the numerator,
// denominator positive, not necessarily reduced). An empty item gives 0/1.
void ItemToRational(const TRealFractionItem &item, BigInt &num, BigInt &den);
// Writes a rational (any signs, den non-zero) into the form arithmetic leaves.
void RationalToItem(BigInt num, BigInt den, TRealFractionItem &item);
