/*
 * Implements big-integer arithmetic by handing the object's single word to FLINT as an fmpz.
 * Results start as zero and FLINT fills them, moving to a large number when the word is too small.
 * Short decimal text goes through machine integers instead. Conversion to double works on exact
 * integers in one quotient routine, so rounding happens once.
 */
#include "bigint.h"

#include <charconv>
#include <cmath>
#include <flint/fmpz.h>
#include <type_traits>

static_assert(std::is_same_v<fmpz, long>, "BigInt stores an fmpz in a long");
// Small values stay within plus or minus 2^62 - 1, so their top two bits are 00 or 11 and the
// header's test for 01 cannot mistake one for a pointer.
static_assert(SMALL_FMPZ_BITCOUNT_MAX == FLINT_BITS - 2, "BigInt's inline test of small values");

namespace {
inline fmpz *F(BigInt &b)
{
    return reinterpret_cast<fmpz *>(b.raw());
}
inline const fmpz *F(const BigInt &b)
{
    return reinterpret_cast<const fmpz *>(b.raw());
}
} // namespace

BigInt::BigInt(long long value)
{
    fmpz_set_si(F(*this), static_cast<slong>(value));
}

void BigInt::CopyLarge(const BigInt &other)
{
    // The inline copy constructor has already copied the other object's word, which refers to its
    // large number. Zeroing it makes fmpz_set allocate a separate one; otherwise both objects
    // would share the number and free it twice.
    m_value = 0;
    fmpz_set(F(*this), F(other));
}

void BigInt::AssignLarge(const BigInt &other)
{
    fmpz_set(F(*this), F(other));
}

void BigInt::ClearLarge()
{
    fmpz_clear(F(*this));
}

std::optional<BigInt> BigInt::fromDecimal(std::string_view text)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    // Up to 18 digits fit a machine integer: read without the number library.
    if (text.size() - pos <= 18) {
        // Eighteen nines are below 2^63, so this cannot overflow. from_chars rejects a plus sign,
        // so the sign is skipped above and applied afterwards.
        long long value = 0;
        std::from_chars(text.data() + pos, text.data() + text.size(), value);
        BigInt result;
        fmpz_set_si(F(result), negative ? -value : value);
        return result;
    }
    // fmpz_set_str needs a terminated string, which a string_view does not promise.
    std::string digits(text.substr(pos));
    BigInt result;
    if (fmpz_set_str(F(result), digits.c_str(), 10) != 0)
        return std::nullopt;
    if (negative)
        fmpz_neg(F(result), F(result));
    return result;
}

BigInt BigInt::fromTruncatedDouble(double value)
{
    BigInt result;
    // Infinities and NaN skip the conversion and give 0.
    if (std::isfinite(value))
        fmpz_set_d(F(result), std::trunc(value));
    return result;
}

std::string BigInt::toString() const
{
    // Most numbers of a matrix are small: written without the number
    // library, which would allocate twice for each.
    if (fmpz_fits_si(F(*this))) {
        // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no
        // terminator, so the string is built up to the end pointer.
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, fmpz_get_si(F(*this))).ptr;
        return std::string(buffer, end);
    }
    char *text = fmpz_get_str(nullptr, 10, F(*this));
    std::string result(text);
    flint_free(text);
    return result;
}

double BigInt::toDouble() const
{
    return RationalToDouble(*this, BigInt(1));
}

std::optional<long long> BigInt::toInt64() const
{
    if (!fmpz_fits_si(F(*this)))
        return std::nullopt;
    return fmpz_get_si(F(*this));
}

int BigInt::sign() const
{
    return fmpz_sgn(F(*this));
}

BigInt BigInt::operator-() const
{
    BigInt r;
    fmpz_neg(F(r), F(*this));
    return r;
}

BigInt operator+(const BigInt &a, const BigInt &b)
{
    BigInt r;
    fmpz_add(F(r), F(a), F(b));
    return r;
}

BigInt operator-(const BigInt &a, const BigInt &b)
{
    BigInt r;
    fmpz_sub(F(r), F(a), F(b));
    return r;
}

BigInt operator*(const BigInt &a, const BigInt &b)
{
    BigInt r;
    fmpz_mul(F(r), F(a), F(b));
    return r;
}

