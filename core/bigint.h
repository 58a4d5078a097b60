#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// An integer of any size, on FLINT's fmpz: a single machine word while the
// value is small, growing only when it must. Value semantics, like an int.
//
// The FLINT header stays out of this one so that users of the number model
// do not pull the C library into every translation unit; fmpz is a typedef of
// a signed machine word, which is what m_value holds.
class BigInt {
public:
    BigInt() = default;
    BigInt(long long value);
    BigInt(int value) : BigInt(static_cast<long long>(value)) {}
    BigInt(long value) : BigInt(static_cast<long long>(value)) {}
    // Copies and destruction of small values stay inline: they are a plain
    // word (matrix cells are copied a lot, and most hold small values).
    BigInt(const BigInt &other) : m_value(other.m_value)
    {
        if (IsLarge(other.m_value))
            CopyLarge(other);
    }
    BigInt(BigInt &&other) noexcept : m_value(other.m_value) { other.m_value = 0; }
    BigInt &operator=(const BigInt &other)
    {
        if (!IsLarge(m_value) && !IsLarge(other.m_value))
            m_value = other.m_value;
        else if (this != &other)
            AssignLarge(other);
        return *this;
    }
    BigInt &operator=(BigInt &&other) noexcept
    {
        std::swap(m_value, other.m_value);
        return *this;
    }
    ~BigInt()
    {
        if (IsLarge(m_value))
            ClearLarge();
    }

    // Optional sign followed by one or more decimal digits, nothing else.
    static std::optional<BigInt> fromDecimal(std::string_view text);
    // The integer part of a finite real, truncated toward zero.
    static BigInt fromTruncatedDouble(double value);

    std::string toString() const;
    // The double nearest to the value (infinite beyond the double range).
    double toDouble() const;
    std::optional<long long> toInt64() const;

    int sign() const;
    bool isZero() const { return m_value == 0; }
    bool isOne() const { return m_value == 1; }

    BigInt operator-() const;
    friend BigInt operator+(const BigInt &a, const BigInt &b);
    friend BigInt operator-(const BigInt &a, const BigInt &b);
    friend BigInt operator*(const BigInt &a, const BigInt &b);
    BigInt &operator+=(const BigInt &b);
    BigInt &operator-=(const BigInt &b);
    BigInt &operator*=(const BigInt &b);

    friend bool operator==(const BigInt &a, const BigInt &b);
    friend std::strong_ordering operator<=>(const BigInt &a, const BigInt &b);

    // Quotient truncated toward zero, and the remainder with the dividend's sign.
    static BigInt tdiv(const BigInt &a, const BigInt &b);
    static BigInt tmod(const BigInt &a, const BigInt &b);
    // Quotient rounded toward minus infinity.
    static BigInt fdiv(const BigInt &a, const BigInt &b);
    static BigInt gcd(const BigInt &a, const BigInt &b);
    static BigInt abs(const BigInt &a);

    // Raw access for code that calls FLINT directly (cast to fmpz *).
    long *raw() { return &m_value; }
    const long *raw() const { return &m_value; }

private:
    // FLINT keeps a small value in the word itself and marks a pointer to a
    // large one by the two top bits 01 (its COEFF_IS_MPZ test).
    static bool IsLarge(long value) { return (value >> (8 * sizeof(long) - 2)) == 1; }
    void CopyLarge(const BigInt &other);
    void AssignLarge(const BigInt &other);
    void ClearLarge();

    long m_value = 0; // an fmpz
};

// The double nearest to num / den (den non-zero), rounding half to even.
double RationalToDouble(const BigInt &num, const BigInt &den);
