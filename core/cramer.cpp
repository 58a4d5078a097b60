#include "cramer.h"

#include "elimination.h"
#include "flint_bridge.h"
#include "messages.h"

#include <Eigen/Dense>

using namespace flint_bridge;

TCramersRule::TCramersRule(int n) : Coefficients(n, n), RightSide(n, 1)
{
}

bool TCramersRule::Solve()
{
    Results.Clear();
    Results.SetMode(Coefficients.Mode());

    TRealFractionItem d0;
    Variant text;
    Coefficients.Determinant(d0, text);
    if (ItemToReal(d0, Coefficients.Items()) == 0.0)
        return false;

    const int n = Coefficients.ColCount();
    if (RightSide.RowCount() != Coefficients.RowCount() || RightSide.ColCount() < 1) {
        ShowMessage("It is not possible to change matrix column: 1");
        return false;
    }

    // x_c = D_c / D_0. Up to the expansion's limit real mode forms every D_c
    // as the expansion does; beyond it, and in fraction mode, the system is
    // solved directly, which gives the same quotients (exactly so in
    // fraction mode).
    bool rightEmpty = false;
    for (int r = 1; r <= n; ++r)
        rightEmpty = rightEmpty || RightSide.Cell(r, 1).IsNull;

    if (Coefficients.Mode() == cmReal && n <= ExpansionLimit) {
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

    TRealFractionItem empty;
    if (rightEmpty) {
        // The right side is in every D_c: each is empty, and so is each x_c.
        for (int c = 1; c <= n; ++c)
            Results.AddItem(empty);
        return true;
    }

    if (Coefficients.Mode() == cmReal) {
        Eigen::MatrixXd a(n, n);
        Eigen::VectorXd b(n);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                a(r, c) = Coefficients.Cell(r + 1, c + 1).RealValue;
            b(r) = RightSide.Cell(r + 1, 1).RealValue;
        }
        const Eigen::VectorXd x = Eigen::PartialPivLU<Eigen::MatrixXd>(a).solve(b);
        for (int c = 0; c < n; ++c) {
            TRealFractionItem item;
            item.IsNull = false;
            item.RealValue = x(c);
            Results.AddItem(item);
        }
        return true;
    }

    FmpqMatrix a(n, n), b(n, 1), x(n, 1);
    MatrixToFmpq(Coefficients, a);
    MatrixToFmpq(RightSide, b);
    if (!fmpq_mat_solve(x.m, a.m, b.m))
        return false;
    for (int c = 0; c < n; ++c) {
        TRealFractionItem item;
        FmpqToItem(x.at(c, 0), item);
        Results.AddItem(item);
    }
    return true;
}
