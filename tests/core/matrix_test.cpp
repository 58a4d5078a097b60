// The matrix: element access with its range check, resizing, deleting rows
// and columns, copying, filling, and the operations that make new matrices.

#include "core_test_support.h"

#include "core/matrix.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The tests append "index/count" to this prefix. The index is (row - 1) * columns + (column - 1),
// counted from 0, and it is valid from 0 to count - 1.
const std::string RangeMessage = "Matrix desired index is out of range: ";

// A matrix in the given mode whose cells are the given texts; "" is an empty cell.
std::unique_ptr<TMatrix> MakeMatrix(TCalcMode mode, const Rows &rows)
{
    // The first row sets the column count, so all rows must be at least that long; the element
    // access below does not check it.
    const int rowCount = static_cast<int>(rows.size());
    const int colCount = rowCount == 0 ? 0 : static_cast<int>(rows.front().size());
    auto matrix = TMatrix::Create(rowCount, colCount);
    // The mode has to be set before the cells are written. In real mode a text like "1 1/2" would
    // be refused with a message instead of being stored.
    matrix->SetMode(mode);
    for (int r = 1; r <= rowCount; ++r)
        for (int c = 1; c <= colCount; ++c) {
            // Matrix positions count from 1, the vectors from 0.
            const std::string &text =
                rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            // An empty cell needs a null Variant; an empty string is a value that the conversion
            // refuses.
            matrix->SetVariant(r, c, text.empty() ? Variant() : Variant(text));
        }
    return matrix;
}

// The cell texts as the matrix's frame would show them.
Rows Texts(const TMatrix &matrix)
{
    // An empty matrix gives no rows at all. Comparing texts also checks the form of a value, for
    // instance "-3/2" against "-1 1/2".
    Rows rows;
    for (int r = 1; r <= matrix.RowCount(); ++r) {
        rows.emplace_back();
        for (int c = 1; c <= matrix.ColCount(); ++c)
            rows.back().push_back(matrix.GetText(r, c));
    }
    return rows;
}

} // namespace

using MatrixAccess = CoreTest;

// The cells are numbers from the start, not empty ones, and a switch of mode keeps them so:
// "0.0000" becomes "0".
TEST_F(MatrixAccess, NewMatrixIsRealZeros)
{
    const auto matrix = TMatrix::Create(2, 3);
    EXPECT_EQ(matrix->Mode(), cmReal);
    EXPECT_EQ(matrix->RowCount(), 2);
    EXPECT_EQ(matrix->ColCount(), 3);
    EXPECT_EQ(matrix->Items().Count(), 6);
    EXPECT_EQ(matrix->GetText(2, 3), "0.0000");

    matrix->SetMode(cmFraction);
    EXPECT_EQ(matrix->GetText(1, 1), "0");
}

// Each expected number follows from the index formula with 3 columns: (3, 1) gives 2 * 3 + 0 = 6,
// (0, 1) gives -3, (3, 3) gives 8 and (5, 5) gives 4 * 3 + 4 = 16, all against 6 cells. On failure
// the calls answer with an empty text, nullptr, a null Variant, false or -1, depending on their
// return type.
TEST_F(MatrixAccess, BadPositionsShowTheRangeMessageAndFail)
{
    const auto matrix = TMatrix::Create(2, 3);

    EXPECT_EQ(matrix->GetText(3, 1), "");
    ExpectMessage(RangeMessage + "6/6");
    EXPECT_EQ(matrix->GetItem(0, 1), nullptr);
    ExpectMessage(RangeMessage + "-3/6");
    EXPECT_TRUE(matrix->GetValue(2, 4).isNull());
    ExpectMessage(RangeMessage + "6/6");
    EXPECT_FALSE(matrix->SetItem(3, 3, Real(1.0)));
    ExpectMessage(RangeMessage + "8/6");
    EXPECT_FALSE(matrix->SetVariant(1, 0, "1"));
    ExpectMessage(RangeMessage + "-1/6");
    EXPECT_FALSE(matrix->SetReal(5, 5, 1.0));
    ExpectMessage(RangeMessage + "16/6");
    EXPECT_EQ(matrix->ItemIndex(3, 1), -1);
    ExpectMessage(RangeMessage + "6/6");

    // Without cells even index 0 is out of range, so (1, 1) reports 0 of 0.
    const auto empty = TMatrix::Create(0, 0);
    EXPECT_EQ(empty->GetText(1, 1), "");
    ExpectMessage(RangeMessage + "0/0");
}

