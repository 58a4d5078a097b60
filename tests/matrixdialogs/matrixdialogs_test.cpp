// The matrix dialogs on the offscreen platform, driven through their
// controls and their OK handlers, on a fake host with a desktop model of its
// own. Messages and questions go through a scripted dialog service.
#include "app/matrixdialogs/comboboxex.h"
#include "app/matrixdialogs/matrixdialoghost.h"
#include "app/matrixdialogs/matrixproperties.h"
#include "app/matrixdialogs/matrixwizard.h"
#include "app/matrixdialogs/realspinedit.h"
#include "app/matrixdialogs/scalaroperation.h"
#include "app/matrixdialogs/twomatrices.h"
#include "core/numbers.h"
#include "platform/dialogs.h"
#include "tests/desktop/desktop_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <set>

namespace {

// Stands in for the user at message boxes. Ask records the question and takes the next answer from
// the front of replies, so a test queues its answers in the order the questions will come. Message
// and Error only record their text for a later comparison, while an Information call or a file
// dialog fails the test at once.
class ScriptedDialogs : public TDialogService {
public:
    void Message(const std::string &text) override { messages.push_back(text); }
    void Information(const std::string &text) override { ADD_FAILURE() << "information: " << text; }
    void Error(const std::string &text) override { errors.push_back(text); }
    TAnswer Ask(const std::string &text, bool) override
    {
        asked.push_back(text);
        // front() on an empty deque is undefined, so the empty case is handled first. The failure
        // is recorded without throwing, and No gives the calling handler an answer with which it
        // can run to its end.
        if (replies.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return TAnswer::No;
        }
        const TAnswer answer = replies.front();
        replies.pop_front();
        return answer;
    }
    // Shares the answer queue with Ask and leaves the caller's bool as it was.
    TAnswer AskYesNo(const std::string &text, bool &) override { return Ask(text, false); }
    std::optional<std::string> OpenFileName(const TFileDialogRequest &) override
    {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
    }
    std::optional<std::string> SaveFileName(const TFileDialogRequest &) override
    {
        // Fails through OpenFileName, so a save request is reported with the same text and also
        // yields no name.
        return OpenFileName({});
    }

    // Filled by the test before the dialog runs. TearDown expects it to be empty again, so an
    // answer to a question that never came fails the test just as a missing answer does.
    std::deque<TAnswer> replies;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
};

// Stands in for the main window: a desktop model on the desktop tests' fake
// host, whose size of new frames the wizard proposes and stores, a record of
// the modified flag and the command refreshes, and a plain widget as owner.
class FakeDialogHost : public TMatrixDialogHost {
public:
    // Dialogs become children of this member widget, so a dialog on the stack must end before the
    // host does; otherwise the parent would delete it as well. The tests' dialogs are locals or
    // held by a unique_ptr, and both end before the fixture.
    QWidget *DialogParent() override { return &window; }
    // Lends plain pointers in the order of the box, which keeps ownership. The two-matrices dialog
    // lists the frames in this order and preselects the first two.
    std::vector<TFrameModel *> OperandFrames() const override
    {
        std::vector<TFrameModel *> frames;
        for (const auto &frame : box.Frames())
            frames.push_back(frame.get());
        return frames;
    }
    bool TitleExists(const std::string &title) const override { return box.TitleExists(title); }
    // CreateFrame is given a place but no size, so the grid starts at the desktop's default size.
    // That size is recorded before a caller can load or resize the frame. The call also marks the
    // project modified and counts a refresh, so a test that checks those records must call
    // ClearCalls after making its frames.
    TFrameModel *CreateEmptyFrame() override
    {
        const TIntPoint at = box.FindFreePlace(TBoxModel::FrameWidth, TBoxModel::FrameHeight,
                                               TBoxModel::FrameGap, TPlaceHint{});
        TFrameModel *frame = box.CreateFrame(at.x, at.y, nullptr);
        createdSizes.emplace_back(frame->Cells().RowCount(), frame->Cells().ColCount());
        SetModified(true);
        UpdateTitleAndCommands();
        return frame;
    }
    int InitRowsCount() const override { return desktop.initRows; }
    int InitColsCount() const override { return desktop.initCols; }
    void SetInitSize(int rows, int cols) override
    {
        desktop.initRows = rows;
        desktop.initCols = cols;
    }
    // The body runs once all members are built, so box already exists when the desktop starts to
    // watch it.
    FakeDialogHost() { desktop.Watch(box); }
    // Keeps a list of the calls besides the latest value, which lets a test tell no call at all
    // from a call with false.
    void SetModified(bool modified)
    {
        desktop.modified = modified;
        desktop.modifiedCalls.push_back(modified);
    }
    void UpdateTitleAndCommands() { ++desktop.updateCalls; }

