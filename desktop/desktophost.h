#pragma once

#include "desktop/gridcells.h"

#include <cstdint>
#include <functional>

class TFrameModel;

// Work on a frame's data of at least this many cells runs on the worker
// behind the progress window; smaller work, done in a moment, runs at once,
// so that no progress window flashes for a small matrix.
inline constexpr std::int64_t LongWorkCells = 20000;

// What the desktop asks of the window that hosts it (the main window, or a
// test): the project's modified flag, command refresh, the settings frames
// use, and the close request of a frame. A frame's calculation mode is its
// own (TFrameModel::IsFractionMode), not the host's.
class TDesktopHost {
public:
    virtual ~TDesktopHost() = default;

    virtual void SetModified(bool modified) = 0;
    virtual void UpdateTitleAndCommands() = 0;

    virtual int InitRowsCount() const = 0;
    virtual int InitColsCount() const = 0;
    virtual TTextAlignment ColumnAlignment() const = 0;
    // Ask before data inside a frame is cleared or deleted.
    virtual bool ClearDeleteQuestion() const = 0;

    // A short notice that must not block typing (a refused cell text).
    virtual void ShowHint(const std::string &text) = 0;

    // The frame asks to be deleted (the Delete key in its grid); the host
    // handles it later, from its event loop, after a confirmation.
    virtual void RequestCloseMatrix(TFrameModel *frame) = 0;

    // Runs work that reads a frame's data (of about cells cells) and writes
    // only its own copies; a host with a window runs it from LongWorkCells on
    // off the window's thread, behind its progress window. False when the
    // user cancelled; an exception the work throws comes back here.
    virtual bool RunFrameWork(std::int64_t cells, const std::function<void()> &work)
    {
        (void)cells;
        work();
        return true;
    }
};
