/*
 * Converts a Variant to a real number and compares two of them by kind first, then by value.
 */
#include "variant.h"

#include "numbers.h"

std::optional<double> Variant::toReal() const
{
    if (isInteger())
        return static_cast<double>(integer());
    if (isFloat())
        return real();
    if (isCurrency())
        return currency().toReal();
    if (isText()) {
        double value = 0.0;
        if (TryStrToFloatEx(text(), value))
            return value;
    }
    return std::nullopt;
}

bool Variant::operator==(const Variant &other) const
{
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    if (isText() || other.isText())
        return isText() && other.isText() && text() == other.text();
    // Two integers compare as integers, because large ones that differ can become the same double.
    if (isInteger() && other.isInteger())
        return integer() == other.integer();
    if (isCurrency() && other.isCurrency())
        return currency() == other.currency();
    // Only numbers get here, so both conversions yield a value: integer 2 equals a currency scaled
    // to 20000.
    return *toReal() == *other.toReal();
}
