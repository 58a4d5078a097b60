#pragma once

// What every desktop test shares: a host that stands in for the main window
// (settings, calculation mode, and a record of what the desktop asked of it),
// a dialog service that answers questions from a queue and fails the test on
// a question nobody expected, and a message sink that records what the core
// would have shown. Messages and questions a test does not claim fail it.

#include "core/messages.h"
#include "core/numbers.h"
#include "desktop/boxmodel.h"
#include "desktop/desktophost.h"
#include "desktop/framemodel.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FakeHost : public TDesktopHost {
public:
    void SetModified(bool modified) override { modifiedCalls.push_back(modified); }
    void UpdateTitleAndCommands() override { ++updateCalls; }
    int InitRowsCount() const override { return initRows; }
    int InitColsCount() const override { return initCols; }
    TTextAlignment ColumnAlignment() const override { return alignment; }
    bool ClearDeleteQuestion() const override { return clearDeleteQuestion; }
    void RequestCloseMatrix(TFrameModel *frame) override { closeRequests.push_back(frame); }
    void ShowHint(const std::string &text) override { hints.push_back(text); }

    int initRows = 3;
    int initCols = 3;
    TTextAlignment alignment = TTextAlignment::Center;
    bool clearDeleteQuestion = true;

    std::vector<bool> modifiedCalls;
    int updateCalls = 0;
    std::vector<TFrameModel *> closeRequests;
    std::vector<std::string> hints;
};

class FakeDialogs : public TDialogService {
public:
    void Message(const std::string &text) override { shown.push_back(text); }
    void Information(const std::string &text) override { shown.push_back(text); }
    void Error(const std::string &text) override { shown.push_back(text); }
    TAnswer Ask(const std::string &text, bool) override
    {
        asked.push_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: \"" << text << "\"";
            return TAnswer::No;
        }
        const TAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    TAnswer AskYesNo(const std::string &text, bool &showFlag) override
    {
        if (!showFlag)
            return TAnswer::NotAsked;
        return Ask(text, false);
    }
    std::optional<std::string> OpenFileName(const TFileDialogRequest &request) override
    {
        ADD_FAILURE() << "unexpected open dialog: \"" << request.caption << "\"";
        return std::nullopt;
    }
    std::optional<std::string> SaveFileName(const TFileDialogRequest &request) override
    {
        ADD_FAILURE() << "unexpected save dialog: \"" << request.caption << "\"";
        return std::nullopt;
    }

    std::deque<TAnswer> answers;
    std::vector<std::string> asked;
    std::vector<std::string> shown;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDecimals = DecimalNumberCount.load();
        DecimalNumberCount = 2;
        m_previousSink =
            SetMessageSink([this](const std::string &text) { m_coreMessages.push_back(text); });
        auto dialogs = std::make_unique<FakeDialogs>();
        m_dialogs = dialogs.get();
        m_previousDialogs = SetDialogService(std::move(dialogs));
    }

    void TearDown() override
    {
        for (const std::string &text : m_coreMessages)
            ADD_FAILURE() << "unexpected message: \"" << text << "\"";
        for (const std::string &text : m_dialogs->shown)
            ADD_FAILURE() << "unexpected message box: \"" << text << "\"";
        for (const std::string &text : m_dialogs->asked)
            ADD_FAILURE() << "unclaimed question: \"" << text << "\"";
        if (!m_dialogs->answers.empty())
            ADD_FAILURE() << m_dialogs->answers.size() << " prepared answer(s) never used";
        box.reset();
        SetDialogService(std::move(m_previousDialogs));
        SetMessageSink(std::move(m_previousSink));
        DecimalNumberCount = m_savedDecimals;
    }

    // The next questions get these answers, in order.
    void Answer(std::initializer_list<TAnswer> answers)
    {
        m_dialogs->answers.insert(m_dialogs->answers.end(), answers);
    }
    // The questions asked since the last call; they count as expected.
    std::vector<std::string> TakeQuestions() { return std::exchange(m_dialogs->asked, {}); }
    // Everything shown to the user since the last call, message boxes and core
    // messages alike; it counts as expected.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> all = std::exchange(m_dialogs->shown, {});
        for (std::string &text : std::exchange(m_coreMessages, {}))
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
    std::unique_ptr<TBoxModel> box = std::make_unique<TBoxModel>(host);

private:
    FakeDialogs *m_dialogs = nullptr;
    std::unique_ptr<TDialogService> m_previousDialogs;
    std::vector<std::string> m_coreMessages;
    MessageSink m_previousSink;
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
