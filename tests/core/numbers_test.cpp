#include "core/numbers.h"

#include <gtest/gtest.h>

TEST(Numbers, Smoke)
{
    TRealFraction list;
    list.SetMode(cmFraction);
    EXPECT_EQ(list.AddVariant(Variant("1 1/2")), 0);
    EXPECT_EQ(list.GetText(0), "1 1/2");
}
