#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <variant>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TBoxModel;
class TFrameModel;
class TMatrix;
struct TChainStep;
struct TElementaryOperation;

// The matrices and steps of a chain of frames (RowOperationChain), up to the
// first that can no longer be read as one (a message, a recipe that no
// longer fits the matrix before it).
std::vector<TChainStep> ChainSteps(const std::vector<TFrameModel *> &chain);
// Whether every frame of a chain of at least one step reads so, without
// copying its matrices.
bool IsChainWhole(const std::vector<TFrameModel *> &chain);
// The chain that ends at the frame (RowOperationChain) and its steps, read
// whole; false, after the user was told why, when the frame is no step or
// a step of its chain no longer reads.
bool ReadWholeChain(const TBoxModel &box, TFrameModel &end, std::vector<TFrameModel *> &frames,
                    std::vector<TChainStep> &steps);

// What the row operations panel asks of the program.
class TRowOperationsHost {
public:
    virtual ~TRowOperationsHost() = default;
    // The desktop whose active frame the panel works on.
    virtual TBoxModel &Desktop() = 0;
    // The step: a new frame made from the source by the operation (as its
    // parser reads it), to the right of the source and linked to it; none
    // when it was not made (the user was told why).
    virtual TFrameModel *ApplyRowOperation(TFrameModel &source, const std::string &operation) = 0;
    // Puts on the desktop the elementary matrix of the step that made the
    // frame, or the product of the elementary matrices of its whole chain.
    virtual void PutElementaryMatrix(TFrameModel &step, bool wholeChain) = 0;
    // Prints the chain that ends at the frame, a picture of each matrix
    // under its step.
    virtual void PrintChain(TFrameModel &step) = 0;
};

// "Row operations": a small window beside the desktop that works on its
// active frame. The learner chooses an elementary operation on the rows or
// the columns (swap, scale by c, add c times another) and applies it; the
// result is a new frame to the right, linked by the operation, and the
// panel moves on to it, so that a reduction by hand becomes a chain across
// the desktop. It says whether the matrix is in row echelon form and in
// reduced form, and where the next pivot is; Hint tells a next step of an
// elimination (a swap only where the pivot is 0). It also copies the chain as LaTeX and
// puts elementary matrices on the desktop, and prints it as a page of steps.
class TFRowOperations : public QDialog {
    Q_OBJECT
public:
    enum class TKind { Swap, Scale, Add };

    TFRowOperations(QWidget *parent, TRowOperationsHost &host);
    ~TFRowOperations() override;

    // The frame the panel works on (the desktop's active frame), or none.
    TFrameModel *Frame() const { return m_frame; }
    // The operation the controls compose, as its parser reads it.
    std::string OperationText() const;
    // What the controls compose: the operation as the steps window writes
    // it, or why it is refused.
    QString PreviewText() const;
    // Sets the controls to an operation of the kind on rows (or columns).
    void SetOperation(TKind kind, int i, int j, const QString &factor, bool columns = false);

    // Makes the step, or says why not.
    void Apply();
    // Shows the next step and sets the controls to it.
    void ShowHint();
    void CopyStepsAsLatex();

    QLabel &LWhere() const { return *m_where; }
    QLabel &LState() const { return *m_state; }
    QLabel &LHint() const { return *m_hint; }
    QLabel &LPreview() const { return *m_preview; }
    QPushButton &BApply() const { return *m_apply; }
    QPushButton &BHint() const { return *m_hintButton; }
    QPushButton &BCopyLatex() const { return *m_copyLatex; }
    QPushButton &BElementary() const { return *m_elementary; }
    QPushButton &BProduct() const { return *m_product; }
    QPushButton &BPrint() const { return *m_print; }

    // Reads the active frame again (a test may call it at once).
    void Refresh();

private:
    void FollowActiveFrame();
    void ScheduleRefresh();
    // The line fields reach as far as the matrix has rows (or columns).
    void FitLineFields();
    void UpdatePreview();
    // The frame's matrix as its grid stands (a copy committed), or none.
    std::unique_ptr<TMatrix> CurrentMatrix() const;
    // The operation the controls compose on the matrix, or why there is
    // none (empty: no matrix).
    std::variant<TElementaryOperation, QString> Composed() const;

    TRowOperationsHost &m_host;
    TFrameModel *m_frame = nullptr;
    std::unique_ptr<TMatrix> m_matrix;
    // The largest entry of the chain's first matrix (real mode).
    double m_chainScale = 0.0;
    bool m_refreshDue = false;
    QLabel *m_where;
    QLabel *m_state;
    QLabel *m_hint;
    QComboBox *m_lines;
    QButtonGroup *m_kinds;
    QRadioButton *m_swap;
    QRadioButton *m_scale;
    QRadioButton *m_add;
    QSpinBox *m_i;
    QSpinBox *m_j;
    QLineEdit *m_factor;
    QLabel *m_iLabel;
    QLabel *m_jLabel;
    QLabel *m_factorLabel;
    QLabel *m_preview;
    QPushButton *m_apply;
    QPushButton *m_hintButton;
    QPushButton *m_copyLatex;
    QPushButton *m_elementary;
    QPushButton *m_product;
    QPushButton *m_print;
    QPushButton *m_close;
};
