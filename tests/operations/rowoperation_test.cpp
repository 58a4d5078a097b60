// Elementary row and column operations typed by hand: every form the
// learner and the steps window write, exact results, and the refusal of an
// operation that is none, names a missing row, does nothing or cannot be
// undone.
#include "core/analysis.h"
#include "matrixrows.h"
#include "operations/operations.h"
#include "operations/rowoperation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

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
        {"swap\nR1,R3", swapped},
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

// Every notation the program writes: the plain one reads back to the same
// step (a real factor to its last digit), the others as the reader sees them.
TEST(RowOperations, NotationsReadBackAndRead)
{
    using N = TOperationNotation;
    const struct {
        const char *typed;
        TCalcMode mode;
        const char *text;
        const char *arrow;
        const char *plain;
    } cases[] = {
        {"R1 <-> R3", cmFraction, "swap R1, R3", "R_{1} \\leftrightarrow R_{3}", "R1 <-> R3"},
        {"R2 := R2 + 3/2*R1", cmFraction, "R2 := R2 + 3/2·R1", "R_{2} + \\frac{3}{2} R_{1}",
         "R2 := R2 + 3/2*R1"},
        {"R2 := R2 - R1", cmFraction, "R2 := R2 − R1", "R_{2} - R_{1}", "R2 := R2 - R1"},
        {"C1 := -1 1/3*C1", cmFraction, "C1 := -4/3·C1", "-\\frac{4}{3} C_{1}", "C1 := -4/3*C1"},
        {"R2 := R2 - 1/3*R1", cmReal, nullptr, nullptr, "R2 := R2 - 0.3333333333333333*R1"},
        {"R1 := 0.1*R1", cmReal, nullptr, nullptr, "R1 := 0.1*R1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto parsed = ParseElementaryOperation(c.typed, 3, 3, c.mode);
        ASSERT_TRUE(std::holds_alternative<TElementaryOperation>(parsed));
        const auto &op = std::get<TElementaryOperation>(parsed);
        if (c.text != nullptr) {
            EXPECT_EQ(ElementaryOperationText(op, c.mode), c.text);
            EXPECT_EQ(ElementaryOperationText(op, c.mode, N::Arrow), c.arrow);
        }
        const std::string plain = ElementaryOperationText(op, c.mode, N::Plain);
        EXPECT_EQ(plain, c.plain);
        const auto again = ParseElementaryOperation(plain, 3, 3, c.mode);
        ASSERT_TRUE(std::holds_alternative<TElementaryOperation>(again)) << plain;
        const TMatrix m = Make({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "10"}}, c.mode);
        EXPECT_EQ(Texts(ApplyElementaryOperation(m, std::get<TElementaryOperation>(again))),
                  Texts(ApplyElementaryOperation(m, op)));
    }
}

// In real mode a step typed by hand that cancels an entry makes it 0, not
// the rounding left of the two terms; a factor may be a fraction.
TEST(RowOperations, RealStepsCancelToZero)
{
    const TMatrix m = Make({{"0.1", "0.7"}, {"0.3", "0.2"}});
    const TMatrix step = Apply(m, "R2 := R2 - 3*R1");
    EXPECT_EQ(step.Cell(2, 1).RealValue, 0.0);
    EXPECT_NE(step.Cell(2, 2).RealValue, 0.0);
    const TMatrix third = Apply(Make({{"3", "1"}}), "R1 := 1/3*R1");
    EXPECT_EQ(third.Cell(1, 1).RealValue, 1.0);
    EXPECT_DOUBLE_EQ(third.Cell(1, 2).RealValue, 1.0 / 3.0);
    const auto infinite = ParseElementaryOperation("R1 := 1e999*R1", 1, 2, cmReal);
    EXPECT_TRUE(std::holds_alternative<std::string>(infinite));
}