TEST_F(MatrixAccess, OnlyTheIndexIsChecked)
{
    // A column beyond the last reaches into the next row.
    const auto matrix = MakeMatrix(cmReal, {{"1", "2", "3"}, {"4", "5", "6"}});
    // (1, 4) gives index 3, just as (2, 1) does; the equal pointers show that it is one and the
    // same cell and not a copy.
    EXPECT_EQ(matrix->GetItem(1, 4), matrix->GetItem(2, 1));
    EXPECT_EQ(matrix->GetText(1, 4), "4.0000");
    // Index 4 belongs to (2, 2), so the write lands there.
    EXPECT_TRUE(matrix->SetReal(1, 5, 9.0));
    EXPECT_EQ(matrix->GetText(2, 2), "9.0000");
    ExpectNoMessage();
}

TEST_F(MatrixAccess, CellsReadAndWriteInTheMatrixMode)
{
    const auto matrix = MakeMatrix(cmFraction, {{"1 1/2", ""}});
    EXPECT_EQ(matrix->GetValue(1, 1).real(), 1.5);
    EXPECT_EQ(matrix->GetValue(1, 2).real(), 0.0); // an empty cell reads as 0.0
    EXPECT_EQ(matrix->GetText(1, 2), "");

    // A real number written to a fraction matrix is converted on the way in: -2.5 becomes -2 1/2.
    EXPECT_TRUE(matrix->SetReal(1, 2, -2.5));
    EXPECT_EQ(matrix->GetText(1, 2), "-2 1/2");
    // SetItem takes the fields as they are. With no whole part the negative value is shown
    // improper, as -7/4.
    EXPECT_TRUE(matrix->SetItem(1, 1, Fraction("0", "-7", "4")));
    EXPECT_EQ(matrix->GetText(1, 1), "-7/4");

    // SetVariant answers true for a valid position whatever the conversion gave.
    EXPECT_TRUE(matrix->SetVariant(1, 1, "abc"));
    // The refused text has emptied the cell; the old -7/4 is not kept. A caller cannot learn of
    // this from the result of SetVariant.
    EXPECT_EQ(matrix->GetText(1, 1), "");

    // A fraction text in a real matrix raises a message, yet the call still answers true and the
    // cell reads as zero, not as empty.
    const auto reals = TMatrix::Create(1, 1);
    EXPECT_TRUE(reals->SetVariant(1, 1, "1/2"));
    ExpectMessage("Value added as fraction string, but fraction mode isn`t active.");
    EXPECT_EQ(reals->GetText(1, 1), "0.0000");
}

using MatrixShape = CoreTest;

// Only the mode survives a new size. Even cells that would fit, such as the "1" at (1, 1), are
// replaced by zeros.
TEST_F(MatrixShape, SetSizeThrowsTheCellsAway)
{
    const auto matrix = MakeMatrix(cmFraction, {{"1", "2"}, {"3", "4"}});
    matrix->SetSize(1, 3);
    EXPECT_EQ(matrix->Mode(), cmFraction);
    EXPECT_EQ(Texts(*matrix), (Rows{{"0", "0", "0"}}));
}