    // Forgets the calls so far.
    void ClearCalls()
    {
        // Only the records go: desktop.modified keeps its value. Modified() reads the list, so it
        // answers false from here until the next SetModified(true).
        desktop.modifiedCalls.clear();
        desktop.updateCalls = 0;
    }
    // The last value set since ClearCalls, or false if there was no call. The empty check must
    // come first, as back() on an empty vector is undefined.
    bool Modified() const { return !desktop.modifiedCalls.empty() && desktop.modifiedCalls.back(); }

    // Must stay declared before box, which is constructed with a reference to it. Members are
    // destroyed in reverse order, so box also goes while the desktop still exists.
    FakeHost desktop;
    TBoxModel box{desktop};
    QWidget window;
    // The grid size of each new frame as it was made.
    std::vector<std::pair<int, int>> createdSizes;
};

using Rows = std::vector<std::vector<double>>;

// Gives each test a fresh host and a fresh scripted service. The service is installed globally
// through SetDialogService, so TearDown has to take it out again before the next test.
class MatrixDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        // The plain pointer is taken before the move empties the unique_ptr. It stays usable until
        // another service is set, which happens in TearDown.
        dialogs = service.get();
        SetDialogService(std::move(service));
        host.window.resize(1100, 800);
        host.window.show();
        // Lets the pending show events run, so a dialog opened by the test finds its parent window
        // already visible.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Read before the service is replaced, because dialogs points into the installed service.
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        SetDialogService(nullptr);
    }

    // A frame whose cells hold 1, 2, 3, ... row by row.
    TFrameModel *MakeFrame(int rows, int cols)
    {
        TMatrix matrix(rows, cols);
        // Matrix cells are counted from 1, grid cells in Values from 0. For 2 rows and 3 columns,
        // row 2 column 1 gets (2 - 1) * 3 + 1 = 4 and the last cell 6, so the last value is rows
        // times columns and every cell tells its own place.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                matrix.SetReal(r, c, (r - 1) * cols + c);
        TFrameModel *frame = host.CreateEmptyFrame();
        // Gives the frame the matrix's size, whatever default size the grid was created with.
        frame->LoadMatrix(&matrix);
        return frame;
    }
    // The grid's cells as numbers (NaN where a cell is no number).
    static Rows Values(const TFrameModel &frame)
    {
        Rows rows;
        for (int r = 0; r < frame.Cells().RowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < frame.Cells().ColCount(); ++c) {
                // Set anew for each cell, so a text that fails to parse cannot inherit its
                // neighbour's number. NaN is unequal even to itself, so a comparison of Rows with
                // an unreadable cell in it fails.
                double value = NAN;
                TryStrToFloatEx(frame.Cells().Cell(r, c), value);
                rows.back().push_back(value);
            }
        }
        return rows;
    }
    static void Select(QComboBox &box, const TFrameModel *frame)
    {
        // Frames are found by title. findText gives -1 for a title not in the list, and setting -1
        // clears the selection, which the next line catches.
        box.setCurrentIndex(box.findText(QString::fromStdString(frame->Title())));
        // A failed ASSERT leaves this helper but not the calling test, which goes on with no
        // operand selected.
        ASSERT_GE(box.currentIndex(), 0);
    }

    ScriptedDialogs *dialogs = nullptr;
    FakeDialogHost host;
};

