#include "cramer.h"

#include "elimination.h"
#include "flint_bridge.h"
#include "messages.h"
#include "stepwise.h"

#include <vector>

using namespace flint_bridge;

TCramersRule::TCramersRule(int n) : Coefficients(n, n), RightSide(n, 1)
{}

bool TCramersRule::Solve()
{
    return Solve(Coefficients, RightSide, Results);
}

bool TCramersRule::Solve(const TMatrix &Coefficients, const TMatrix &RightSide,
                         TRealFraction &Results)
{
    Results.Clear();
    Results.SetMode(Coefficients.Mode());
    const int n = Coefficients.ColCount();
    const bool fits = RightSide.RowCount() == Coefficients.RowCount() && RightSide.ColCount() >= 1;
    const auto refuseRightSide = [] {
        ShowMessage("It is not possible to change matrix column: 1");
        return false;
    };

    // x_c = D_c / D_0. In fraction mode one exact factorisation gives D_0
    // and solves the system, which gives the same quotients. In real mode
    // the quotients of n + 1 determinants lose every digit of an
    // ill-conditioned system (and a regular system may have a D_0 beyond
    // the range of reals): the system is solved by the LU factorisation the
    // real determinant uses, and it has a unique solution exactly when its
    // coefficients are regular by the numerical rank that rank and inverse
    // use too. D_0 = 0 (or empty) is checked before the right side, as the
    // column-by-column rule does.
    if (!Coefficients.IsSquare())
        return false; // D_0 is missing
    bool rightEmpty = false;
    for (int r = 1; fits && r <= n; ++r)
        rightEmpty = rightEmpty || RightSide.Cell(r, 1).IsNull;

    if (Coefficients.Mode() == cmReal) {
        // An empty coefficient makes D_0 empty.
        std::vector<double> x;
        if (!RealSolve(Coefficients, fits ? &RightSide : nullptr, x))
            return false;
        if (!fits)
            return refuseRightSide();
        for (int c = 0; c < n; ++c) {
            TRealFractionItem item;
            item.IsNull = rightEmpty; // the right side is in every D_c
            item.RealValue = x[static_cast<std::size_t>(c)];
            Results.AddItem(item);
        }
        return true;
    }

    if (HasEmptyCell(Coefficients))
        return false; // D_0 is empty
    FmpqMatrix a(n, n);
    MatrixToFmpq(Coefficients, a);
    if (!fits || rightEmpty) {
        Fmpq d0;
        stepwise::Determinant(d0.v, a.m);
        if (fmpq_is_zero(d0.v))
            return false;
        if (!fits)
            return refuseRightSide();
        for (int c = 1; c <= n; ++c)
            Results.AddItem(TRealFractionItem()); // empty, as every D_c
        return true;
    }
    FmpqMatrix b(n, 1), x(n, 1);
    MatrixToFmpq(RightSide, b);
    if (!stepwise::Solve(x.m, a.m, b.m))
        return false;
    for (int c = 0; c < n; ++c) {
        TRealFractionItem item;
        FmpqToItem(x.at(c, 0), item);
        Results.AddItem(item);
    }
    return true;
}
