#pragma once

#include "app/matrixdialogs/matrixdialog.h"

#include <string>

class QLabel;
class QRadioButton;
class QSpinBox;
class TFrameModel;

// "Matrix wizard": creates a matrix of a chosen size whose cells all start
// with one initial value, or resizes the active one, giving only the new
// cells the initial value.
class TFMatrixWizard : public TMatrixDialog {
    Q_OBJECT
public:
    explicit TFMatrixWizard(TMatrixDialogHost &host);

    // With a frame the wizard resizes it and proposes its size; without one
    // it creates a new frame and proposes the default size of the settings.
    void InitWizard(TFrameModel *frame);
    // The text of one new cell by the selected initial value: "0", "1" or a
    // new random value, drawn again at every call.
    std::string InitialValueText() const;

    // Creates or resizes (resizing after a question when the size changes)
    // and accepts; also when nothing changed.
    void Button1Click() override;

    TFrameModel *Frame() const { return m_frame; }

    QSpinBox &ERowCount() const { return *m_rowCount; }
    QSpinBox &EColCount() const { return *m_colCount; }
    QRadioButton &RInitialize_0() const { return *m_initialize[0]; }
    QRadioButton &RInitialize_1() const { return *m_initialize[1]; }
    QRadioButton &RInitialize_Random_Int() const { return *m_initialize[2]; }
    QRadioButton &RInitialize_Random_Real() const { return *m_initialize[3]; }
    QRadioButton &RInitialize_Random_Real01() const { return *m_initialize[4]; }
    QLabel &LNew() const { return *m_new; }

private:
    // Rows, then columns, to the size asked for; new cells get the initial value.
    void Resize(TFrameModel &frame, int rows, int cols) const;

    TFrameModel *m_frame = nullptr;
    QSpinBox *m_rowCount;
    QSpinBox *m_colCount;
    QRadioButton *m_initialize[5];
    QLabel *m_new;
};