// The rows below move up, so the old row 3 is row 2 afterwards. Row 3 is then beyond the end: (3,
// 1) gives index 4 of 4 cells, and the failed call leaves the size alone.
TEST_F(MatrixShape, DeleteRow)
{
    const auto matrix = MakeMatrix(cmReal, {{"1", "2"}, {"3", "4"}, {"5", "6"}});
    EXPECT_TRUE(matrix->DeleteRow(2));
    EXPECT_EQ(Texts(*matrix), (Rows{{"1.0000", "2.0000"}, {"5.0000", "6.0000"}}));

    EXPECT_FALSE(matrix->DeleteRow(3));
    ExpectMessage(RangeMessage + "4/4");
    EXPECT_EQ(matrix->RowCount(), 2);

    // Deleting the last row takes the columns along, so the matrix ends as 0 by 0 instead of
    // keeping 3 columns without rows.
    const auto single = MakeMatrix(cmReal, {{"1", "2", "3"}});
    EXPECT_TRUE(single->DeleteRow(1));
    EXPECT_EQ(single->RowCount(), 0);
    EXPECT_EQ(single->ColCount(), 0);
    EXPECT_EQ(single->Items().Count(), 0);

    EXPECT_FALSE(single->DeleteRow(1)); // no rows: false without a message
    ExpectNoMessage();
}

TEST_F(MatrixShape, DeleteColumn)
{
    // The deleted column holds an empty cell, which must vanish like any other without shifting
    // its neighbours.
    const auto matrix = MakeMatrix(cmFraction, {{"1", "2", "3"}, {"4", "", "6"}});
    EXPECT_TRUE(matrix->DeleteColumn(2));
    EXPECT_EQ(Texts(*matrix), (Rows{{"1", "3"}, {"4", "6"}}));

    EXPECT_FALSE(matrix->DeleteColumn(3)); // (1, 3) is the next row's cell, (2, 3) is beyond
    ExpectMessage(RangeMessage + "4/4");
    // Column 0 already fails in the first row: (1, 0) gives index -1.
    EXPECT_FALSE(matrix->DeleteColumn(0));
    ExpectMessage(RangeMessage + "-1/4");
    // A refused call must leave every cell in place. For column 3 the first row passes the range
    // check and only the second fails, so nothing may be removed before all rows are checked.
    EXPECT_EQ(Texts(*matrix), (Rows{{"1", "3"}, {"4", "6"}}));

    // As with rows, removing the last column leaves a 0 by 0 matrix, and a further call fails
    // silently.
    const auto single = MakeMatrix(cmReal, {{"1"}, {"2"}});
    EXPECT_TRUE(single->DeleteColumn(1));
    EXPECT_EQ(single->RowCount(), 0);
    EXPECT_EQ(single->ColCount(), 0);
    EXPECT_EQ(single->Items().Count(), 0);
    EXPECT_FALSE(single->DeleteColumn(1));
    ExpectNoMessage();
}

// SetColumn copies a column of the source over a column of the target, empty cells included. Only
// the row counts have to agree; the source may have more columns.
TEST_F(MatrixShape, SetColumnAndSwapItems)
{
    const auto target = MakeMatrix(cmFraction, {{"1", "2"}, {"3", "4"}});
    const auto source = MakeMatrix(cmFraction, {{"1/2", "", "5"}, {"-1 1/2", "7", "8"}});
    EXPECT_TRUE(target->SetColumn(2, *source, 1));
    EXPECT_TRUE(target->SetColumn(1, *source, 2));
    EXPECT_EQ(Texts(*target), (Rows{{"", "1/2"}, {"7", "-1 1/2"}}));

    // Column 4 of the 2 by 3 source and a source with one row too few are both refused. Unlike
    // DeleteColumn this raises no message, and the target keeps its cells.
    EXPECT_FALSE(target->SetColumn(1, *source, 4));
    EXPECT_FALSE(target->SetColumn(1, *MakeMatrix(cmFraction, {{"1"}}), 1));
    EXPECT_EQ(Texts(*target), (Rows{{"", "1/2"}, {"7", "-1 1/2"}}));

    // Swapping moves whole items, so the empty cell changes places like a number.
    target->SwapItems(1, 1, 2, 2);
    EXPECT_EQ(Texts(*target), (Rows{{"-1 1/2", "1/2"}, {"7", ""}}));
    ExpectNoMessage();
}

