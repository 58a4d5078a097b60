// Recovery copies of unsaved work: written on the worker while the project
// has changes (what was typed but not committed included), never for an
// unchanged or saved project, gone at a normal end; the copy of a program
// that did not end normally offered at the next start, recovered as an
// unsaved project under its old name, declined (kept until the next save)
// or found unreadable and put aside.
#include "app/mainwindow.h"
#include "app/recovery.h"
#include "desktop/projectformat.h"
#include "fakehost.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

bool Exists(const std::string &path)
{
    return QFile::exists(QString::fromStdString(path));
}

// Waits for the copy being written, on the event, never for a time.
bool WaitForCopy(TRecovery &recovery)
{
    QSignalSpy written(&recovery, &TRecovery::written);
    recovery.WriteNow();
    if (!recovery.Writing())
        return false;
    return written.wait(60000) && written.front().front().toBool();
}

class RecoveryTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ScriptedDialogs>();
        dialogs = service.get();
        SetDialogService(std::move(service));
        // Where the window keeps its copies: the user's data folder of this
        // run of the tests, empty for each test.
        folder = TRecovery::DefaultFolder();
        QDir(QString::fromStdString(folder)).removeRecursively();
    }
    void TearDown() override
    {
        for (const std::string &text : dialogs->shown)
            ADD_FAILURE() << "message box: " << text;
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        SetDialogService(nullptr);
    }
    // A copy as a program that was killed leaves it: the project, and when
    // and under which name it was written; no program holds its lock.
    std::string LeftCopy(const std::string &project, const char *time, const std::string &text,
                         const char *name = "session-1000-99999")
    {
        QDir().mkpath(QString::fromStdString(folder));
        const std::string base = folder + name;
        std::ofstream(base + ".xml") << text;
        std::ofstream(base + ".json")
            << "{\"project\": \"" << project << "\", \"time\": \"" << time << "\"}";
        return base + ".xml";
    }
    // The text of a project of one frame A = [[1, 2]].
    std::string ProjectText()
    {
        FakeHost host;
        TDocument document(host);
        TFrameModel *a = document.Box().CreateFrame(20, 20, nullptr);
        a->TruncateGrid(1, 2);
        a->SetCellText(0, 0, "1");
        a->SetCellText(0, 1, "2");
        EXPECT_TRUE(a->CommitGrid());
        return ProjectDocumentText(document.Box());
    }

    QTemporaryDir dir;
    std::string folder;
    ScriptedDialogs *dialogs = nullptr;
};

} // namespace

TEST_F(RecoveryTests, ACopyIsWrittenOnlyOfChangesNotSavedAndGoesAtANormalEnd)
{
    FakeHost host;
    TDocument document(host);
    document.SetProjectFileName("/home/ann/lab.xml");
    std::string copyFile;
    {
        TRecovery recovery(document, folder);
        copyFile = recovery.CopyFile();
        EXPECT_FALSE(WaitForCopy(recovery)) << "nothing changed";

        TFrameModel *a = document.Box().CreateFrame(20, 20, nullptr);
        a->TruncateGrid(1, 1);
        a->SetCellText(0, 0, "42"); // typed, not committed
        ASSERT_TRUE(document.Modified());
        ASSERT_TRUE(WaitForCopy(recovery));
        EXPECT_FALSE(WaitForCopy(recovery)) << "no change since the last copy";

        const TProjectContent copy = ReadProjectContent(copyFile);
        ASSERT_EQ(copy.frames.size(), 1u);
        EXPECT_EQ(copy.frames[0].matrix.GetText(1, 1), "42.0000");
        EXPECT_TRUE(a->Cells().AllEdited()) << "the desktop itself is not committed";
        const std::vector<TRecovery::TLeftCopy> others = recovery.LeftCopies();
        EXPECT_TRUE(others.empty()) << "its own copy is no left copy";

        // A saved project needs no copy.
        document.MarkSaved();
        EXPECT_FALSE(Exists(copyFile));
        a->EditStarted(0, 0);
        a->SetCellText(0, 0, "43");
        a->EditEnded(0, 0);
        ASSERT_TRUE(WaitForCopy(recovery));
        EXPECT_TRUE(Exists(copyFile));
    }
    EXPECT_FALSE(Exists(copyFile)) << "a normal end removes it";
}

TEST_F(RecoveryTests, OnlyCopiesOfProgramsThatAreGoneAreLeftCopies)
{
    LeftCopy("/home/ann/old.xml", "2027-01-04T10:15:00", ProjectText());
    FakeHost host;
    TDocument first(host);
    TDocument second(host);
    TRecovery running(first, folder);
    first.Box().CreateFrame(20, 20, nullptr);
    ASSERT_TRUE(WaitForCopy(running));

    TRecovery starting(second, folder);
    const std::vector<TRecovery::TLeftCopy> copies = starting.LeftCopies();
    ASSERT_EQ(copies.size(), 1u) << "the running program's copy is not offered";
    EXPECT_EQ(copies[0].projectName, "/home/ann/old.xml");
    EXPECT_EQ(copies[0].time, QDateTime::fromString("2027-01-04T10:15:00", Qt::ISODate));

    // Declined, it stays until the next save, and is not offered again.
    starting.Decline(copies[0]);
    EXPECT_TRUE(starting.LeftCopies().empty());
    EXPECT_TRUE(Exists(copies[0].file));
    second.MarkSaved();
    EXPECT_FALSE(Exists(copies[0].file));
}