BigInt &BigInt::operator+=(const BigInt &b)
{
    fmpz_add(F(*this), F(*this), F(b));
    return *this;
}

BigInt &BigInt::operator-=(const BigInt &b)
{
    fmpz_sub(F(*this), F(*this), F(b));
    return *this;
}

BigInt &BigInt::operator*=(const BigInt &b)
{
    fmpz_mul(F(*this), F(*this), F(b));
    return *this;
}

bool operator==(const BigInt &a, const BigInt &b)
{
    return fmpz_equal(F(a), F(b));
}

std::strong_ordering operator<=>(const BigInt &a, const BigInt &b)
{
    const int c = fmpz_cmp(F(a), F(b));
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

BigInt BigInt::tdiv(const BigInt &a, const BigInt &b)
{
    BigInt r;
    fmpz_tdiv_q(F(r), F(a), F(b));
    return r;
}

BigInt BigInt::tmod(const BigInt &a, const BigInt &b)
{
    BigInt q, r;
    fmpz_tdiv_qr(F(q), F(r), F(a), F(b));
    return r;
}

BigInt BigInt::fdiv(const BigInt &a, const BigInt &b)
{
    // Differs from tdiv when the signs differ and the division is inexact: -7 by 2 gives -4 here
    // and -3 there.
    BigInt r;
    fmpz_fdiv_q(F(r), F(a), F(b));
    return r;
}

BigInt BigInt::gcd(const BigInt &a, const BigInt &b)
{
    BigInt r;
    fmpz_gcd(F(r), F(a), F(b));
    return r;
}

BigInt BigInt::abs(const BigInt &a)
{
    BigInt r;
    fmpz_abs(F(r), F(a));
    return r;
}

double RationalToDouble(const BigInt &num, const BigInt &den)
{
    if (num.isZero() || den.isZero())
        return 0.0;
    const bool negative = (num.sign() < 0) != (den.sign() < 0);
    const BigInt n = BigInt::abs(num);
    const BigInt d = BigInt::abs(den);

    // Scale so that the integer quotient q = floor(n * 2^k / d) has at least
    // 66 bits; the 53 leading bits are the mantissa, the rest and the
    // remainder decide the rounding.
    const slong k =
        66 - (static_cast<slong>(fmpz_bits(F(n))) - static_cast<slong>(fmpz_bits(F(d))));
    // q gets 66 or 67 bits. For 1/3, k is 66 - (1 - 2) = 67 and q = floor(2^67 / 3) has 66 bits,
    // which leaves 13 bits below the mantissa for rounding.
    BigInt q, r, t;
    if (k >= 0) {
        fmpz_mul_2exp(F(t), F(n), static_cast<ulong>(k));
        fmpz_tdiv_qr(F(q), F(r), F(t), F(d));
    } else {
        fmpz_mul_2exp(F(t), F(d), static_cast<ulong>(-k));
        fmpz_tdiv_qr(F(q), F(r), F(n), F(t));
    }
    // Below the normal range fewer mantissa bits are left: round once, to
    // the subnormal grid, not to 53 bits and then again.
    const slong leading = static_cast<slong>(fmpz_bits(F(q))) - 1 - k;
    slong shift = static_cast<slong>(fmpz_bits(F(q))) - 53;
    // Holds the unit of the last kept bit, 2^(shift - k), at 2^-1074, the smallest subnormal.
    if (leading < -1022)
        shift += -1022 - leading;
    BigInt mantissa, low;
    fmpz_fdiv_q_2exp(F(mantissa), F(q), static_cast<ulong>(shift));
    const bool half = fmpz_tstbit(F(q), static_cast<ulong>(shift - 1));
    fmpz_fdiv_r_2exp(F(low), F(q), static_cast<ulong>(shift - 1));
    const bool below = !low.isZero() || !r.isZero();
    ulong m = fmpz_get_ui(F(mantissa));
    // More than half rounds up; an exact tie goes to the even mantissa. For 2^53 + 1 over 1, half
    // is set, nothing lies below it and m is 2^52, already even, so the result is 2^53.
    if (half && (below || (m & 1u)))
        ++m; // 2^53, or the smallest normal, is still exact
    const double value = std::ldexp(static_cast<double>(m), static_cast<int>(shift - k));
    return negative ? -value : value;
}
