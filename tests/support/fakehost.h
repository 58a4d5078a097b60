#pragma once

// The main window as the desktop model sees it: settings a test sets, and a
// record of what the desktop asked of it. Shared by the desktop, view and
// project tests and the benchmarks.

#include "desktop/desktophost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FakeHost : public TDesktopHost {
public:
    void SetModified(bool modified) override
    {
        this->modified = modified;
        modifiedCalls.push_back(modified);
    }
    void UpdateTitleAndCommands() override { ++updateCalls; }
    int InitRowsCount() const override { return initRows; }
    int InitColsCount() const override { return initCols; }
    TTextAlignment ColumnAlignment() const override { return alignment; }
    bool ClearDeleteQuestion() const override { return clearDeleteQuestion; }
    void RequestCloseMatrix(TFrameModel *frame) override { closeRequests.push_back(frame); }
    void ShowHint(const std::string &text) override { hints.push_back(text); }
    bool RunFrameWork(std::int64_t cells, const std::function<void()> &work) override
    {
        frameWorkCells.push_back(cells);
        work();
        return true;
    }

    int initRows = 3;
    int initCols = 3;
    TTextAlignment alignment = TTextAlignment::Center;
    bool clearDeleteQuestion = true;

    bool modified = false; // the last state set
    std::vector<bool> modifiedCalls;
    int updateCalls = 0;
    std::vector<TFrameModel *> closeRequests;
    std::vector<std::string> hints;
    std::vector<std::int64_t> frameWorkCells; // one item per run
};
