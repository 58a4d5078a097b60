#pragma once

#include <string>
#include <vector>

class QWidget;
class TFrameModel;

// What the matrix dialogs ask of the window that opens them (the main window,
// or a test): the desktop's frames to choose from, a new frame, the size new
// matrices start with. Nothing else of the window is within their reach.
class TMatrixDialogHost {
public:
    virtual ~TMatrixDialogHost() = default;

    // The window the dialogs belong to: they open modal over it.
    virtual QWidget *DialogParent() = 0;

    // The frames of the desktop in their order: the operands a dialog offers.
    virtual std::vector<TFrameModel *> OperandFrames() const = 0;
    // True when a frame of the desktop already has the title (exact compare).
    virtual bool TitleExists(const std::string &title) const = 0;
    // A new empty frame of the default size, at a free place of the desktop,
    // in the current calculation mode; the project counts as modified.
    // nullptr, after the user was told, when the desktop holds all it can.
    virtual TFrameModel *CreateEmptyFrame() = 0;

    // The size a new matrix starts with, from the settings.
    virtual int InitRowsCount() const = 0;
    virtual int InitColsCount() const = 0;
    // Stores the size of the matrix just created as that of the next ones.
    virtual void SetInitSize(int rows, int cols) = 0;
    // What a dialog changes of a frame (a title, a size) the frame itself
    // tells the program (TFrameModel::ChangedByUser and its signals).
};