TEST_F(RecoveryTests, TheNextStartRecoversTheWorkAsAnUnsavedProjectUnderItsOldName)
{
    const std::string copy = LeftCopy("/home/ann/old.xml", "2027-01-04T22:41:07", ProjectText());
    dialogs->replies.push_back({TAnswer::Yes, true});
    TFMain window(dir.path().toStdString() + "/");
    QApplication::sendPostedEvents(&window);
    ASSERT_EQ(dialogs->asked,
              (std::vector<std::string>{"Quorvel Calculator did not end normally. Recover the "
                                        "work of 4 January 2027, 22:41?"}));
    ASSERT_EQ(window.BoxModel().FrameCount(), 1);
    EXPECT_EQ(window.BoxModel().Frames()[0]->Matrix().GetText(1, 2), "2.0000");
    EXPECT_EQ(window.ProjectFileName(), "/home/ann/old.xml");
    EXPECT_TRUE(window.Modified());
    // The copy is this program's own now: a second start finds none left.
    EXPECT_FALSE(Exists(copy));
    EXPECT_TRUE(Exists(window.Recovery().CopyFile()));
    EXPECT_TRUE(window.Recovery().LeftCopies().empty());
}

TEST_F(RecoveryTests, NoKeepsTheCopyAndAnUnreadableCopyIsPutAside)
{
    const std::string copy = LeftCopy("", "2027-01-04T08:00:00", ProjectText());
    {
        dialogs->replies.push_back({TAnswer::No, true});
        TFMain window(dir.path().toStdString() + "/");
        QApplication::sendPostedEvents(&window);
        EXPECT_EQ(dialogs->asked.size(), 1u);
        EXPECT_EQ(window.BoxModel().FrameCount(), 0);
        EXPECT_TRUE(Exists(copy));
    }
    EXPECT_TRUE(Exists(copy)) << "kept until a save";

    LeftCopy("", "2027-01-04T08:00:00", "<Sernavik><Data>");
    dialogs->asked.clear();
    dialogs->replies.push_back({TAnswer::Yes, true});
    TFMain window(dir.path().toStdString() + "/");
    QApplication::sendPostedEvents(&window);
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].starts_with("The recovery copy could not be read: "))
        << dialogs->errors[0];
    EXPECT_NE(dialogs->errors[0].find(".unreadable.xml."), std::string::npos);
    dialogs->shown.clear();
    EXPECT_EQ(window.BoxModel().FrameCount(), 0);
    EXPECT_FALSE(Exists(copy));
    EXPECT_TRUE(window.Recovery().LeftCopies().empty()) << "never offered again";
}

TEST_F(RecoveryTests, TheOlderOfTwoLeftCopiesWaitsForTheNextStart)
{
    const std::string older =
        LeftCopy("/home/ann/a.xml", "2027-01-03T09:00:00", ProjectText(), "session-1-11111");
    LeftCopy("/home/ann/b.xml", "2027-01-04T09:00:00", ProjectText(), "session-2-22222");
    dialogs->replies.push_back({TAnswer::Yes, true});
    TFMain window(dir.path().toStdString() + "/");
    QApplication::sendPostedEvents(&window);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_NE(dialogs->asked[0].find("4 January 2027"), std::string::npos);
    EXPECT_EQ(window.ProjectFileName(), "/home/ann/b.xml");
    dialogs->files.push_back(dir.path().toStdString() + "/saved.xml");
    window.Actions().saveProjectAs.menu->trigger();
    ASSERT_FALSE(window.Modified());
    EXPECT_TRUE(Exists(older)) << "never offered, so never declined";
    const std::vector<TRecovery::TLeftCopy> left = window.Recovery().LeftCopies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].projectName, "/home/ann/a.xml");
}

TEST_F(RecoveryTests, EveryKindOfChangeMakesTheNextCopy)
{
    FakeHost host;
    TDocument document(host);
    TRecovery recovery(document, folder);
    TFrameModel *a = document.Box().CreateFrame(20, 20, nullptr);
    ASSERT_TRUE(WaitForCopy(recovery));
    const struct {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"a column deleted",
         [a] {
             a->SetActiveColumn(1);
             a->DeleteActiveColumn();
         }},
        {"a title", [a] { a->SetTitle("Data"); }},
        {"kept as data", [a] { a->MarkInconsistent(); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        EXPECT_TRUE(WaitForCopy(recovery));
    }
}
