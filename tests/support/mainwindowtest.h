#pragma once

// The main window shown in a folder of its own, with every question going
// to a scripted dialog service; a message box nobody expected fails the
// test.

#include "app/mainwindow.h"
#include "app/matrixdialogs/stepsdialog.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        dialogs = service.get();
        SetDialogService(std::move(service));
        folder = dir.path().toStdString() + "/";
        window = std::make_unique<TFMain>(folder);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        for (const std::string &text : dialogs->shown)
            ADD_FAILURE() << "message box: " << text;
        SetDialogService(nullptr);
    }

    // A new frame, active, holding the cells (of the size the settings
    // give new frames from now on).
    TFrameModel *Frame(const std::vector<std::vector<std::string>> &rows)
    {
        window->Setup().SetInitRowsCount(static_cast<int>(rows.size()));
        window->Setup().SetInitColsCount(static_cast<int>(rows[0].size()));
        window->Actions().newMatrix.menu->trigger();
        TFrameModel *frame = window->BoxModel().Frames().back().get();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                frame->SetCellText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        return frame;
    }

    QTemporaryDir dir;
    std::string folder;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TFMain> window;
};

// The same window at a size that holds a few frames side by side, in
// fraction mode; a steps window a command left open closes before it.
class FractionDesktopTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window->resize(1100, 800);
        window->ApplyCalcMode(1);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget *steps : QApplication::topLevelWidgets())
            if (qobject_cast<TFSteps *>(steps) != nullptr)
                steps->close();
        MainWindowTest::TearDown();
    }
};
