// The calculator's web update from the check to the hand-over, against a
// real FTP server: the four results of the check, the questions and
// messages word for word, the download off the window's thread, and the
// start of the update manager.

#include "app/dialogs/gaugewindow.h"
#include "app/mainwindow.h"
#include "app/webupdate.h"
#include "core/constants.h"
#include "ftpfixture.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "scripteddialogs.h"
#include "settings/setup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The folders of the running version and of the next one on the server.
const std::string Current = std::to_string(VersionNumber);
const std::string Next = std::to_string(VersionNumber + 1);

const std::string FoundQuestion =
    "New version has been found on the web.\n\nWould you like to download it ?";

// Plays the program towards TWebUpdate and records what is asked of it. EndProgram only sets a
// flag, so the test outlives the hand-over and can look at what it left.
class FakeHost : public TWebUpdateHost {
public:
    std::string ProgramFolder() const override { return folder; }
    std::string WindowTitle() const override { return "Quorvel Calculator [/home/p.qvl]"; }
    // True means that the user cancelled, not that the project was saved; the hand-over must then
    // stop before the launch.
    bool QuerySaveProject() override
    {
        ++queries;
        return cancelSave;
    }
    void EndProgram() override { ended = true; }

    std::string folder;
    bool cancelSave = false;
    int queries = 0;
    bool ended = false;
};

// Each test has a temporary root with the server's home and the program's folder side by side.
// What lies in home is what the server offers. A test fills home, calls Serve, queues its answers
// and only then starts a check, since update is null until Serve has run and a question takes its
// answer from the queue. Dialogs and program starts go to recorders, so the test reads afterwards
// what a user would have seen.
class WebUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTempFolder("webupdate");
        home = root / "home";
        program = root / "Program";
        fs::create_directories(home);
        fs::create_directories(program);
        host.folder = program.string() + "/";
        publisher = std::make_unique<TTestPublisher>(root);
        auto scripted = std::make_unique<ScriptedDialogs>();
        // The dialog service takes ownership below. This plain pointer serves to queue replies and
        // read the record, and must not be used once TearDown has replaced the service.
        dialogs = scripted.get();
        SetDialogService(std::move(scripted));
        // Returning true reports a successful start, though nothing is run. The launcher that was
        // set before comes back as the result and is kept for TearDown.
        m_previousLauncher = SetShellLauncher([this](const TShellLaunch &launch) {
            launches.push_back(launch);
            return true;
        });
        WriteFile(program / "tools" / "kestrup", "#!/bin/sh\n");
        // The hand-over refuses a manager without the execute bit, which a newly written file
        // lacks.
        fs::permissions(program / "tools" / "kestrup", fs::perms::owner_all);
    }
    void TearDown() override
    {
        // The updater goes first, while the server, the launcher and the dialogs it works with
        // still stand.
        update.reset();
        server.reset();
        SetShellLauncher(std::move(m_previousLauncher));
        // Read before the service is replaced. A reply left over means that an expected question
        // did not come.
        EXPECT_TRUE(dialogs->replies.empty()) << "answers left unused";
        SetDialogService(nullptr);
        // With an error code remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Starts the server before writing the settings, because they need its port, and makes the
    // updater last. A second call replaces both server and updater, which lets one test go through
    // several states of home. A rate other than 0 slows the server down for the tests that cancel.
    void Serve(const std::vector<std::string> &folders, long rate = 0)
    {
        for (const std::string &folder : folders)
            fs::create_directories(home / folder);
        server = std::make_unique<TFtpServer>(home, 0, rate);
        WriteUpdateConfig(program, server->Port(), publisher->KeyHex());
        update = std::make_unique<TWebUpdate>(host);
    }
    void PublishNext()
    {
        WriteFile(home / Next / "quorvel_calculator", "new program");
        WriteFile(home / Next / "help" / "user_guide.pdf", "guide");
        // Signing comes last because it vouches for the files as they are at that moment; a file
        // changed later is refused.
        publisher->Sign(home / Next);
    }

    fs::path root, home, program;
    FakeHost host;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<TTestPublisher> publisher;
    std::unique_ptr<TFtpServer> server;
    std::unique_ptr<TWebUpdate> update;
    std::vector<TShellLaunch> launches;

private:
    TShellLauncher m_previousLauncher;
};