TEST_F(MatrixShape, CopiesAreWholeAndIndependent)
{
    // The cells cover what a copy through doubles would lose: an exact third, an empty cell, a
    // negative mixed number and a whole number of 20 digits.
    const auto source = MakeMatrix(cmFraction, {{"1/3", ""}, {"-1 1/2", Big20}});
    const Rows texts = Texts(*source);

    // The destination starts with another size and another mode, and both must be replaced along
    // with the cells.
    const auto destination = MakeMatrix(cmReal, {{"9", "9", "9"}});
    source->CopyTo(*destination);
    EXPECT_EQ(destination->Mode(), cmFraction);
    EXPECT_EQ(Texts(*destination), texts);

    const auto copy = TMatrix::CreateCopy(*source);
    EXPECT_EQ(copy->Mode(), cmFraction);
    EXPECT_EQ(Texts(*copy), texts);

    // One copy is written to and the other resized; the source would change here if they shared
    // cells.
    copy->SetReal(1, 1, 5.0);
    destination->SetSize(1, 1);
    EXPECT_EQ(Texts(*source), texts);
}

// Fill converts its number to the mode of the matrix, so 2.5 is stored as 2 1/2. Both fills also
// overwrite empty cells.
TEST_F(MatrixShape, FillAndIdentity)
{
    const auto fractions = TMatrix::Create(2, 2);
    fractions->SetMode(cmFraction);
    fractions->Fill(2.5);
    EXPECT_EQ(Texts(*fractions), (Rows{{"2 1/2", "2 1/2"}, {"2 1/2", "2 1/2"}}));
    fractions->FillIdentity();
    EXPECT_EQ(Texts(*fractions), (Rows{{"1", "0"}, {"0", "1"}}));

    const auto reals = MakeMatrix(cmReal, {{"5", "", "5"}, {"5", "5", "5"}, {"5", "5", "5"}});
    reals->FillIdentity();
    EXPECT_EQ(Texts(*reals), (Rows{{"1.0000", "0.0000", "0.0000"},
                                   {"0.0000", "1.0000", "0.0000"},
                                   {"0.0000", "0.0000", "1.0000"}}));

    // The empty cell makes sure that a refused FillIdentity does not even turn empties into zeros.
    const auto wide = MakeMatrix(cmReal, {{"5", "5", "5"}, {"5", "", "5"}});
    const Rows before = Texts(*wide);
    wide->FillIdentity(); // not square: nothing changes
    EXPECT_EQ(Texts(*wide), before);

    // A matrix without cells does not count as square although its two sizes are equal.
    EXPECT_FALSE(TMatrix::Create(0, 0)->IsSquare());
    EXPECT_TRUE(TMatrix::Create(1, 1)->IsSquare());
    EXPECT_FALSE(wide->IsSquare());
}

// Going to fractions loses the original reals: 0.3 becomes 1/3 and -2.7 becomes -2 3/4. Switching
// back gives the value of the fraction, 0.333... and -2.75, not the old number. Empty cells stay
// empty both ways.
TEST_F(MatrixShape, ModeSwitchConvertsEveryCell)
{
    const auto matrix = MakeMatrix(cmReal, {{"0.3", "-2.7", ""}});
    matrix->SetMode(cmFraction);
    EXPECT_EQ(Texts(*matrix), (Rows{{"1/3", "-2 3/4", ""}}));
    matrix->SetMode(cmReal);
    EXPECT_EQ(matrix->GetValue(1, 1).real(), 1.0 / 3.0);
    EXPECT_EQ(matrix->GetValue(1, 2).real(), -2.75);
    EXPECT_EQ(matrix->GetText(1, 3), "");
}

