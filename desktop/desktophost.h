#pragma once

#include "core/viewwork.h"
#include "desktop/gridcells.h"

#include <cstdint>
#include <functional>
#include <optional>

class TFrameModel;

// Work on a frame's data of at least this many cells runs on the worker
// behind the progress window; smaller work, done in a moment, runs at once,
// so that no progress window flashes for a small matrix.
inline constexpr std::int64_t LongWorkCells = 20000;

// What the desktop reads of the program that hosts it (the main window, or a
// test): the settings frames use, and how work on a frame's data is run. It
// never calls up into the window: what the window must know of (a change of
// the project's data, a new shape, a hint, a frame that asks to be closed)
// comes as signals of the desktop (TBoxModel). A frame's calculation mode
// is its own (TFrameModel::IsFractionMode), not the host's.
class TDesktopHost {
public:
    virtual ~TDesktopHost() = default;

    virtual int InitRowsCount() const = 0;
    virtual int InitColsCount() const = 0;
    virtual TTextAlignment ColumnAlignment() const = 0;
    // Ask before data inside a frame is cleared or deleted.
    virtual bool ClearDeleteQuestion() const = 0;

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

// Runs work on a frame's data through the host's RunFrameWork, as work that
// sees the view read-only and copies of the values given (RunOnView). Its
// result, or nothing when the user cancelled; an exception of the work
// comes back here.
template <typename View, typename Work, typename... Values>
auto RunFrameReading(TDesktopHost &host, std::int64_t cells, const View &view, Work work,
                     Values... values)
{
    return RunOnView(
        [&host, cells](const std::function<void()> &task) {
            return host.RunFrameWork(cells, task);
        },
        view, work, values...);
}