TEST_F(WebUpdate, FindsDownloadsAndHandsOver)
{
    PublishNext();
    // This file and the folders 50 and old lie beside the next version; none of them may be taken
    // for the newest one.
    WriteFile(home / "readme.txt", "x");
    // Leftovers of an earlier update: the check must empty both folders, or an old file could be
    // mixed into the new version or its backup.
    WriteFile(program / "_backup" / "old.txt", "from the last update");
    WriteFile(program / "_update" / "stale.txt", "from the last download");
    Serve({"50", "old"});
    dialogs->replies.push_back(TAnswer::Yes);

    EXPECT_EQ(update->CheckForUpdate(), VersionNumber + 1);
    EXPECT_EQ(dialogs->asked, std::vector<std::string>{FoundQuestion});
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(update->DownloadedFileCount(), 2);
    EXPECT_EQ(ReadFile(program / "_update" / "quorvel_calculator"), "new program");
    EXPECT_EQ(ReadFile(program / "_update" / "help" / "user_guide.pdf"), "guide");
    EXPECT_FALSE(fs::exists(program / "_update" / "stale.txt"));
    EXPECT_TRUE(fs::is_directory(program / "_backup"));
    EXPECT_TRUE(fs::is_empty(program / "_backup"));
    EXPECT_EQ(host.queries, 1);

    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kind, TShellLaunch::TKind::StartProgram);
    EXPECT_EQ(launches[0].target, (program / "tools" / "kestrup").string());
    // The manager gets the staging folder with its closing slash, the name of the program file and
    // the window title as the host gives it, in this order.
    EXPECT_EQ(launches[0].arguments,
              (std::vector<std::string>{(program / "_update").string() + "/", "quorvel_calculator",
                                        "Quorvel Calculator [/home/p.qvl]"}));
    EXPECT_TRUE(update->HandedOver());
    EXPECT_TRUE(host.ended);
    EXPECT_FALSE(update->Busy());
}

// The ways a check ends before any download. CheckForUpdate tells them apart by its result alone
// and shows no message itself; the menu command puts them into words.
TEST_F(WebUpdate, ResultsWithoutADownload)
{
    struct Case {
        const char *what;
        std::vector<std::string> folders;
        bool manager;
        std::optional<TAnswer> reply;
        int result;
    };
    // The row without a manager queues no reply and expects no question: the manager is looked for
    // before the user is asked.
    const Case cases[] = {
        {"only the running version", {Current}, true, std::nullopt, NoNewerVersion},
        {"empty home", {}, true, std::nullopt, NoNewerVersion},
        {"no update manager", {Next}, false, std::nullopt, UpdateManagerMissing},
        {"declined", {Next}, true, TAnswer::No, DownloadDeclined},
    };
    for (const Case &c : cases) {
        // Home is emptied for each row, or the next version's folder from one row would still be
        // offered in a later one.
        fs::remove_all(home);
        fs::create_directories(home);
        if (!c.manager)
            fs::remove(program / "tools" / "kestrup");
        else
            WriteFile(program / "tools" / "kestrup", "#!/bin/sh\n");
        // A manager written again after the row that removed it has no execute bit. That does not
        // matter here, as no row gets as far as starting it; a row that downloads would need the
        // bit set.
        Serve(c.folders);
        dialogs->asked.clear();
        if (c.reply)
            dialogs->replies.push_back(*c.reply);
        EXPECT_EQ(update->CheckForUpdate(), c.result) << c.what;
        EXPECT_EQ(dialogs->asked.size(), c.reply ? 1u : 0u) << c.what;
        EXPECT_TRUE(dialogs->shown.empty()) << c.what;
        EXPECT_FALSE(fs::exists(program / "_update")) << c.what;
        EXPECT_TRUE(launches.empty()) << c.what;
    }
}

// Both rows download fully and stop afterwards, so the result is still the version found and the
// files stay in _update. They share one server and one updater, so the second check also has to
// cope with the staging folder the first one left.
TEST_F(WebUpdate, TheHandOverStopsAndTheVersionStaysStaged)
{
    struct Case {
        const char *what;
        bool cancelSave;
        bool executable;
        std::vector<std::string> errors;
    };
    const std::string staged = (program / "_update").string() + "/";
    // The message names the folder in lower case, so the expected text sends the path through
    // LowerCase, while the files themselves are read by their real path.
    const Case cases[] = {
        {"project question cancelled", true, true, {}},
        {"update manager not executable",
         false,
         false,
         {"The update manager could not be started: it is not executable. The new version "
          "waits in " +
          LowerCase(program.string()) + "/_update/."}},
    };
    PublishNext();
    Serve({});
    for (const Case &c : cases) {
        host.cancelSave = c.cancelSave;
        fs::permissions(program / "tools" / "kestrup",
                        c.executable ? fs::perms::owner_all
                                     : fs::perms::owner_read | fs::perms::owner_write);
        dialogs->errors.clear();
        dialogs->replies.push_back(TAnswer::Yes);
        EXPECT_EQ(update->CheckForUpdate(), VersionNumber + 1) << c.what;
        EXPECT_EQ(dialogs->errors, c.errors) << c.what;
        EXPECT_EQ(ReadFile(program / "_update" / "quorvel_calculator"), "new program") << c.what;
        EXPECT_TRUE(launches.empty()) << c.what;
        EXPECT_FALSE(host.ended) << c.what;
    }
}