TEST_F(MatrixShape, ASwitchToRealNamesTheFractionsBeyondTheRangeAndRefuses)
{
    // This is 10 to the power of 309, above the largest double of about 1.8e308.
    const std::string huge = "1" + std::string(309, '0');
    const auto matrix = MakeMatrix(cmFraction, {{"1/2", huge}, {"-" + huge + " 1/2", "3"}});
    const std::vector<TCellPosition> beyond = {{1, 2}, {2, 1}};
    // Positions are reported as row and column counted from 1, in row order. The negative mixed
    // number counts too, so the check looks at the size of the value and not only at its upper
    // side.
    EXPECT_EQ(matrix->CellsBeyondMode(cmReal), beyond);
    EXPECT_TRUE(matrix->CellsBeyondMode(cmFraction).empty());
    // One cell that does not fit blocks the whole switch: TrySetMode returns the same list and the
    // fractions stay exact. An empty list means that the switch was made.
    EXPECT_EQ(matrix->TrySetMode(cmReal), beyond);
    EXPECT_EQ(matrix->Mode(), cmFraction);
    EXPECT_EQ(matrix->GetText(1, 2), huge);

    // 10 to the power of 308 still fits, so the limit lies between the two sizes.
    const auto small = MakeMatrix(cmFraction, {{"1/2", "1" + std::string(308, '0')}});
    EXPECT_TRUE(small->TrySetMode(cmReal).empty());
    EXPECT_EQ(small->Mode(), cmReal);
    EXPECT_EQ(small->GetValue(1, 2).real(), 1e308);
}

using MatrixOperations = CoreTest;

// An empty cell moves like a number, from (1, 3) to (3, 1). The 5/3 reads 1 2/3 because positive
// fractions are shown as mixed numbers.
TEST_F(MatrixOperations, Transpose)
{
    const auto matrix = MakeMatrix(cmFraction, {{"1", "2", ""}, {"4", "5/3", "6"}});
    const auto result = matrix->Transpose();
    EXPECT_EQ(result->Mode(), cmFraction);
    EXPECT_EQ(Texts(*result), (Rows{{"1", "4"}, {"2", "1 2/3"}, {"", "6"}}));
}

// Results of the arithmetic are mixed when positive and improper when negative, hence "-1/1" for
// minus one. An untouched -1 1/2 keeps its mixed form, so equal values can have different texts.
// Empty cells stay empty throughout.
TEST_F(MatrixOperations, OppositeAndScalarsInFractionMode)
{
    const auto matrix = MakeMatrix(cmFraction, {{"1", "1/2"}, {"", "-1 1/2"}, {"2 1/2", "0"}});
    const Rows source = Texts(*matrix);

    EXPECT_EQ(Texts(*matrix->Opposite()), (Rows{{"-1/1", "-1/2"}, {"", "1 1/2"}, {"-5/2", "0"}}));
    // Twice gives the same values; a negative mixed number comes back improper.
    EXPECT_EQ(Texts(*matrix->Opposite()->Opposite()),
              (Rows{{"1", "1/2"}, {"", "-3/2"}, {"2 1/2", "0"}}));

    // A real scalar enters as its simple fraction: 0.3 acts as 1/3, 0.05 as 0.
    EXPECT_EQ(Texts(*matrix->AddScalar(0.3)),
              (Rows{{"1 1/3", "5/6"}, {"", "-7/6"}, {"2 5/6", "1/3"}}));
    // Since 0.05 enters as 0, every filled cell becomes 0. With 2.5 the same cells are multiplied
    // by 5/2: -1 1/2 gives -15/4.
    EXPECT_EQ(Texts(*matrix->MultiplyScalar(0.05)), (Rows{{"0", "0"}, {"", "0"}, {"0", "0"}}));
    EXPECT_EQ(Texts(*matrix->MultiplyScalar(2.5)),
              (Rows{{"2 1/2", "1 1/4"}, {"", "-15/4"}, {"6 1/4", "0"}}));
    // The cell is the left operand; -1.5 is minus one and a half.
    EXPECT_EQ(Texts(*matrix->SubtractScalar(-1.5)),
              (Rows{{"2 1/2", "2"}, {"", "0"}, {"4", "1 1/2"}}));

    // Each operation builds a new matrix, and the source must still show its old texts.
    EXPECT_EQ(Texts(*matrix), source);
}