// Runs every case on the same combo box, so each fill must also clear away what the previous one
// left.
TEST(ComboBoxEx, FillsByPositionAndReadsTheSelection)
{
    struct Case {
        int index;
        QStringList captions;
        int selected;
    };
    // A position outside the list selects nothing: three captions have positions 0 to 2, so 3
    // gives -1, as does position 0 in an empty list.
    const Case cases[] = {
        {1, {"a", "b", "c"}, 1}, {0, {"a"}, 0}, {3, {"a", "b", "c"}, -1},
        {-1, {"a", "b"}, -1},    {0, {}, -1},
    };
    QComboBox box;
    // Must vanish in the first fill; if it stayed, the count would be 4 rather than 3.
    box.addItem("left over");
    for (const Case &c : cases) {
        FillComboBoxEx(box, c.index, c.captions);
        EXPECT_EQ(box.count(), c.captions.size());
        for (int i = 0; i < box.count(); ++i) {
            EXPECT_EQ(box.itemText(i), c.captions[i]);
            // The item data carries the position as well as the caption.
            EXPECT_EQ(box.itemData(i).toInt(), i);
        }
        EXPECT_EQ(SelectedComboExItem(box), c.selected) << "index " << c.index;
    }
    FillComboBoxEx(box, 0, {"a", "b"});
    // Changes the selection as a user would, to show that the current choice is read and not the
    // position given to the fill.
    box.setCurrentIndex(1);
    EXPECT_EQ(SelectedComboExItem(box), 1);
}