TEST_F(WebUpdate, AnUnprovenVersionIsRefusedAndNothingStaysStaged)
{
    PublishNext();
    // Changed after signing and with the length kept at 11 bytes, so the size gives nothing away
    // and only the hash can tell.
    WriteFile(home / Next / "quorvel_calculator", "new progrAm");
    Serve({});
    dialogs->replies.push_back(TAnswer::Yes);
    // The result names the version found, not a success; the refusal shows only in the error and
    // the emptied folder.
    EXPECT_EQ(update->CheckForUpdate(), VersionNumber + 1);
    EXPECT_EQ(dialogs->errors,
              std::vector<std::string>{"The update could not be verified (wrong hash: "
                                       "quorvel_calculator); nothing was installed."});
    // The folder itself must remain: is_empty throws for a path that does not exist.
    EXPECT_TRUE(fs::is_empty(program / "_update"));
    EXPECT_TRUE(launches.empty());
}

TEST_F(WebUpdate, CancelStopsTheDownloadAndEmptiesTheStagingFolder)
{
    // The file is five times the rate given to Serve, 204800 against 40960, so the download lasts
    // long enough for a look every 100 ms to catch it.
    WriteFile(home / Next / "quorvel_calculator", std::string(200 * 1024, 'p'));
    publisher->Sign(home / Next);
    Serve({}, 40 * 1024);
    dialogs->replies.push_back(TAnswer::Yes);
    // The progress window shows the file and its bytes; Cancel ends the wait.
    std::string shownCaption;
    std::string shownText;
    // Once the file's first bytes are shown (on a slow machine the progress
    // window of the server's question may show before, without a file name).
    QTimer look;
    // CheckForUpdate returns only when all is over, so Cancel has to be pressed from a timer that
    // fires while it waits. This works only as long as that wait keeps handling the window's
    // events.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *gauge = qobject_cast<TFGauge *>(widget);
            if (gauge == nullptr || !gauge->isVisible() ||
                !gauge->LCaption().text().contains(" bytes"))
                continue;
            // Both texts are copied before the click, which may change or close the window.
            shownCaption = gauge->windowTitle().toStdString();
            shownText = gauge->LCaption().text().toStdString();
            gauge->BCancel().click();
            look.stop();
        }
    });
    look.start(100);
    // Cancel came after the check had found the version, so the result is its number and not
    // CheckCancelled.
    EXPECT_EQ(update->CheckForUpdate(), VersionNumber + 1);
    EXPECT_EQ(shownCaption, "Web update..");
    // Searching backwards from position 0 can match only at the start, so the file's name must be
    // the first line.
    EXPECT_EQ(shownText.rfind("quorvel_calculator\n", 0), 0u) << shownText;
    EXPECT_NE(shownText.find(" of 204800 bytes"), std::string::npos) << shownText;
    EXPECT_TRUE(fs::is_empty(program / "_update"));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(update->Busy());
}

// Cancel in the check's progress window ends the check without a word: it
// found no "newer version" to deny.
TEST_F(WebUpdate, ACancelledCheckSaysNothing)
{
    std::vector<std::string> folders;
    for (int i = 0; i < 200; ++i)
        folders.push_back("old_" + std::to_string(i));
    Serve(folders, 20); // the listing would take minutes
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        // Unlike the download's test this one does not wait for a text: nothing but the check can
        // be showing a progress window here.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *gauge = qobject_cast<TFGauge *>(widget); gauge && gauge->isVisible()) {
                gauge->BCancel().click();
                look.stop();
            }
    });
    look.start(50);
    EXPECT_EQ(update->CheckForUpdate(), CheckCancelled);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_FALSE(update->Busy());
}

