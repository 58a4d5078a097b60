#pragma once

#include "app/matrixdialogs/matrixdialoghost.h"
#include "app/matrixdialogs/rowoperations.h"
#include "core/helpers.h"
#include "desktop/boxmodel.h"
#include "operations/commandtable.h"

#include <QPointer>

#include <cstddef>
#include <string>
#include <vector>

class TFMain;
class TGridView;

// The commands on the desktop's matrices (commands_matrix.cpp,
// commands_operations.cpp, commands_recompute.cpp): new frames and their
// data, rows and columns, the rows of the table of operation commands and
// their recomputation. They work on the window's document and active grid,
// and serve the matrix dialogs as their host.
class TMatrixCommands : public TMatrixDialogHost, public TRowOperationsHost {
public:
    explicit TMatrixCommands(TFMain &window);
    ~TMatrixCommands() override;

    // The matrix dialogs' host.
    QWidget *DialogParent() override;
    std::vector<TFrameModel *> OperandFrames() const override;
    bool TitleExists(const std::string &title) const override;
    TFrameModel *CreateEmptyFrame() override;
    int InitRowsCount() const override;
    int InitColsCount() const override;
    void SetInitSize(int rows, int cols) override;

    // New frames and their data (commands_matrix.cpp).
    void MNewMatrixClick();
    void NewMatrixWithRandom(TRandomKind kind);
    void FillWithRandom(TRandomKind kind, bool skipQuestion);
    void MMatrixFillWithIdentityClick();
    void MMatrixPropertiesClick();
    void MMatrixWizardClick();
    void MAddColumnClick();
    void MAddRowClick();
    void MDeleteColumnClick();
    void MDeleteRowClick();
    void MCloneMatrixClick();
    void MCloseMatrixClick();
    void MCloseAllMatricesClick();
    void MRefreshClick();

    // A row of the table of operation commands (commands_operations.cpp):
    // its operands (the active frame, or the dialog's choice) and value,
    // its result frames linked to them with their recipes, the steps window
    // of the echelon form.
    void RunOperation(const TOperationCommand &command);

    // Row operations by hand (commands_rowoperations.cpp): the panel, its
    // steps, and the program's own steps laid out as such a chain.
    void ShowRowOperations();
    TFRowOperations *RowOperationsPanel() const { return m_rowOperations; }
    TBoxModel &Desktop() override;
    TFrameModel *ApplyRowOperation(TFrameModel &source, const std::string &operation) override;
    void PutElementaryMatrix(TFrameModel &step, bool wholeChain) override;
    void PrintChain(TFrameModel &step) override;
    // The steps of the reduction of the frame of that key, which started
    // from start, as a chain of frames from it; false when they were not
    // laid out (the user was told why: the frame is gone or has changed).
    bool PutStepsOnDesktop(const std::string &sourceKey, const TMatrix &start,
                           const std::vector<TRowOperation> &steps);
    // Whether the user's chains from the frame of that key reached the
    // reduced form, for the user.
    std::string CompareWithChains(const std::string &sourceKey, const TMatrix &form) const;

    // Recomputing results from their recipes (commands_recompute.cpp).
    void MRecomputeClick();
    void MKeepAsDataClick();
    void MRecomputeAllClick();
    // Starts the automatic recomputation (when the settings ask for it)
    // once a change made results stale and no cell is being edited.
    void RecomputeWhenDue();

private:
    // A result on the desktop: a new frame at a free place, linked to its source.
    TFrameModel *PutResult(const TOperationResult &result, const TPlaceHint &hint);
    // The same for a result computed on the worker with the texts of its
    // grid (CellTexts), both moved into the new frame: nothing is copied or
    // written out twice on this thread.
    TFrameModel *PutResult(TOperationResult &&result, std::vector<std::string> &&texts,
                           const TPlaceHint &hint);
    // One step of a chain: the new frame the operation makes of the source's
    // committed matrix, which has the rows or columns it names; none when
    // the work failed or was cancelled.
    TFrameModel *PlaceStep(TFrameModel &source, const TElementaryOperation &step);
    // The desktop keeps its bound on frames: false, after the user was told,
    // when it cannot take that many more.
    bool RoomForNewFrame(int frames = 1);
    TGridView *ConfirmNewData(bool skipQuestion);
    void Recompute(const std::vector<TFrameModel *> &targets);
    // Computes the command (on the worker when it is long) and puts its
    // frames on the desktop, linked to the operands with one step and their
    // recipes; the frames placed, none when it was cancelled or failed.
    std::vector<TFrameModel *> ComputeAndPlace(const TOperationCommand &command, double value,
                                               const std::string &text,
                                               const std::vector<TFrameModel *> &operands);
    // The first frame of a command whose result may lack a later frame
    // (eigenvalues that are all rational) gets that frame now when its
    // recomputation makes one and the desktop has none.
    void AddMissingPart(TFrameModel &frame, const TOperationCommand &command, std::size_t part,
                        const TAnalysisFrame &made);
    // The recipe of a command's frame: its part's name, the value, the
    // operands' keys.
    static TRecipe RecipeOf(const TOperationCommand &command, std::size_t part, double value,
                            const std::vector<TFrameModel *> &operands,
                            const std::string &text = {});

    TFMain &m_window;
    // The desktop's mark generation the last automatic recomputation ran for.
    int m_recomputedGeneration = 0;
    QPointer<TFRowOperations> m_rowOperations;
};