// Builds the four dialogs through factories and puts each through the same checks of the shared
// base: caption, parent, single tab, buttons, placing and Escape.
TEST_F(MatrixDialogs, EachDialogHasItsCaptionTabAndButtons)
{
    MakeFrame(2, 2); // the two-matrices dialog's second operand
    struct Case {
        // Each dialog has an Init method of its own to call after construction. The lambdas return
        // a unique_ptr to the derived class, which converts to the base on return, so one loop can
        // handle all four.
        std::function<std::unique_ptr<TMatrixDialog>()> make;
        QString caption;
        QString tab;
    };
    TFrameModel *frame = MakeFrame(2, 2);
    const Case cases[] = {
        {[&] {
             auto d = std::make_unique<TFMatrixWizard>(host);
             d->InitWizard(nullptr);
             return d;
         },
         "Matrix wizard", "Matrix settings"},
        {[&] {
             auto d = std::make_unique<TFScalarOperation>(host);
             d->InitScalarOperation(TScalarOperation::Addition);
             return d;
         },
         "Scalar operation", "Specify scalar value and operation"},
        {[&] {
             auto d = std::make_unique<TFMatrixProperties>(host);
             d->InitProperties(frame);
             return d;
         },
         "Matrix properties", "Properties"},
        {[&] {
             auto d = std::make_unique<TFTwoMatrices>(host);
             d->InitTwoMatrices(TTwoMatrixOperation::Addition);
             return d;
         },
         "Two matrices operation", "Specify matrices and operation"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TMatrixDialog> dialog = c.make();
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(dialog->parentWidget(), &host.window);
        // An ASSERT, because the next line reads tab 0 and needs it to exist.
        ASSERT_EQ(dialog->PageControl().count(), 1);
        EXPECT_EQ(dialog->PageControl().tabText(0), c.tab);
        EXPECT_EQ(dialog->Button1().text(), "OK");
        EXPECT_TRUE(dialog->Button1().isDefault());
        EXPECT_EQ(dialog->Button2().text(), "Cancel");

        // Centred on the screen when shown; Escape cancels.
        dialog->show();
        QApplication::processEvents();
        const QRect screen = dialog->screen()->availableGeometry();
        // manhattanLength adds the horizontal and vertical distance, so 30 pixels across and 10
        // down is just within the limit.
        EXPECT_LE((dialog->frameGeometry().center() - screen.center()).manhattanLength(), 40)
            << c.caption.toStdString();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

// Creates one frame per radio button through the wizard. The cases depend on their order: each
// creation stores its size as the default, and the next wizard must propose it.
TEST_F(MatrixDialogs, WizardCreatesAFrameWithEachInitialValue)
{
    struct Case {
        // The object name of the radio button, by which findChild looks it up below; it must match
        // the name the wizard gives the control.
        const char *radio;
        int rows, cols;
        std::function<bool(const std::string &)> cellOk;
    };
    // Accepts numbers from 0 up to but not including below. Whole numbers from 0 to 100 are
    // therefore checked with 101, reals under 100 with 100.
    auto real = [](const std::string &text, double below, bool integral) {
        double value = NAN;
        if (!TryStrToFloatEx(text, value) || value < 0 || value >= below)
            return false;
        // At most four decimals.
        const double scaled = value * (integral ? 1 : 10000);
        return std::abs(scaled - std::round(scaled)) < 1e-6;
    };
    const Case cases[] = {
        {"RInitialize_0", 4, 2, [](const std::string &t) { return t == "0"; }},
        {"RInitialize_1", 2, 5, [](const std::string &t) { return t == "1"; }},
        {"RInitialize_Random_Int", 5, 5, [&](const std::string &t) { return real(t, 101, true); }},
        {"RInitialize_Random_Real", 5, 5,
         [&](const std::string &t) { return real(t, 100, false); }},
        {"RInitialize_Random_Real01", 5, 5,
         [&](const std::string &t) { return real(t, 1, false); }},
    };
    // The size proposed before anything was stored; updated at the end of each round, so after the
    // 4 x 2 case the second wizard has to start with 4 and 2.
    int proposedRows = 3, proposedCols = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        TFMatrixWizard wizard(host);
        wizard.InitWizard(nullptr);
        // The default size of the settings, which each creation stores.
        EXPECT_EQ(wizard.ERowCount().value(), proposedRows);
        EXPECT_EQ(wizard.EColCount().value(), proposedCols);
        EXPECT_EQ(wizard.LNew().text(), "-> new matrix.");
        EXPECT_TRUE(wizard.RInitialize_0().isChecked());

        wizard.findChild<QRadioButton *>(c.radio)->setChecked(true);
        wizard.ERowCount().setValue(c.rows);
        wizard.EColCount().setValue(c.cols);
        const int before = host.box.FrameCount();
        // Goes through the button's click signal, so the connection to the handler is tested too;
        // several other tests call Button1Click directly.
        wizard.Button1().click();

        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        // An ASSERT, as the code below takes the last frame to be the new one.
        ASSERT_EQ(host.box.FrameCount(), before + 1);
        const TFrameModel &frame = *host.box.Frames().back();
        ASSERT_EQ(frame.Cells().RowCount(), c.rows);
        ASSERT_EQ(frame.Cells().ColCount(), c.cols);
        // The new values must have reached the matrix behind the grid, not just the cells on show.
        EXPECT_EQ(frame.Matrix().RowCount(), c.rows);
        EXPECT_EQ(frame.Matrix().ColCount(), c.cols);
        std::set<std::string> distinct;
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col) {
                EXPECT_TRUE(c.cellOk(frame.Cells().Cell(r, col))) << frame.Cells().Cell(r, col);
                distinct.insert(frame.Cells().Cell(r, col));
            }
        // Each random cell is drawn on its own.
        if (QString(c.radio).contains("Random")) {
            // There are 25 cells. One draw for the whole grid would give 1 distinct text, and one
            // draw per row or per column at most 5, so more than 5 shows that cells differ within
            // rows and columns.
            EXPECT_GT(distinct.size(), 5u);
        }
        EXPECT_EQ(host.InitRowsCount(), c.rows);
        EXPECT_EQ(host.InitColsCount(), c.cols);
        proposedRows = c.rows;
        proposedCols = c.cols;
    }
    // Creating a frame asks nothing, unlike a resize of an existing one.
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_TRUE(host.Modified());
}

// Opens the wizard on an existing 3 x 3 frame. A change of size is asked about once, Yes carries
// it out, and No or an unchanged size leaves the grid as it was.
TEST_F(MatrixDialogs, WizardResizesAfterTheQuestionGivingOnlyNewCellsTheInitialValue)
{
    const std::string question = "Already make changes in matrix ?";
    struct Case {
        const char *radio;
        int rows, cols;
        std::optional<TAnswer> answer; // none: nothing may be asked
        Rows expected;
    };
    const Rows unchanged = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // The first case picks random values but keeps 3 x 3, so nothing is asked or refilled. In the
    // 2 x 4 case row 3 is cut and column 4 is new, so just that column gets 1. In the 4 x 2 case
    // column 3 is cut and the new row 4 gets 0.
    const Case cases[] = {
        {"RInitialize_Random_Int", 3, 3, std::nullopt, unchanged},
        {"RInitialize_1", 2, 4, TAnswer::Yes, {{1, 2, 3, 1}, {4, 5, 6, 1}}},
        {"RInitialize_1", 2, 4, TAnswer::No, unchanged},
        {"RInitialize_0", 4, 2, TAnswer::Yes, {{1, 2}, {4, 5}, {7, 8}, {0, 0}}},
        {"RInitialize_1", 1, 1, TAnswer::Yes, {{1}}},
        {"RInitialize_1",
         4,
         4,
         TAnswer::Yes,
         {{1, 2, 3, 1}, {4, 5, 6, 1}, {7, 8, 9, 1}, {1, 1, 1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.radio << " " << c.rows << " x " << c.cols);
        // A new frame for each case, because a resize with Yes changes the grid for good.
        TFrameModel *frame = MakeFrame(3, 3);
        dialogs->asked.clear();
        // Has to follow MakeFrame, which itself marks the project modified and counts a refresh.
        host.ClearCalls();
        // A reply is queued only where a question is due. A question in the first case would find
        // the queue empty and fail in Ask.
        if (c.answer)
            dialogs->replies.push_back(*c.answer);

        TFMatrixWizard wizard(host);
        wizard.InitWizard(frame);
        const QString title = QString::fromStdString(frame->Title());
        EXPECT_EQ(wizard.windowTitle(), "Matrix wizard [" + title + "]");
        EXPECT_EQ(wizard.LNew().text(), " [" + title + "] ");
        EXPECT_EQ(wizard.ERowCount().value(), 3);
        EXPECT_EQ(wizard.EColCount().value(), 3);

        wizard.findChild<QRadioButton *>(c.radio)->setChecked(true);
        wizard.ERowCount().setValue(c.rows);
        wizard.EColCount().setValue(c.cols);
        const int frames = host.box.FrameCount();
        wizard.Button1Click();

        // Closes with OK whether or not anything changed; no frame is added,
        // and the row and column questions of the frame are not asked too.
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_EQ(host.box.FrameCount(), frames);
        EXPECT_EQ(dialogs->asked,
                  c.answer ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(Values(*frame), c.expected);
        EXPECT_EQ(frame->Matrix().RowCount(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(frame->Matrix().ColCount(), static_cast<int>(c.expected[0].size()));
        // Only a resize changes the project, and the commands follow it.
        const bool resized = c.answer == TAnswer::Yes;
        EXPECT_EQ(host.Modified(), resized);
        EXPECT_EQ(host.desktop.updateCalls > 0, resized);
    }
    // Resizing stores no default size and leaves the delete question on.
    EXPECT_EQ(host.InitRowsCount(), 3);
    EXPECT_EQ(host.InitColsCount(), 3);
    EXPECT_TRUE(host.desktop.clearDeleteQuestion);
}

TEST_F(MatrixDialogs, WizardProposesTheGridItShows)
{
    // A new frame's matrix is empty until its grid is first committed, and
    // a grid is ahead of its matrix after an added column: the wizard works
    // on the grid.
    TFrameModel *frame = host.CreateEmptyFrame();
    // Takes the grid from 3 to 4 columns without committing it to the matrix.
    frame->AddColumn();
    TFMatrixWizard wizard(host);
    wizard.InitWizard(frame);
    EXPECT_EQ(wizard.ERowCount().value(), 3);
    EXPECT_EQ(wizard.EColCount().value(), 4);
    wizard.Button1Click();
    // No question, because the proposed 3 x 4 equals the grid. Had the counts been compared with
    // the matrix, this OK would have looked like a resize.
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_EQ(frame->Cells().ColCount(), 4);

    // The counts stay within 1 and the grid's limit.
    wizard.ERowCount().setValue(0);
    wizard.EColCount().setValue(1500);
    EXPECT_EQ(wizard.ERowCount().value(), 1);
    EXPECT_EQ(wizard.EColCount().value(), 1000);
}

TEST_F(MatrixDialogs, WizardKeepsFramesOfAnySizeAGridHolds)
{
    // Frames beyond 99 rows or columns are proposed at their own size, and
    // OK without a change asks nothing and cuts nothing.
    const std::pair<int, int> sizes[] = {{120, 3}, {3, 1000}, {1000, 1}};
    for (const auto &[rows, cols] : sizes) {
        SCOPED_TRACE(testing::Message() << rows << " x " << cols);
        TFrameModel *frame = MakeFrame(rows, cols);
        host.ClearCalls();
        TFMatrixWizard wizard(host);
        wizard.InitWizard(frame);
        EXPECT_EQ(wizard.ERowCount().value(), rows);
        EXPECT_EQ(wizard.EColCount().value(), cols);
        wizard.Button1Click();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_TRUE(dialogs->asked.empty());
        EXPECT_EQ(frame->Cells().RowCount(), rows);
        EXPECT_EQ(frame->Cells().ColCount(), cols);
        // The last cell holds rows * cols, 360 for 120 x 3, so it is lost if the end of the grid
        // was cut or refilled.
        EXPECT_EQ(Values(*frame)[rows - 1][cols - 1], rows * cols);
        EXPECT_FALSE(host.Modified());
    }
}

TEST_F(MatrixDialogs, WizardBuildsANewFrameAtTheSizeAskedFor)
{
    // A large default size edited into the settings is not built first and
    // cut afterwards.
    host.desktop.initRows = 400;
    host.desktop.initCols = 400;
    TFMatrixWizard wizard(host);
    wizard.InitWizard(nullptr);
    EXPECT_EQ(wizard.ERowCount().value(), 400);
    wizard.RInitialize_1().setChecked(true);
    wizard.ERowCount().setValue(2);
    wizard.EColCount().setValue(3);
    wizard.Button1Click();
    // createdSizes is written the moment a frame is made. The single entry 2 x 3 shows that the
    // wizard stores the asked size before it creates the frame; the other order would record 400 x
    // 400.
    EXPECT_EQ(host.createdSizes, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(Values(*host.box.Frames().back()), (Rows{{1, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(host.InitRowsCount(), 2);
    EXPECT_EQ(host.InitColsCount(), 3);
}

TEST_F(MatrixDialogs, ScalarValueTakesEitherDecimalMarkAndCountsNoNumberAsOne)
{
    // The user's locale plays no part.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char *typed;
        double value;
    };
    // The last four texts are no numbers: empty, a lone sign, or more than one decimal mark. They
    // count as 1, the value the edit starts with, and OK still accepts the dialog.
    const Case cases[] = {
        {"2,5", 2.5},
        {"2.5", 2.5},
        {"-0,125", -0.125},
        {"1e3", 1000},
        {"12345678.75", 12345678.75},
        {"", 1.0},
        {"-", 1.0},
        {"1.2.3", 1.0},
        {"1,5,5", 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TFScalarOperation dialog(host);
        dialog.InitScalarOperation(TScalarOperation::Multiplication);
        auto *edit = dialog.EValue().findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "1");
        // Sets the text from code, past the filter on typed keys, so that texts like 1.2.3 reach
        // the parser.
        edit->setText(c.typed);
        // Enter in the edit is OK.
        dialog.show();
        QTest::keyClick(&dialog.EValue(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.Value(), c.value);
        EXPECT_EQ(dialog.Operation(), TScalarOperation::Multiplication);
    }
    // The default locale belongs to the whole process, so it is put back before other tests run.
    QLocale::setDefault(QLocale::c());

    // Letters cannot be typed; the arrows step by one.
    TFScalarOperation dialog(host);
    dialog.InitScalarOperation(TScalarOperation::Addition);
    auto *edit = dialog.EValue().findChild<QLineEdit *>();
    edit->clear();
    QTest::keyClicks(&dialog.EValue(), "x2,y5");
    // The letters x and y are dropped one by one while the digits and the comma stay.
    EXPECT_EQ(edit->text(), "2,5");
    dialog.EValue().stepBy(2);
    // The text 2,5 is read as 2.5, two steps of one give 4.5, and the result is written with a
    // point.
    EXPECT_EQ(edit->text(), "4.5");
    dialog.EValue().stepBy(-10);
    // 4.5 less ten steps is -5.5, so stepping passes zero into negative values.
    EXPECT_EQ(edit->text(), "-5.5");
}

TEST_F(MatrixDialogs, ScalarOperationPreselectsTheCommandsChoiceAndReadsTheUsers)
{
    TFScalarOperation dialog(host);
    dialog.InitScalarOperation(TScalarOperation::Subtraction);
    QStringList items;
    for (int i = 0; i < dialog.COperation().count(); ++i)
        items << dialog.COperation().itemText(i);
    // The order matters: the position in the list stands for the operation, so position 2 below
    // must read back as Multiplication.
    EXPECT_EQ(items,
              QStringList({"Scalar addition", "Scalar subtraction", "Scalar multiplication"}));
    EXPECT_EQ(dialog.COperation().currentText(), "Scalar subtraction");

    dialog.COperation().setCurrentIndex(2);
    dialog.Button1().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Operation(), TScalarOperation::Multiplication);

    // Without a selection the dialog stays open.
    TFScalarOperation none(host);
    // The list has positions 0 to 2, so 3 matches no entry and nothing is selected.
    none.InitScalarOperation(static_cast<TScalarOperation>(3));
    none.Button1Click();
    EXPECT_NE(none.result(), QDialog::Accepted);
}

// Runs all cases on one frame, so an accepted title is the starting title of the next case. The
// cases that use the first title stand before those that rename the frame.
TEST_F(MatrixDialogs, PropertiesRefuseEmptyAndExistingTitles)
{
    TFrameModel *frame = MakeFrame(2, 2);
    TFrameModel *other = MakeFrame(2, 2);
    const std::string own = frame->Title();
    struct Case {
        std::string typed;
        std::string error; // empty: accepted
        std::string title; // the frame's title afterwards
    };
    const std::string empty = "Matrix`s title cannot be empty.";
    const std::string exists = "This matrix`s title already exists.";
    // Titles are trimmed before they are checked: blanks alone count as empty, and the other
    // frame's title is refused despite the spaces around it. The frame's own unchanged title is
    // refused as existing too. The comparison minds case, so the same title in lower case is
    // accepted.
    const Case cases[] = {
        {"", empty, own},
        {"   ", empty, own},
        {own, exists, own},
        {" " + other->Title() + " ", exists, own},
        {QString::fromStdString(own).toLower().toStdString(), "",
         QString::fromStdString(own).toLower().toStdString()},
        {"  Inverse of A  ", "", "Inverse of A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        dialogs->errors.clear();
        host.ClearCalls();
        TFMatrixProperties dialog(host);
        dialog.InitProperties(frame);
        EXPECT_EQ(dialog.ETitle().text().toStdString(), frame->Title());
        dialog.ETitle().setText(QString::fromStdString(c.typed));
        // Puts the focus on OK first, so that finding it in the title edit after a refusal shows
        // that the dialog moved it there.
        dialog.Button1().setFocus();
        dialog.Button1().click();
        if (c.error.empty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialogs->errors.empty());
            // The title is part of the project.
            EXPECT_TRUE(host.Modified());
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialogs->errors, std::vector<std::string>{c.error});
            EXPECT_EQ(dialog.focusWidget(), &dialog.ETitle());
            // Stricter than Modified(): a refusal may not touch the flag at all, not even to set
            // it to false.
            EXPECT_TRUE(host.desktop.modifiedCalls.empty());
        }
        EXPECT_EQ(frame->Title(), c.title);
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(MatrixDialogs, TwoMatricesListTheFramesAndRelabelForEquations)
{
    TFrameModel *a = MakeFrame(2, 2);
    TFrameModel *b = MakeFrame(2, 2);
    // A third frame, so that the preselection of the first two is a choice and not simply the
    // whole list.
    MakeFrame(2, 2);
    for (int operation = 0; operation < 4; ++operation) {
        TFTwoMatrices dialog(host);
        // The loop number serves both as the operation and as its position in the list; 3 is the
        // solving of equations.
        dialog.InitTwoMatrices(static_cast<TTwoMatrixOperation>(operation));
        EXPECT_EQ(dialog.CFirst().count(), 3);
        EXPECT_EQ(dialog.CFirst().currentText().toStdString(), a->Title());
        EXPECT_EQ(dialog.CSecond().currentText().toStdString(), b->Title());
        EXPECT_EQ(SelectedComboExItem(dialog.COperation()), operation);
        EXPECT_EQ(dialog.COperation().itemText(3), "Solve linear equations");
        const bool equations = operation == 3;
        EXPECT_EQ(dialog.LFirst().text(), equations ? "Matrix with coefficients" : "First matrix:");
        EXPECT_EQ(dialog.LSecond().text(),
                  equations ? "Right sides (column vector)" : "Second matrix:");
        // Another operation picked later keeps the labels.
        dialog.COperation().setCurrentIndex(equations ? 0 : 3);
        EXPECT_EQ(dialog.LFirst().text(), equations ? "Matrix with coefficients" : "First matrix:");
    }
}

TEST_F(MatrixDialogs, TwoMatricesRefuseOperandsThatDoNotSuitTheOperation)
{
    TFrameModel *m2x3 = MakeFrame(2, 3);
    TFrameModel *n2x3 = MakeFrame(2, 3);
    TFrameModel *m3x2 = MakeFrame(3, 2);
    TFrameModel *m2x2 = MakeFrame(2, 2);
    TFrameModel *m3x4 = MakeFrame(3, 4);
    TFrameModel *m3x3 = MakeFrame(3, 3);
    TFrameModel *m3x1 = MakeFrame(3, 1);
    TFrameModel *bad = MakeFrame(2, 3);
    // Cells count from 0 here, so this is the middle cell of the second row. One such cell is
    // enough to make the whole frame unusable as an operand.
    bad->SetCellText(1, 1, "x");
    // A blank last row is dropped by the commit: a 2 x 3 matrix.
    TFrameModel *trailing = MakeFrame(3, 3);
    for (int c = 0; c < 3; ++c)
        trailing->SetCellText(2, c, "");
    TFrameModel *unsolved = MakeFrame(2, 3);
    // The cells still hold good numbers, but a frame that shows a message has no matrix to offer
    // and is refused as a data problem.
    unsolved->SetMessage("No unique solution for equations.");

    enum Focus { None, First, Second };
    struct Case {
        TFrameModel *first, *second;
        int operation;
        std::string message; // empty: accepted
        Focus focus;
    };
    const std::string rows = "Matrices haven`t equal rows count.";
    const std::string product = "Condition for multiplication: first matrix columns count must "
                                "be equal to second matrix rows count.";
    // The order of the checks shows where a case breaks two rules. The same bad frame twice is
    // reported as equal, not as bad data, and 2 x 3 with 3 x 2 names the rows before the columns.
    // A product needs the first's columns to match the second's rows: 2 x 3 by 3 x 4 passes, 3 x 2
    // by 3 x 1 does not.
    const Case cases[] = {
        {m2x3, m2x3, 0, "First and second matrix are equal.", Second},
        {bad, m2x3, 0, "First matrix data problem.", First},
        {m2x3, bad, 0, "Second matrix data problem.", Second},
        {bad, bad, 0, "First and second matrix are equal.", Second},
        {unsolved, m2x3, 1, "First matrix data problem.", First},
        {m2x3, unsolved, 2, "Second matrix data problem.", Second},
        {m2x3, m3x2, 0, rows, Second},
        {m2x3, m3x2, 1, rows, Second},
        {m2x3, m2x2, 1, "Matrices haven`t equal columns count.", Second},
        {m2x3, n2x3, 0, "", None},
        {m2x3, trailing, 1, "", None},
        {m2x3, m3x4, 2, "", None},
        {m2x3, n2x3, 2, product, Second},
        {m3x2, m3x1, 2, product, Second},
        {m3x3, m3x2, 3, "Second matrix - \"right sides\" must be one-column vector.", Second},
        {m3x2, m3x1, 3, "Matrix with coefficients is not square matrix.", First},
        {m2x2, m3x1, 3, "Both matrix rows count must be equal.", Second},
        {m3x3, m3x1, 3, "", None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first->Title() << ", " << c.second->Title()
                                        << ", operation " << c.operation);
        dialogs->messages.clear();
        TFTwoMatrices dialog(host);
        dialog.InitTwoMatrices(static_cast<TTwoMatrixOperation>(c.operation));
        Select(dialog.CFirst(), c.first);
        Select(dialog.CSecond(), c.second);
        // Takes the focus away from the combo boxes, so the check after a refusal can see the
        // dialog set it on the operand to change.
        dialog.Button1().setFocus();
        dialog.Button1Click();
        if (c.message.empty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialogs->messages.empty());
            EXPECT_EQ(dialog.First(), c.first);
            EXPECT_EQ(dialog.Second(), c.second);
            EXPECT_EQ(static_cast<int>(dialog.Operation()), c.operation);
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialogs->messages, std::vector<std::string>{c.message});
            EXPECT_EQ(dialog.focusWidget(),
                      c.focus == First ? &dialog.CFirst() : &dialog.CSecond());
        }
    }
    // The grid had three rows. Using the frame as an operand committed it, and the blank last row
    // did not become part of the matrix.
    EXPECT_EQ(trailing->Matrix().RowCount(), 2);
    EXPECT_TRUE(dialogs->errors.empty());
}

} // namespace