// Where a matrix stands on the way to its reduced form, and the next step
// the elimination takes from there; following the hints reaches the form.
TEST(RowOperations, EchelonPositionAndTheNextStep)
{
    const struct {
        Rows rows;
        bool rowEchelon;
        bool reduced;
        int pivotRow;
        int pivotColumn;
        const char *next;
    } cases[] = {
        {{{"0", "2", "4"}, {"1", "1", "1"}}, false, false, 1, 1, "swap R1, R2"},
        {{{"2", "4", "6"}, {"1", "1", "1"}}, false, false, 1, 1, "R1 := 1/2·R1"},
        {{{"1", "2", "3"}, {"3", "1", "1"}}, false, false, 1, 1, "R2 := R2 − 3·R1"},
        {{{"1", "2", "3"}, {"0", "1", "1"}}, true, false, 2, 2, "R1 := R1 − 2·R2"},
        {{{"1", "0", "3"}, {"0", "0", "2"}}, true, false, 2, 3, "R2 := 1/2·R2"},
        {{{"1", "5", "0"}, {"0", "0", "1"}}, true, true, 0, 0, nullptr},
        {{{"0", "0"}, {"1", "0"}}, false, false, 1, 1, "swap R1, R2"},
        {{{"1", "2"}, {"0", "0"}, {"0", "0"}}, true, true, 0, 0, nullptr},
        {{{"0", "0"}, {"0", "0"}}, true, true, 0, 0, nullptr},
        {{{"1", "-1/2"}, {"0", "1"}}, true, false, 2, 2, "R1 := R1 + 1/2·R2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rows));
        const TEchelonPosition position = EchelonPosition(Make(c.rows, cmFraction));
        EXPECT_EQ(position.rowEchelon, c.rowEchelon);
        EXPECT_EQ(position.reduced, c.reduced);
        EXPECT_EQ(position.pivotRow, c.pivotRow);
        EXPECT_EQ(position.pivotColumn, c.pivotColumn);
        ASSERT_EQ(position.next.has_value(), c.next != nullptr);
        if (c.next != nullptr) {
            EXPECT_EQ(RowOperationText(*position.next, cmFraction), c.next);
        }
    }

    for (const TCalcMode mode : {cmFraction, cmReal}) {
        TMatrix m = Make({{"0", "2", "1", "4"}, {"3", "-1", "2", "1"}, {"6", "0", "5", "7"}}, mode);
        int steps = 0;
        for (TEchelonPosition p = EchelonPosition(m); p.next && steps < 50;
             p = EchelonPosition(m), ++steps)
            m = ApplyElementaryOperation(m, {false, *p.next});
        const TEchelonPosition end = EchelonPosition(m);
        EXPECT_TRUE(end.reduced && end.rowEchelon);
        EXPECT_EQ(Texts(m), Texts(ReducedEchelonForm(m, false).form));
    }
}

// The program's own steps of a real matrix, made as the desktop makes them
// (each from its text), end at a matrix in reduced form, measured against
// the matrix they started from, and at the program's own reduced form.
TEST(RowOperations, RealStepsOfTheProgramEndReduced)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-9.0, 9.0);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const int rows = 3 + trial % 3;
        const int cols = 3 + (trial / 3) % 3;
        TMatrix m(rows, cols);
        m.SetMode(cmReal);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                m.SetReal(r, c, r < rows ? value(random) : 0.0);
        // The last row a combination of two others: rank below full.
        const double a = value(random);
        const double b = value(random);
        for (int c = 1; c <= cols; ++c)
            m.SetReal(rows, c, a * m.Cell(1, c).RealValue + b * m.Cell(2, c).RealValue);
        const TEchelonForm form = ReducedEchelonForm(m, true);
        // (Rounding may hide the dependency from the elimination itself on
        // an ill-conditioned matrix; its steps then lead elsewhere.)
        bool found = true;
        for (int c = 1; c <= cols; ++c)
            found = found && form.form.Cell(rows, c).RealValue == 0.0;
        if (!found)
            continue;
        double scale = 0.0;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                scale = std::max(scale, std::abs(m.Cell(r, c).RealValue));
        TMatrix step = m;
        for (const TRowOperation &operation : form.steps) {
            const std::string text = RowOperationText(operation, cmReal, TOperationNotation::Plain);
            step = Apply(step, text);
        }
        const TEchelonPosition end = EchelonPosition(step, scale);
        EXPECT_TRUE(end.reduced && end.rowEchelon) << ::testing::PrintToString(Texts(step));
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                EXPECT_NEAR(step.Cell(r, c).RealValue, form.form.Cell(r, c).RealValue, 1e-9);
    }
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
        {"R1 <-> R2 x", "is no row operation"},
        {"R1 := 2*R1 x", "is no row operation"},
        {"swap R1 := 2*R1", "is no row operation"},
        {"swapR1, R2", "is no row operation"},
        {"R2 := R2 - R3 R1", "is no row operation"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseElementaryOperation(c.text, 3, 2, cmFraction);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos)
            << std::get<std::string>(parsed);
    }

    // A factor as long as a typed number may be is read (a project file's
    // recipe holds such texts); a text beyond that is refused unread, and
    // the refusal quotes only its start.
    const std::string digits(MaxNumberTextLength - 1, '7');
    EXPECT_TRUE(std::holds_alternative<TElementaryOperation>(
        ParseElementaryOperation("R1 := " + digits + "*R1", 3, 2, cmFraction)));
    const std::string tooLong = "R1 <-> R2" + std::string(MaxOperationTextLength, ' ');
    const auto refused = ParseElementaryOperation(tooLong, 3, 2, cmFraction);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(std::get<std::string>(refused).find("characters) is none the program reads"),
              std::string::npos);
    EXPECT_LT(std::get<std::string>(refused).size(), 200u);
    // A refusal quotes whole characters: "−" is not cut in two.
    std::string minus(56, ' ');
    minus.append("\u2212 R1 <-> R2").append(10, ' ');
    const auto cut = ParseElementaryOperation(minus, 3, 2, cmFraction);
    ASSERT_TRUE(std::holds_alternative<std::string>(cut));
    std::string quoted = "\"";
    quoted.append(minus, 0, 56).append("...\"");
    EXPECT_EQ(std::get<std::string>(cut).substr(0, quoted.size()), quoted);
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