TEST_F(MatrixOperations, OppositeAndScalarsInRealMode)
{
    const auto matrix = MakeMatrix(cmReal, {{"1.5", ""}, {"-2", "0"}});
    EXPECT_EQ(Texts(*matrix->Opposite()), (Rows{{"-1.5000", ""}, {"2.0000", "0.0000"}}));
    EXPECT_EQ(Texts(*matrix->AddScalar(1.0)), (Rows{{"2.5000", ""}, {"-1.0000", "1.0000"}}));
    EXPECT_EQ(Texts(*matrix->SubtractScalar(0.5)), (Rows{{"1.0000", ""}, {"-2.5000", "-0.5000"}}));
    // 0 times -2 is a negative zero in floating point; it has to be shown without the sign.
    EXPECT_EQ(Texts(*matrix->MultiplyScalar(-2.0)), (Rows{{"-3.0000", ""}, {"4.0000", "0.0000"}}));
    EXPECT_EQ(matrix->GetValue(1, 1).real(), 1.5);
}

TEST_F(MatrixOperations, SizesThatDoNotFitGiveNoMatrix)
{
    const auto m23 = TMatrix::Create(2, 3);
    const auto m32 = TMatrix::Create(3, 2);
    const auto m00 = TMatrix::Create(0, 0);

    // Both matrices have 6 cells, so comparing cell counts would not be enough; rows and columns
    // must agree one by one.
    EXPECT_EQ(m23->Add(m32.get()), nullptr);
    EXPECT_EQ(m23->Subtract(m32.get()), nullptr);
    // A product needs as many columns on the left as rows on the right; here 3 meets 2.
    EXPECT_EQ(m23->Multiply(m23.get()), nullptr);
    // A null pointer and an empty matrix are both refused. That includes empty with empty, where
    // the sizes would agree.
    for (const TMatrix *other : std::initializer_list<const TMatrix *>{nullptr, m00.get()}) {
        EXPECT_EQ(m23->Add(other), nullptr);
        EXPECT_EQ(m23->Subtract(other), nullptr);
        EXPECT_EQ(m23->Multiply(other), nullptr);
        EXPECT_EQ(m00->Add(other), nullptr);
        EXPECT_EQ(m00->Multiply(other), nullptr);
    }

    // 2 by 3 times 3 by 2 takes the rows of the left and the columns of the right matrix.
    const auto product = m23->Multiply(m32.get());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->RowCount(), 2);
    EXPECT_EQ(product->ColCount(), 2);
    ExpectNoMessage();
}

// One empty operand is enough to empty the result cell; it does not count as zero. In fraction
// mode 1/2 - 3/4 gives -1/4 and -3/2 - 1/2 gives -2, which is shown as "-2/1".
TEST_F(MatrixOperations, AddAndSubtract)
{
    const auto a = MakeMatrix(cmReal, {{"1", "2"}, {"3", "4"}});
    const auto b = MakeMatrix(cmReal, {{"0.5", ""}, {"-3", "1"}});
    EXPECT_EQ(Texts(*a->Add(b.get())), (Rows{{"1.5000", ""}, {"0.0000", "5.0000"}}));
    EXPECT_EQ(Texts(*a->Subtract(b.get())), (Rows{{"0.5000", ""}, {"6.0000", "3.0000"}}));

    const auto p = MakeMatrix(cmFraction, {{"1/2", "1", "-1 1/2"}});
    const auto q = MakeMatrix(cmFraction, {{"3/4", "1 1/2", "-1/2"}});
    EXPECT_EQ(Texts(*p->Subtract(q.get())), (Rows{{"-1/4", "-1/2", "-1/1"}}));
    EXPECT_EQ(Texts(*p->Add(q.get())), (Rows{{"1 1/4", "2 1/2", "-2/1"}}));
    EXPECT_EQ(p->Add(q.get())->Mode(), cmFraction);
}

