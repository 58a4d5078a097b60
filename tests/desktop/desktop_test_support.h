#pragma once

// What every desktop test shares: the fake host that stands in for the main
// window, the scripted dialog service (which fails the test on a question or
// file dialog nobody expected), and a recorder of what the core would have
// shown. Messages and questions a test does not claim fail it.

#include "core/numbers.h"
#include "desktop/boxmodel.h"
#include "desktop/framemodel.h"
#include "fakehost.h"
#include "messagerecorder.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDecimals = DecimalNumberCount.load();
        DecimalNumberCount = 2;
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        m_previousDialogs = SetDialogService(std::move(dialogs));
    }

    void TearDown() override
    {
        for (const std::string &text : m_coreMessages.Take())
            ADD_FAILURE() << "unexpected message: \"" << text << "\"";
        for (const std::string &text : m_dialogs->shown)
            ADD_FAILURE() << "unexpected message box: \"" << text << "\"";
        for (const std::string &text : m_dialogs->asked)
            ADD_FAILURE() << "unclaimed question: \"" << text << "\"";
        if (!m_dialogs->replies.empty())
            ADD_FAILURE() << m_dialogs->replies.size() << " prepared answer(s) never used";
        box.reset();
        SetDialogService(std::move(m_previousDialogs));
        DecimalNumberCount = m_savedDecimals;
    }

    // The next questions get these answers, in order.
    void Answer(std::initializer_list<TAnswer> answers)
    {
        m_dialogs->replies.insert(m_dialogs->replies.end(), answers.begin(), answers.end());
    }
    // The questions asked since the last call; they count as expected.
    std::vector<std::string> TakeQuestions() { return std::exchange(m_dialogs->asked, {}); }
    // Everything shown to the user since the last call, message boxes and core
    // messages alike; it counts as expected.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> all = std::exchange(m_dialogs->shown, {});
        for (std::string &text : m_coreMessages.Take())
            all.push_back(std::move(text));
        return all;
    }

    // A new frame where the desktop's placement puts it, as the commands do.
    TFrameModel *NewFrame(const TPlaceHint &hint = {}, const TMatrix *matrix = nullptr)
    {
        const TIntPoint place = box->FindFreePlace(TBoxModel::FrameWidth, TBoxModel::FrameHeight,
                                                   TBoxModel::FrameGap, hint);
        return box->CreateFrame(place.x, place.y, matrix);
    }
    // A frame whose grid holds these texts (and nothing else).
    TFrameModel *FrameWithTexts(const std::vector<std::vector<std::string>> &rows)
    {
        host.initRows = static_cast<int>(rows.size());
        host.initCols = static_cast<int>(rows.at(0).size());
        TFrameModel *frame = NewFrame();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                frame->SetCellText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        return frame;
    }

    FakeHost host;
    std::unique_ptr<TBoxModel> box = host.NewBox();

private:
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<TDialogService> m_previousDialogs;
    MessageRecorder m_coreMessages;
    int m_savedDecimals = 4;
};

// A matrix from rows of cell texts, parsed in the given mode.
inline TMatrix MatrixOf(const std::vector<std::vector<std::string>> &rows, TCalcMode mode = cmReal)
{
    TMatrix matrix;
    matrix.SetMode(mode);
    matrix.SetSize(static_cast<int>(rows.size()),
                   rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            matrix.SetVariant(static_cast<int>(r) + 1, static_cast<int>(c) + 1,
                              Variant(rows[r][c]));
    return matrix;
}

// The texts of a grid, row by row.
inline std::vector<std::vector<std::string>> Texts(const TGridCells &grid)
{
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(grid.RowCount()));
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            rows[static_cast<std::size_t>(r)].push_back(grid.Cell(r, c));
    return rows;
}

// A grid holding these texts; rows are padded with empty cells to the widest.
inline TGridCells GridOf(const std::vector<std::vector<std::string>> &rows)
{
    std::size_t cols = 0;
    for (const auto &row : rows)
        cols = std::max(cols, row.size());
    TGridCells grid;
    grid.SetSize(static_cast<int>(rows.size()), static_cast<int>(cols));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.SetCell(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    return grid;
}
