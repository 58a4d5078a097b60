// The value list: its positions and its statistics (population variance).

#include "core_test_support.h"

#include "core/values.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

TVariable ListOf(const std::vector<Variant> &values)
{
    TVariable list;
    for (const Variant &v : values)
        list.Add(v);
    return list;
}

// EXPECT_TRUE does not stop the test, so a value that has no real form falls through to NAN, which
// compares unequal to everything and makes the caller's check fail as well.
double Number(const Variant &value)
{
    EXPECT_TRUE(value.isNumber());
    return value.toReal().value_or(NAN);
}

} // namespace

using ValueStatistics = CoreTest;

// The mean divides by notNull, the variance by the full count. For 2, null, 4 the mean is 6 / 2 =
// 3 and the squares 1 + 1 are divided by 3, giving 2/3. Currency{25000} counts as 2.5, so the
// mixed row sums to 1.5 + 2.5 + 2 = 6.
TEST_F(ValueStatistics, CountSumMeanVarianceAndDeviation)
{
    const struct {
        const char *name;
        std::vector<Variant> values;
        int notNull;
        double sum, mean, variance;
    } cases[] = {
        {"textbook", {2, 4, 4, 4, 5, 5, 7, 9}, 8, 40, 5, 4},
        {"single", {3}, 1, 3, 3, 0},
        {"mixed kinds", {1.5, Currency{25000}, 2}, 3, 6, 2, 1.0 / 6.0},
        // Nulls do not count for the mean, but the variance divides by all values.
        {"with a null", {2, Variant(), 4}, 2, 6, 3, 2.0 / 3.0},
        {"only nulls", {Variant(), Variant()}, 0, 0, 0, 0},
        {"empty", {}, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVariable list = ListOf(c.values);
        EXPECT_EQ(list.NotNullCount(), c.notNull);
        EXPECT_DOUBLE_EQ(list.Sum(), c.sum);
        Variant mean, variance, deviation;
        list.Mean(mean);
        list.Variance(variance);
        list.StandardDeviation(deviation);
        EXPECT_DOUBLE_EQ(Number(mean), c.mean);
        EXPECT_DOUBLE_EQ(Number(variance), c.variance);
        EXPECT_DOUBLE_EQ(Number(deviation), std::sqrt(c.variance));
        // Asking again gives the same (cached) answers.
        EXPECT_DOUBLE_EQ(list.Sum(), c.sum);
        list.Mean(mean);
        EXPECT_DOUBLE_EQ(Number(mean), c.mean);
    }
}

// Number() accepts integers and reals alike, so the kind of the zero result needs its own check
// here, both for a list without values and for one that holds only a null.
TEST_F(ValueStatistics, NothingToAverageGivesTheIntegerZero)
{
    TVariable empty;
    Variant mean, variance;
    empty.Mean(mean);
    empty.Variance(variance);
    EXPECT_TRUE(mean.isInteger());
    EXPECT_TRUE(variance.isInteger());

    TVariable nulls = ListOf({Variant()});
    nulls.Mean(mean);
    EXPECT_TRUE(mean.isInteger());
}

// Both bounds are positions from zero and belong to the range: 1 to 3 adds null, 3 and 4.5 to 7.5,
// the null adding nothing. A first position after the last gives 0.
TEST_F(ValueStatistics, SumRange)
{
    const TVariable list = ListOf({1, Variant(), 3, 4.5});
    EXPECT_DOUBLE_EQ(list.SumRange(1, 3), 7.5);
    EXPECT_DOUBLE_EQ(list.SumRange(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(list.SumRange(2, 1), 0.0);
}

TEST_F(ValueStatistics, StatisticsFollowEveryChange)
{
    TVariable list = ListOf({1, 2, 3});
    Variant mean, variance;
    auto expectStatistics = [&](int notNull, double sum, double expectedMean) {
        EXPECT_EQ(list.NotNullCount(), notNull);
        EXPECT_DOUBLE_EQ(list.Sum(), sum);
        list.Mean(mean);
        EXPECT_DOUBLE_EQ(Number(mean), expectedMean);
        // Without this call the next change would meet an empty variance cache, and a stale one
        // could go unnoticed.
        list.Variance(variance); // fills the last cache too
    };
    expectStatistics(3, 6, 2);

    list.Add(6);
    expectStatistics(4, 12, 3);
    list.Insert(0, Variant());
    expectStatistics(4, 12, 3);
    // Replacing the null by 8 must raise the count as well as the sum: 8, 1, 2, 3, 6 give 20 / 5 =
    // 4.
    list.SetValue(0, 8);
    expectStatistics(5, 20, 4);
    list.Delete(4);
    expectStatistics(4, 14, 3.5);
    EXPECT_DOUBLE_EQ(Number(variance), 7.25); // of 8, 1, 2, 3
    list.Clear();
    expectStatistics(0, 0, 0);
}

using ValueList = CoreTest;

TEST_F(ValueList, PositionsInsertDeleteAndReplace)
{
    TVariable list = ListOf({"a", "b", "c"});

    list.Insert(5, "d"); // beyond the end: appended
    // A negative position appends too, so "e" ends up behind "d".
    list.Insert(-1, "e");
    list.Insert(0, "first");
    list.Insert(1, "second");
    const std::vector<std::string> expected = {"first", "second", "a", "b", "c", "d", "e"};
    ASSERT_EQ(list.Count(), 7);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetValue(i).text(), expected[static_cast<std::size_t>(i)]);

    EXPECT_TRUE(list.Delete(0));
    EXPECT_FALSE(list.Delete(6));
    EXPECT_FALSE(list.Delete(-1));
    EXPECT_EQ(list.Count(), 6);

    EXPECT_TRUE(list.SetValue(5, "last"));
    // Position 6 equals the count here. Insert would append there, but SetValue and Delete refuse
    // it and return false.
    EXPECT_FALSE(list.SetValue(6, "x"));
    EXPECT_EQ(list.GetValue(5).text(), "last");
    EXPECT_TRUE(list.IsValidIndex(5));
    EXPECT_FALSE(list.IsValidIndex(6));

    Variant value;
    EXPECT_THROW(list.GetValue(6, value), std::out_of_range);
    EXPECT_THROW(list.GetValue(-1, value), std::out_of_range);
}

// The first match wins, so the repeated path gives 0 and not 4. Text never matches a number ("2"
// is not found), a null matches a null, and -1 means not found.
TEST_F(ValueList, IndexOf)
{
    // The recent-projects list looks paths up exactly, letter case included.
    const TVariable list =
        ListOf({"/home/ann/Model.qvp", 2, Variant(), 2.5, "/home/ann/Model.qvp"});
    EXPECT_EQ(list.IndexOf("/home/ann/Model.qvp"), 0);
    EXPECT_EQ(list.IndexOf("/home/ann/model.qvp"), -1);
    EXPECT_EQ(list.IndexOf(2.0), 1); // numbers compare by value
    EXPECT_EQ(list.IndexOf("2"), -1);
    EXPECT_EQ(list.IndexOf(Variant()), 2);
    EXPECT_EQ(list.IndexOf(2.5), 3);
    EXPECT_EQ(list.IndexOf(7), -1);
}
