#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListView;
class QPushButton;
class QTableView;
class TMatrix;
struct TRowOperation;

// "Steps of the reduced row echelon form": the row operations in order,
// with the matrix after the selected one (the first line is the matrix they
// start from), and buttons that copy every step as text or as LaTeX.
// Belongs to the window that opens it and closes itself away.
class TFSteps : public QDialog {
    Q_OBJECT
public:
    // form: where the steps lead, shown first without replaying them.
    TFSteps(QWidget *parent, const TMatrix &start, const TMatrix &form,
            std::vector<TRowOperation> steps);
    ~TFSteps() override;

    // Offers "Put the steps on the desktop" (put is given the matrix the
    // steps start from and the steps) and "Compare with mine" (compare is
    // given the form and says what it found).
    void OfferDesktop(std::function<void(const TMatrix &, const std::vector<TRowOperation> &)> put,
                      std::function<std::string(const TMatrix &)> compare);
    void PutOnDesktop();
    void CompareWithMine();

    // Shows the matrix after step (0: the start).
    void ShowStep(int step);
    void CopyAsText();
    void CopyAsLatex();

    QListView &LSteps() const { return *m_list; }
    QTableView &GMatrix() const { return *m_grid; }
    QPushButton &BCopyText() const { return *m_copyText; }
    QPushButton &BCopyLatex() const { return *m_copyLatex; }
    QPushButton &Button2() const { return *m_close; }
    QPushButton &BPutOnDesktop() const { return *m_putOnDesktop; }
    QPushButton &BCompare() const { return *m_compare; }

    // Steps whose matrices together hold more cells than this are not
    // copied: the text would not fit a clipboard.
    static constexpr long long MaxCopiedCells = 4'000'000;

    // Whether matrices of that many cells in all go to the clipboard; the
    // user hears why not.
    static bool FitsClipboard(long long cells);

private:
    // The start, the steps and the matrix after the step shown.
    struct Data;
    std::unique_ptr<Data> m_data;
    QListView *m_list;
    QTableView *m_grid;
    QPushButton *m_copyText;
    QPushButton *m_copyLatex;
    QPushButton *m_close;
    QPushButton *m_putOnDesktop;
    QPushButton *m_compare;
};
