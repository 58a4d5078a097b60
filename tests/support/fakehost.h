#pragma once

// The main window as the desktop model sees it: settings a test sets, and a
// record of what the desktop asked of it. Shared by the desktop, view and
// project tests and the benchmarks.

#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeHost : public TDesktopHost {
public:
    // Records what the desktop tells its window, as the main window hears
    // it: a change of the project's data, a change of what the commands
    // allow, a hint, a frame that asks to be closed. The host outlives the
    // desktop.
    void Watch(TBoxModel &box)
    {
        QObject::connect(&box, &TBoxModel::frameDataChanged, [this] {
            modified = true;
            modifiedCalls.push_back(true);
        });
        QObject::connect(&box, &TBoxModel::frameStateChanged, [this] { ++updateCalls; });
        QObject::connect(&box, &TBoxModel::hintWanted,
                         [this](const std::string &text) { hints.push_back(text); });
        QObject::connect(&box, &TBoxModel::closeRequested,
                         [this](TFrameModel *frame) { closeRequests.push_back(frame); });
    }
    // A desktop on this host, watched.
    std::unique_ptr<TBoxModel> NewBox()
    {
        auto box = std::make_unique<TBoxModel>(*this);
        Watch(*box);
        return box;
    }
    int InitRowsCount() const override { return initRows; }
    int InitColsCount() const override { return initCols; }
    TTextAlignment ColumnAlignment() const override { return alignment; }
    bool ClearDeleteQuestion() const override { return clearDeleteQuestion; }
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
