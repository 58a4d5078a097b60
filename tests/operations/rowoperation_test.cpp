// Elementary row and column operations typed by hand: every form the
// learner and the steps window write, exact results, and the refusal of an
// operation that is none, names a missing row, does nothing or cannot be
// undone.
#include "matrixrows.h"
#include "operations/operations.h"
#include "operations/rowoperation.h"

#include <gtest/gtest.h>

namespace {

TMatrix Apply(const TMatrix &m, const std::string &text)
{
    const auto parsed = ParseElementaryOperation(text, m.RowCount(), m.ColCount(), m.Mode());
    if (const auto *refusal = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << text << ": " << *refusal;
        return m;
    }
    return ApplyElementaryOperation(m, std::get<TElementaryOperation>(parsed));
}

TEST(RowOperations, EveryFormGivesTheExactStep)
{
    const TMatrix a = Make({{"1", "2", "5"}, {"3", "4", "6"}, {"0", "1", "1"}}, cmFraction);
    const Rows swapped = {{"0", "1", "1"}, {"3", "4", "6"}, {"1", "2", "5"}};
    const Rows halved = {{"1/2", "1", "2 1/2"}, {"3", "4", "6"}, {"0", "1", "1"}};
    const Rows eliminated = {{"1", "2", "5"}, {"0", "-2/1", "-9/1"}, {"0", "1", "1"}};
    const Rows added = {{"1", "2", "5"}, {"4 1/2", "7", "13 1/2"}, {"0", "1", "1"}};
    const struct {
        const char *text;
        Rows expected;
    } cases[] = {
        {"R1 <-> R3", swapped},
        {"R1 \u2194 R3", swapped},
        {"swap R1, R3", swapped}, // as the steps window writes it
        {"R1 := 1/2*R1", halved},
        {"R1 := 1/2\u00B7R1", halved},
        {"  r1:=1/2 r1 ", halved},
        {"R2 := R2 - 3*R1", eliminated},
        {"R2 := R2 \u2212 3\u00B7R1", eliminated},
        {"R2 := R2 + -3*R1", eliminated},
        {"R2 := R2 + 3/2*R1", added},
        {"R2 := R2 + 1 1/2*R1", added},
        {"R1 := -R1", {{"-1/1", "-2/1", "-5/1"}, {"3", "4", "6"}, {"0", "1", "1"}}},
        {"R2 := R2 - R1", {{"1", "2", "5"}, {"2", "2", "1"}, {"0", "1", "1"}}},
        {"C1 <-> C2", {{"2", "1", "5"}, {"4", "3", "6"}, {"1", "0", "1"}}},
        {"C3 := C3 - 5*C1", {{"1", "2", "0"}, {"3", "4", "-9/1"}, {"0", "1", "1"}}},
        {"C2 := 1/2*C2", {{"1", "1", "5"}, {"3", "2", "6"}, {"0", "1/2", "1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts(Apply(a, c.text)), c.expected);
    }

    // Near 0 and near 1 are neither, exactly.
    EXPECT_EQ(Texts(Apply(Make({{"1"}}, cmFraction),
                          "R1 := 100000000000000000001/100000000000000000000*R1")),
              (Rows{{"1 1/100000000000000000000"}}));
    EXPECT_EQ(Texts(Apply(Make({{"1"}}, cmFraction), "R1 := 1/100000000000000000000000*R1")),
              (Rows{{"1/100000000000000000000000"}}));

    // Real mode reads its factor as a real and changes the whole row.
    const TMatrix r = Make({{"1", "2"}, {"3", "4"}});
    EXPECT_EQ(Texts(Apply(r, "R1 := 1.5*R1")), (Rows{{"1.5000", "3.0000"}, {"3.0000", "4.0000"}}));
    EXPECT_EQ(Texts(Apply(r, "R2 := R2 - 3*R1")),
              (Rows{{"1.0000", "2.0000"}, {"0.0000", "-2.0000"}}));
}

TEST(RowOperations, RefusalsSayWhy)
{
    const struct {
        const char *text;
        const char *reason;
    } cases[] = {
        {"0*R1", "is no row operation"},
        {"hello", "is no row operation"},
        {"R1 := 0*R1", "scaling by 0 cannot be undone"},
        {"R1 := R1", "scaling by 1 does nothing"},
        {"R1 <-> R1", "with itself does nothing"},
        {"R2 := R2 + 0*R1", "adding 0 times a row does nothing"},
        {"R2 := R2 + 5*R2", "cannot be undone"},
        {"R4 <-> R1", "no row 4 (it has 3 rows)"},
        {"C3 <-> C1", "no column 3 (it has 2 columns)"},
        {"R1 <-> C2", "rows or on columns, not on both"},
        {"R1 := 2*R2", "scaled as R1 := c*R1"},
        {"R1 := R2 + R3", "comes first on the right too"},
        {"R1 := 1/0*R1", "is no number"},
        {"R1 := 6/6*R1", "scaling by 1 does nothing"},
        {"R9999999999 <-> R1", "no row 9999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseElementaryOperation(c.text, 3, 2, cmFraction);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

// Each step is its elementary matrix's product: E·A for a row operation,
// A·E for a column operation, exactly.
TEST(RowOperations, ElementaryMatricesMakeTheSteps)
{
    const TMatrix a = Make({{"1", "2", "5"}, {"3", "4", "6"}}, cmFraction);
    for (const char *text : {"R1 <-> R2", "R2 := -3/2*R2", "R2 := R2 - 3*R1", "C1 <-> C3",
                             "C2 := 1 1/3*C2", "C3 := C3 + 2*C1"}) {
        SCOPED_TRACE(text);
        const auto parsed = ParseElementaryOperation(text, 2, 3, cmFraction);
        ASSERT_TRUE(std::holds_alternative<TElementaryOperation>(parsed));
        const auto &op = std::get<TElementaryOperation>(parsed);
        const TMatrix e = ElementaryMatrix(op, 2, 3, cmFraction);
        EXPECT_EQ(e.RowCount(), op.columns ? 3 : 2);
        const TOperationResult product = op.columns
                                             ? Compute(TTwoMatrixOperation::Multiplication, a, e)
                                             : Compute(TTwoMatrixOperation::Multiplication, e, a);
        ASSERT_TRUE(product.matrix);
        EXPECT_EQ(Texts(*product.matrix), Texts(ApplyElementaryOperation(a, op)));
    }
}

} // namespace
