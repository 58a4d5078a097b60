#include "cramer.h"

#include "elimination.h"
#include "flint_bridge.h"
#include "messages.h"
#include "stepwise.h"

#include <Eigen/Dense>

#include <cmath>

using namespace flint_bridge;

TCramersRule::TCramersRule(int n) : Coefficients(n, n), RightSide(n, 1)
{}

bool TCramersRule::Solve()
{
    Results.Clear();
    Results.SetMode(Coefficients.Mode());
    const int n = Coefficients.ColCount();
    const bool fits = RightSide.RowCount() == Coefficients.RowCount() && RightSide.ColCount() >= 1;
    const auto refuseRightSide = [] {
        ShowMessage("It is not possible to change matrix column: 1");
        return false;
    };

    // x_c = D_c / D_0. Up to the expansion's limit real mode forms every D_c
    // as the expansion does. Beyond it, and in fraction mode, one
    // factorisation gives D_0 and solves the system, which gives the same
    // quotients (exactly so in fraction mode). D_0 = 0 (or empty) is checked
    // before the right side, as the column-by-column rule does.
    //
    // In real mode a system has a unique solution exactly when its
    // coefficients are regular by the numerical rank that rank and inverse
    // use too: rounding keeps D_0 of a singular decimal system from being
    // exactly 0, and a regular system may have a tiny D_0.
    if (Coefficients.Mode() == cmReal && IsRealSingular(Coefficients))
        return false;
    if (Coefficients.Mode() == cmReal && n <= ExpansionLimit) {
        TRealFractionItem d0;
        Variant text;
        Coefficients.Determinant(d0, text);
        // A regular system whose expanded D_0 rounds to 0 is solved by the
        // factorisation below.
        if (ItemToReal(d0, Coefficients.Items()) != 0.0) {
            if (!fits)
                return refuseRightSide();
            TMatrix work;
            for (int c = 1; c <= n; ++c) {
                Coefficients.CopyTo(work);
                work.SetColumn(c, RightSide, 1);
                TRealFractionItem dc, x;
                Variant dcText;
                work.Determinant(dc, dcText);
                Results.DivideItems(dc, d0, x);
                Results.AddItem(x);
            }
            return true;
        }
    }

    if (!Coefficients.IsSquare() || HasEmptyCell(Coefficients))
        return false; // D_0 is missing or empty
    bool rightEmpty = false;
    for (int r = 1; fits && r <= n; ++r)
        rightEmpty = rightEmpty || RightSide.Cell(r, 1).IsNull;

    if (Coefficients.Mode() == cmReal) {
        // Each equation is scaled by its largest coefficient first: that
        // changes no solution, and keeps the factorisation about the system,
        // not about the units its rows happen to be written in.
        Eigen::MatrixXd a(n, n);
        Eigen::VectorXd scale(n);
        for (int r = 0; r < n; ++r) {
            double largest = 0.0;
            for (int c = 0; c < n; ++c) {
                a(r, c) = Coefficients.Cell(r + 1, c + 1).RealValue;
                largest = std::max(largest, std::fabs(a(r, c)));
            }
            scale(r) = largest;
            a.row(r) /= largest;
        }
        const Eigen::PartialPivLU<Eigen::MatrixXd> lu(a);
        if (!fits)
            return refuseRightSide();
        Eigen::VectorXd b(n);
        for (int r = 0; r < n; ++r)
            b(r) = RightSide.Cell(r + 1, 1).RealValue / scale(r);
        const Eigen::VectorXd x = lu.solve(b);
        for (int c = 0; c < n; ++c) {
            TRealFractionItem item;
            item.IsNull = rightEmpty; // the right side is in every D_c
            item.RealValue = x(c);
            Results.AddItem(item);
        }
        return true;
    }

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
