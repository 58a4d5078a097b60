#pragma once

#include <string>
#include <vector>

class QWidget;
class TFrameModel;

// What the matrix dialogs ask of the window that opens them (the main window,
// or a test): the desktop's frames to choose from, a new frame, the size new
// matrices start with, and the project's modified flag. Nothing else of the
// window is within their reach.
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

    // A dialog changed the project (a title, a size).
    virtual void SetModified(bool modified) = 0;
    // The window's title and command states follow the changed desktop.
    virtual void UpdateTitleAndCommands() = 0;
};
