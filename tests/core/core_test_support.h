#pragma once

// What every core test shares: a message sink that records what the core
// would have shown the user, and the display globals reset to their start-up
// values. A test that does not claim a message with TakeMessages() fails when
// the core shows one anyway.

#include "core/bigint.h"
#include "core/numbers.h"
#include "messagerecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDecimals = DecimalNumberCount.load();
        DecimalNumberCount = 4;
    }

    void TearDown() override
    {
        for (const std::string &text : m_messages.Take())
            ADD_FAILURE() << "unexpected message: \"" << text << "\"";
        DecimalNumberCount = m_savedDecimals;
    }

    // The messages shown since the last call; they count as expected.
    std::vector<std::string> TakeMessages() { return m_messages.Take(); }

    void ExpectNoMessage()
    {
        const std::vector<std::string> shown = TakeMessages();
        EXPECT_TRUE(shown.empty())
            << "first message: \"" << (shown.empty() ? "" : shown.front()) << "\"";
    }

    void ExpectMessage(const std::string &text)
    {
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{text});
    }

private:
    MessageRecorder m_messages;
    int m_savedDecimals = 4;
};

// A fraction-mode item from its three fields, written as decimal texts so that
// values beyond 64 bits read as easily as small ones.
inline TRealFractionItem Fraction(const std::string &whole, const std::string &numerator = "0",
                                  const std::string &denominator = "0")
{
    TRealFractionItem item;
    item.IsNull = false;
    item.Whole = *BigInt::fromDecimal(whole);
    item.Numerator = *BigInt::fromDecimal(numerator);
    item.Denominator = *BigInt::fromDecimal(denominator);
    return item;
}

inline TRealFractionItem Real(double value)
{
    TRealFractionItem item;
    item.IsNull = false;
    item.RealValue = value;
    return item;
}

// The three fields of a fraction item as "whole, numerator, denominator", or
// "empty"; a failed comparison then shows all of them at once.
inline std::string Fields(const TRealFractionItem &item)
{
    if (item.IsNull)
        return "empty";
    return item.Whole.toString() + ", " + item.Numerator.toString() + ", " +
           item.Denominator.toString();
}

// A whole number beyond 64 bits.
inline const std::string Big20 = "99999999999999999999";

inline TRealFraction FractionList()
{
    TRealFraction list;
    list.SetMode(cmFraction);
    return list;
}