// The check says which setting keeps it from the server; a server without
// TLS is refused when the account asks for TLS.
TEST_F(WebUpdate, SettingsThatCannotBeUsedAreNamed)
{
    // Serve writes settings that work; the steps below replace them under the same updater, so
    // each check must read update.xml afresh.
    Serve({Next});
    // Turns the exception into its text for comparing. A check that returns normally gives "no
    // error", which matches none of the expected texts.
    const auto refusal = [&]() -> std::string {
        try {
            update->CheckForUpdate();
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return "no error";
    };
    // For a missing file only the start of the message is compared; the reason after the colon is
    // left open.
    fs::remove(program / "update.xml");
    EXPECT_EQ(refusal().rfind("The update settings in update.xml cannot be used: ", 0), 0u);
    // The root element is left open so that each case can add its own last settings and close it.
    std::string config =
        "<?xml version=\"1.0\"?><UpdateAccount><UpdateServerHost>127.0.0.1</UpdateServerHost>"
        "<UpdateServerPort>" +
        std::to_string(server->Port()) + "</UpdateServerPort><UpdateUserName>" + TestUser +
        "</UpdateUserName><UpdatePassword>" + TestPassword + "</UpdatePassword>";
    WriteFile(program / "update.xml",
              config + "<UpdatePublicKey>12ab</UpdatePublicKey></UpdateAccount>");
    EXPECT_EQ(refusal(), "The update settings in update.xml cannot be used: bad UpdatePublicKey.");
    // The public key is missing here too, yet the message must name RequireTls.
    WriteFile(program / "update.xml", config + "<RequireTls>maybe</RequireTls></UpdateAccount>");
    EXPECT_EQ(refusal(), "The update settings in update.xml cannot be used: bad RequireTls.");
    // Now every setting can be read, so the refusal comes from the connection and has the same
    // words as for a server that cannot be reached.
    WriteFile(program / "update.xml", config + "<UpdatePublicKey>" + publisher->KeyHex() +
                                          "</UpdatePublicKey><RequireTls>True</RequireTls>"
                                          "</UpdateAccount>");
    EXPECT_EQ(refusal(), "Could not open FTP connection.");
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(WebUpdate, AServerThatCannotBeReachedIsAnError)
{
    Serve({Next});
    // Stopped only after Serve has written its port to update.xml, so the settings are good but
    // nobody answers there.
    server.reset();
    // EXPECT_THROW looks at the type alone, so the inner catch compares the text and throws the
    // same exception on.
    EXPECT_THROW(
        {
            try {
                update->CheckForUpdate();
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "Could not open FTP connection.");
                throw;
            }
        },
        std::runtime_error);
    // The flag must be cleared on the way out through an exception too, or later checks would be
    // turned away as if one were still running.
    EXPECT_FALSE(update->Busy());
}

TEST_F(WebUpdate, TheCheckAtStartRunsAsideAndSaysNothingWhenNothingIsFound)
{
    Serve({Current});
    QSignalSpy finished(update.get(), &TWebUpdate::startCheckFinished);
    update->CheckAtStart();
    // The window's thread is free while the server is asked.
    EXPECT_TRUE(update->Busy());
    // A call during a running check returns at once with the same result as a user's no, and asks
    // nothing.
    EXPECT_EQ(update->CheckForUpdate(), DownloadDeclined); // no second check meanwhile
    // Waiting runs the event loop, through which the result reaches this thread. Each wait needs a
    // new signal, so the later ones are not satisfied by this one.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(update->Busy());
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(dialogs->asked.empty());

    // A newer version is offered; no is the end of it.
    fs::create_directories(home / Next);
    // The reply is queued before the check starts, as the question comes up during the wait.
    dialogs->replies.push_back(TAnswer::No);
    update->CheckAtStart();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(dialogs->asked, std::vector<std::string>{FoundQuestion});
    EXPECT_TRUE(dialogs->shown.empty());

    // No server at all: still nothing said.
    server.reset();
    // CheckForUpdate throws in this state; the check at start must swallow the error and still
    // send its signal.
    update->CheckAtStart();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(WebUpdate, TheMenuCommandSaysWhatItFound)
{
    Serve({Current});
    // The window gets the same program folder and so finds the settings Serve wrote. The fixture's
    // own updater and host take no part in this test.
    TFMain window(host.folder);
    QAction *command = window.Actions().checkNewVersion.menu;
    ASSERT_TRUE(command->isEnabled());
    // The command returns only after its check is over, so the message can be compared right away.
    command->trigger();
    EXPECT_EQ(dialogs->informations,
              std::vector<std::string>{"No newer version available on the web."});

    // A newer version must be there for the missing manager to matter; with none the command would
    // repeat the message above.
    fs::create_directories(home / Next);
    fs::remove(program / "tools" / "kestrup");
    command->trigger();
    EXPECT_EQ(dialogs->errors,
              std::vector<std::string>{"In your system does not exist \"Update manager\" (it "
                                       "must be in this path: \"" +
                                       LowerCase(program.string()) + "/tools/kestrup\")."});

    server.reset();
    // The recorder keeps adding to its list, so the previous error is dropped before the last
    // comparison. Here the command shows the text of the exception that CheckForUpdate throws.
    dialogs->errors.clear();
    command->trigger();
    EXPECT_EQ(dialogs->errors, std::vector<std::string>{"Could not open FTP connection."});
}

} // namespace
