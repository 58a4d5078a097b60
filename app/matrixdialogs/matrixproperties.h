#pragma once

#include "app/matrixdialogs/matrixdialog.h"

class QLineEdit;
class TFrameModel;

// "Matrix properties": the title of a matrix.
class TFMatrixProperties : public TMatrixDialog {
    Q_OBJECT
public:
    explicit TFMatrixProperties(TMatrixDialogHost &host);

    void InitProperties(TFrameModel *frame);

    // Gives the frame the trimmed title and accepts; an empty title, or one
    // that any frame has already (this one included), is refused with an
    // error and the title edit gets the focus.
    void Button1Click() override;

    TFrameModel *Frame() const { return m_frame; }
    QLineEdit &ETitle() const { return *m_title; }

private:
    TFrameModel *m_frame = nullptr;
    QLineEdit *m_title;
};