TEST_F(MatrixOperations, MultiplyInRealMode)
{
    // The first cell is 1 * 7 + 2 * 9 + 3 * 11 = 58, the last 4 * 8 + 5 * 10 + 6 * 12 = 154.
    const auto a = MakeMatrix(cmReal, {{"1", "2", "3"}, {"4", "5", "6"}});
    const auto b = MakeMatrix(cmReal, {{"7", "8"}, {"9", "10"}, {"11", "12"}});
    EXPECT_EQ(Texts(*a->Multiply(b.get())),
              (Rows{{"58.0000", "64.0000"}, {"139.0000", "154.0000"}}));

    // Each cell is summed from the first term on, in double precision: 1 is
    // lost against 1e16 before -1e16 comes (any other order keeps it).
    const auto row = MakeMatrix(cmReal, {{"1", "1e16", "-1e16"}});
    const auto ones = MakeMatrix(cmReal, {{"1"}, {"1"}, {"1"}});
    EXPECT_EQ(row->Multiply(ones.get())->GetValue(1, 1).real(), 0.0);
}

TEST_F(MatrixOperations, MultiplyInFractionModeIsExact)
{
    // Row by row: 1/3 + 1/4 = 7/12, 1/3 - 9/8 = -19/24 and 2/3 - 3/4 = -1/12.
    const auto a = MakeMatrix(cmFraction, {{"1/2", "1/3"}, {"1/2", "-1 1/2"}, {"1", "-1"}});
    const auto b = MakeMatrix(cmFraction, {{"2/3"}, {"3/4"}});
    EXPECT_EQ(Texts(*a->Multiply(b.get())), (Rows{{"7/12"}, {"-19/24"}, {"-1/12"}}));

    // With n = 10^20 - 1 the cell is n * n + (1/n) * n = n * n + 1. The final 2 is the last digit
    // of that 40-digit number and would be lost in a double.
    const auto big = MakeMatrix(cmFraction, {{Big20, "1/" + Big20}});
    const auto column = MakeMatrix(cmFraction, {{Big20}, {Big20}});
    EXPECT_EQ(big->Multiply(column.get())->GetText(1, 1),
              "9999999999999999999800000000000000000002");
}

// An empty cell on the left makes its whole row of the product unknown, one on the right its whole
// column. The other cells must be computed as usual: row 2 gives 3 * 1 + 4 * 3 = 15 and 3 * 2 + 4
// * 4 = 22.
TEST_F(MatrixOperations, EmptyCellsEmptyExactlyTheirRowOrColumnOfTheProduct)
{
    for (TCalcMode mode : {cmReal, cmFraction}) {
        SCOPED_TRACE(mode);
        const auto full = MakeMatrix(mode, {{"1", "2"}, {"3", "4"}});
        const auto leftGap = MakeMatrix(mode, {{"1", ""}, {"3", "4"}});
        const auto rightGap = MakeMatrix(mode, {{"1", ""}, {"3", "4"}});

        const auto byRow = leftGap->Multiply(full.get());
        EXPECT_EQ(byRow->GetText(1, 1), "");
        EXPECT_EQ(byRow->GetText(1, 2), "");
        EXPECT_EQ(byRow->GetValue(2, 1).real(), 15.0);
        EXPECT_EQ(byRow->GetValue(2, 2).real(), 22.0);

        const auto byColumn = full->Multiply(rightGap.get());
        EXPECT_EQ(byColumn->GetValue(1, 1).real(), 7.0);
        EXPECT_EQ(byColumn->GetValue(2, 1).real(), 15.0);
        EXPECT_EQ(byColumn->GetText(1, 2), "");
        EXPECT_EQ(byColumn->GetText(2, 2), "");
    }
}
