#pragma once

// The main window shown in a folder of its own, with every question going
// to a scripted dialog service; a message box nobody expected fails the
// test.

#include "app/mainwindow.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

    QTemporaryDir dir;
    std::string folder;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TFMain> window;
};
