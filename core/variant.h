#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// A fixed-point money value: the amount times 10,000, as the currency type of
// the original number model stores it.
struct Currency {
    std::int64_t scaled = 0;
    double toReal() const { return static_cast<double>(scaled) / 10000.0; }
    bool operator==(const Currency &) const = default;
};

// The dynamically typed value in which cell contents, statistics and list
// entries travel: null, integer, floating-point, currency or text.
class Variant {
public:
    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(int value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(long value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(long long value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(double value) : m_value(value) {}
    Variant(Currency value) : m_value(value) {}
    Variant(std::string value) : m_value(std::move(value)) {}
    Variant(const char *value) : m_value(std::string(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isFloat() const { return std::holds_alternative<double>(m_value); }
    bool isCurrency() const { return std::holds_alternative<Currency>(m_value); }
    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    // Integer, floating-point or currency.
    bool isNumber() const { return isInteger() || isFloat() || isCurrency(); }

    std::int64_t integer() const { return std::get<std::int64_t>(m_value); }
    double real() const { return std::get<double>(m_value); }
    Currency currency() const { return std::get<Currency>(m_value); }
    const std::string &text() const { return std::get<std::string>(m_value); }

    // The value as a real number: numbers convert directly, a text when it is a
    // number text in either decimal mark; null and other texts give no value.
    std::optional<double> toReal() const;

    // Null equals null, numbers compare by value, texts compare exactly.
    bool operator==(const Variant &other) const;

private:
    std::variant<std::monostate, std::int64_t, double, Currency, std::string> m_value;
};
