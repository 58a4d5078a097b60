// The web update's server side against a real FTP server: finding the
// newest version, fetching a version folder into the staging folder, and
// refusing whatever does not match the signed manifest.

#include "filesizelimit.h"
#include "ftpfixture.h"
#include "update/download.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

#include <memory>

namespace {

// The server publishes home, and downloads land in staging inside a program folder. A test
// publishes and perhaps spoils a version, calls Connect, then downloads and looks at staging.
class UpdateServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTempFolder("update");
        home = root / "home";
        staging = root / "program" / "_update";
        fs::create_directories(home);
        fs::create_directories(staging);
        publisher = std::make_unique<TTestPublisher>(root);
    }
    void TearDown() override
    {
        // The connection goes before the server it talks to, and both go before the folder the
        // server publishes.
        connection.reset();
        server.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    TFtpConnection &Connect(long dropAfter = 0)
    {
        // A test may call this once per case: a new server is started on the same folder, then the
        // connection to it replaces the old one.
        server = std::make_unique<TFtpServer>(home, dropAfter);
        connection = TFtpConnection::Open(session, server->Account());
        // An ASSERT can only be used in a function returning void; the exception ends the test as
        // a failure instead.
        if (!connection)
            throw std::runtime_error("no connection to the test server");
        return *connection;
    }

    // Version 53 with a program file, a help file and a 2,500-byte example,
    // signed by the test publisher.
    fs::path PublishVersion53()
    {
        const fs::path version = home / "53";
        WriteFile(version / "quorvel_calculator", "new program");
        WriteFile(version / "help" / "user_guide.pdf", "guide");
        WriteFile(version / "examples" / "big.qvl", std::string(2500, 'x'));
        // Signing comes last because the manifest must cover the files as they are; tests that
        // change a file afterwards rely on the proof failing.
        publisher->Sign(version);
        return version;
    }

    // Needs Connect first, since it dereferences the connection. Without a key of its own the
    // download is checked against the test publisher's key.
    TDownloadResult Download(int version = 53, std::optional<TPublicKey> key = std::nullopt)
    {
        return DownloadVersion(*connection, version, staging, key.value_or(publisher->Key()),
                               progress);
    }

    fs::path root, home, staging;
    std::unique_ptr<TTestPublisher> publisher;
    // Declared before the connection opened with it, so it is destroyed after that connection.
    TInternetSession session{"Quorvel Calculator"};
    std::unique_ptr<TFtpServer> server;
    std::unique_ptr<TFtpConnection> connection;
    TDownloadProgress progress;
};

// An executable is named by its own line after the files; any other mode,
// or a mode for a file not listed, makes the manifest unreadable.
TEST(UpdateManifest, ExecutablesHaveTheirLine)
{
    const std::string hash(64, 'a');
    std::string reason;
    const auto manifest =
        ParseManifest("product Quorvel Calculator\nversion 53\n" + hash + " 3 prog\n" + hash +
                          " 4 help/guide.pdf\nmode 0755 prog\n",
                      reason);
    ASSERT_TRUE(manifest) << reason;
    EXPECT_TRUE(manifest->entries[0].executable);
    EXPECT_FALSE(manifest->entries[1].executable);
    EXPECT_EQ(ParseManifest(ManifestText(*manifest), reason)->entries[0].executable, true);
    EXPECT_NE(ManifestText(*manifest).find("\nmode 0755 prog\n"), std::string::npos);
    for (const char *line : {"mode 4755 prog", "mode 0777 prog", "mode 0755 other"})
        EXPECT_FALSE(ParseManifest(hash + " 3 prog\n" + std::string(line) + "\n", reason)) << line;
}

// The staged folder against its manifest, on its own: each difference
// named, a listed file that is missing too (the download stops earlier
// for that, so only this check shows it).
TEST(UpdateManifest, VerifyFolderNamesWhatDiffers)
{
    const fs::path folder = fs::temp_directory_path() / ("verify-" + std::to_string(::getpid()));
    const struct {
        const char *what;
        std::function<void(const fs::path &)> spoil;
        std::string reason;
    } cases[] = {
        {"as signed", [](const fs::path &) {}, ""},
        {"listed file missing", [](const fs::path &f) { fs::remove(f / "help" / "guide.pdf"); },
         "listed file missing: help/guide.pdf"},
        {"unlisted file", [](const fs::path &f) { WriteFile(f / "extra", "x"); },
         "file not listed: extra"},
        {"wrong size", [](const fs::path &f) { WriteFile(f / "prog", "longer"); },
         "wrong size: prog"},
        {"wrong hash", [](const fs::path &f) { WriteFile(f / "prog", "PRG"); }, "wrong hash: prog"},
    };
    for (const auto &c : cases) {
        fs::remove_all(folder);
        WriteFile(folder / "prog", "prg");
        WriteFile(folder / "help" / "guide.pdf", "guide");
        std::string reason;
        const auto manifest = BuildManifest(folder, reason);
        ASSERT_TRUE(manifest) << reason;
        c.spoil(folder);
        EXPECT_EQ(VerifyFolder(folder, *manifest), c.reason) << c.what;
    }
    fs::remove_all(folder);
}

TEST(UpdateNames, UnsafeNamesAndVersionFolders)
{
    for (const std::string &name :
         std::vector<std::string>{"", ".", "..", "../x", "a/b", "/abs", "a\\b", "c:x",
                                  std::string("tab\there"), std::string(256, 'n')})
        EXPECT_FALSE(UnsafeNameReason(name).empty()) << PrintableName(name);
    for (const std::string &name : std::vector<std::string>{"quorvel_calculator", "user guide.pdf",
                                                            ".hidden", std::string(255, 'n')})
        EXPECT_EQ(UnsafeNameReason(name), "") << name;

    const std::pair<const char *, int> versions[] = {
        {"53", 53},         {"052", -1}, {"0053", -1}, {"0", 0},    {"999999999", 999999999},
        {"1000000000", -1}, {"+53", -1}, {" 53", -1},  {"53 ", -1}, {"0x35", -1},
        {"5e1", -1},        {"old", -1}, {"", -1},     {"-1", -1}};
    for (const auto &[name, number] : versions)
        EXPECT_EQ(VersionFolderNumber(name).value_or(-1), number) << name;
}

TEST_F(UpdateServer, FindsTheHighestVersionFolder)
{
    struct Case {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        int newest;
    };
    // In the first case "60" is higher than 53 but is a file, and "old" and ".99" are no numbers.
    // In the third no folder qualifies, which gives -1.
    const Case cases[] = {
        {{"50", "53", "old", ".99"}, {"readme.txt", "60"}, 53},
        {{"52"}, {}, 52},
        {{"old", "1000000000"}, {"readme.txt"}, -1},
    };
    for (const Case &c : cases) {
        // Without this the 53 of the first case would still be there and win over the 52 of the
        // second.
        fs::remove_all(home);
        fs::create_directories(home);
        for (const std::string &folder : c.folders)
            fs::create_directories(home / folder);
        for (const std::string &file : c.files)
            WriteFile(home / file, "x");
        EXPECT_EQ(FindNewestVersion(Connect()), c.newest) << c.folders.front();
    }
}

TEST_F(UpdateServer, DownloadsAVersionInBlocksOfKiB)
{
    PublishVersion53();
    WriteFile(home / "53" / "help" / "deeper" / "skipped.txt", "not fetched");
    Connect();
    progress.RecordBlocks(true);
    const TDownloadResult result = Download();
    ASSERT_EQ(result.outcome, TDownloadOutcome::Done) << result.reason;
    EXPECT_EQ(result.files, 3);
    EXPECT_EQ(ReadFile(staging / "quorvel_calculator"), "new program");
    EXPECT_EQ(ReadFile(staging / "help" / "user_guide.pdf"), "guide");
    EXPECT_EQ(ReadFile(staging / "examples" / "big.qvl"), std::string(2500, 'x'));
    // The signed manifest stays beside the files, for the update manager to
    // check them again (it installs it not).
    EXPECT_EQ(ReadFile(staging / "manifest.txt"), ReadFile(home / "53" / "manifest.txt"));
    EXPECT_EQ(ReadFile(staging / "manifest.sig"), ReadFile(home / "53" / "manifest.sig"));
    EXPECT_FALSE(fs::exists(staging / "help" / "deeper"));
    EXPECT_FALSE(fs::exists(staging / "doc"));
    // The last file is the 2,500-byte one: three blocks, the bar at 2500.
    const std::vector<std::size_t> blocks = progress.Blocks();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(std::vector<std::size_t>(blocks.end() - 3, blocks.end()),
              (std::vector<std::size_t>{1024, 1024, 452}));
    EXPECT_EQ(progress.Get().fileName, "big.qvl");
    EXPECT_EQ(progress.Get().fileDone, 2500u);
    EXPECT_EQ(progress.Get().fileSize, 2500u);
}

TEST_F(UpdateServer, AVersionWithOnlyAnEmptyDocFolderDownloadsNothing)
{
    fs::create_directories(home / "53" / "doc");
    Connect();
    const TDownloadResult result = Download();
    // With no file to prove, the absent manifest and signature do not matter: the outcome is
    // NothingFound, not Unverified.
    EXPECT_EQ(result.outcome, TDownloadOutcome::NothingFound);
    EXPECT_EQ(result.files, 0);
    EXPECT_TRUE(fs::is_empty(staging));
}

// Every way a version can fail its proof: nothing of it stays staged.
TEST_F(UpdateServer, RefusesWhatTheManifestDoesNotProve)
{
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> spoil; // on the signed version folder
        bool otherKey;
        std::string reason;
    };
    // "guidE" is as long as "guide", so only the hash can tell them apart. The wrong key case
    // leaves the version untouched and changes just the key it is checked with.
    const Case cases[] = {
        {"tampered byte",
         [](const fs::path &v) { WriteFile(v / "help" / "user_guide.pdf", "guidE"); }, false,
         "wrong hash: help/user_guide.pdf"},
        {"wrong key", [](const fs::path &) {}, true, "bad signature"},
        {"unlisted file", [](const fs::path &v) { WriteFile(v / "doc" / "extra.txt", "x"); }, false,
         "file not listed: doc/extra.txt"},
        {"edited manifest",
         [](const fs::path &v) {
             std::string text = ReadFile(v / "manifest.txt");
             // Picks a letter that differs from the present one, so the text surely changes while
             // its length stays the same.
             text[0] = text[0] == 'a' ? 'b' : 'a';
             WriteFile(v / "manifest.txt", text);
         },
         false, "bad signature"},
        {"no signature", [](const fs::path &v) { fs::remove(v / "manifest.sig"); }, false,
         "no signature"},
        {"listed file missing",
         [](const fs::path &v) { fs::remove(v / "help" / "user_guide.pdf"); }, false,
         "listed file missing: help/user_guide.pdf"},
    };
    for (const Case &c : cases) {
        // Otherwise doc/extra.txt from the third case would still lie in the folder when the later
        // cases sign it.
        fs::remove_all(home);
        const fs::path version = PublishVersion53();
        c.spoil(version);
        // Something staged earlier must go too, so the check for an empty folder covers old
        // content as well as this download.
        WriteFile(staging / "left from before", "x");
        TPublicKey other{};
        TSecretKey otherSecret{};
        GenerateKeyPair(other, otherSecret);
        Connect();
        // Only the wrong key case passes the other public key; an empty optional makes Download
        // use the publisher's.
        const TDownloadResult result =
            Download(53, c.otherKey ? std::optional(other) : std::nullopt);
        EXPECT_EQ(result.outcome, TDownloadOutcome::Unverified) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        EXPECT_TRUE(fs::is_empty(staging)) << c.what;
    }
}

// A signed manifest names the version it belongs to: version 53 served
// under a higher folder name (a replay, a downgrade) is refused, and so is
// a signed manifest that names no version.
TEST_F(UpdateServer, AVersionServedUnderAnotherNumberIsRefused)
{
    PublishVersion53();
    fs::rename(home / "53", home / "999999999");
    Connect();
    TDownloadResult result = Download(999999999);
    EXPECT_EQ(result.outcome, TDownloadOutcome::Unverified);
    EXPECT_EQ(result.reason, "version");
    EXPECT_TRUE(fs::is_empty(staging));

    // Signed without product and version, as before they were signed.
    const fs::path version = home / "999999999";
    TSecretKey secret{};
    ASSERT_TRUE(FromHex(ReadFile(publisher->KeyFile()).substr(0, 128), secret.data(), 64));
    std::string text = ReadFile(version / "manifest.txt");
    ASSERT_EQ(text.rfind("product Quorvel Calculator\nversion 53\n", 0), 0u) << text;
    text = text.substr(text.find("version 53\n") + 11);
    WriteFile(version / "manifest.txt", text);
    WriteFile(version / "manifest.sig", SignManifest(text, secret));
    result = Download(999999999);
    EXPECT_EQ(result.reason, "version");

    // Signed for the version it is served as, it is taken.
    std::ostringstream out, err;
    ASSERT_EQ(RunPublisherCommand({"sign-update", version.string(), "--key",
                                   publisher->KeyFile().string(), "--version", "999999999"},
                                  out, err),
              0)
        << err.str();
    EXPECT_EQ(Download(999999999).outcome, TDownloadOutcome::Done);
}

// A listing that comes slowly hears Cancel as a file does: the download
// ends as cancelled instead of waiting for the whole listing.
TEST_F(UpdateServer, CancelReachesTheFolderListings)
{
    PublishVersion53();
    for (int i = 0; i < 40; ++i)
        WriteFile(home / "53" / "examples" / ("example_" + std::to_string(i) + ".qvl"), "x");
    // The login's listing comes at its own pace; the version's at 20 bytes a
    // second would take minutes.
    server = std::make_unique<TFtpServer>(home, 0, 20);
    connection = TFtpConnection::Open(session, server->Account());
    ASSERT_NE(connection, nullptr);
    TCancelToken token;
    token.Cancel();
    EXPECT_THROW(connection->List("53/examples", &token), TCancelled);
    const TDownloadResult result =
        DownloadVersion(*connection, 53, staging, publisher->Key(), progress, &token);
    EXPECT_EQ(result.outcome, TDownloadOutcome::Cancelled);
    EXPECT_TRUE(fs::is_empty(staging));
}

// A staged file that cannot be written says why in the system's words.
TEST_F(UpdateServer, AFullDiskNamesTheReason)
{
    PublishVersion53();
    Connect();
    TDownloadResult result;
    {
        const TFileSizeLimit full(1000); // big.qvl holds 2,500 bytes
        result = Download();
    }
    EXPECT_EQ(result.outcome, TDownloadOutcome::TransferFailed);
    EXPECT_NE(result.reason.find(std::strerror(EFBIG)), std::string::npos) << result.reason;
    EXPECT_NE(result.reason.find("big.qvl"), std::string::npos) << result.reason;
    EXPECT_TRUE(fs::is_empty(staging));
}

// The publisher's check: quorvel_cli fetches and verifies a version with
// the program's own code, from the server an update.xml names.
TEST_F(UpdateServer, CheckUpdateFetchesAndVerifiesAsTheProgramWould)
{
    PublishVersion53();
    server = std::make_unique<TFtpServer>(home);
    const fs::path config = root / "program" / "update.xml";
    WriteUpdateConfig(config.parent_path(), server->Port(), publisher->KeyHex());
    std::ostringstream out, err;
    EXPECT_EQ(RunPublisherCommand({"check-update", config.string()}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "version 53: 3 files verified\n");

    WriteFile(home / "53" / "help" / "user_guide.pdf", "changed");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunPublisherCommand({"check-update", config.string(), "--version", "53"}, out2, err2),
              1);
    EXPECT_EQ(err2.str(), "version 53: file larger than expected: 53/help/user_guide.pdf\n");
}

TEST_F(UpdateServer, RefusesAManifestThatNamesAFileOutsideTheVersion)
{
    const fs::path version = PublishVersion53();
    // Signed by the publisher's key, but naming a path out of the program folder.
    TSecretKey secret{};
    // The key file starts with the secret key in hex: 128 digits for 64 bytes.
    ASSERT_TRUE(FromHex(ReadFile(publisher->KeyFile()).substr(0, 128), secret.data(), 64));
    // The added line has a hash, a size and a path. The hash need not fit any file, since the name
    // alone is the reason for the refusal.
    const std::string text = ReadFile(version / "manifest.txt") +
                             "0000000000000000000000000000000000000000000000000000000000000000 "
                             "1 ../outside.txt\n";
    WriteFile(version / "manifest.txt", text);
    // Signed over the same text that was just written, so the signature holds and the refusal has
    // to come from the name.
    WriteFile(version / "manifest.sig", SignManifest(text, secret));
    Connect();
    const TDownloadResult result = Download();
    EXPECT_EQ(result.outcome, TDownloadOutcome::Unverified);
    EXPECT_EQ(result.reason, "unsafe name: ../outside.txt");
    // From the staging folder "../outside.txt" leads into the program folder, so that is where the
    // file would have appeared.
    EXPECT_FALSE(fs::exists(staging.parent_path() / "outside.txt"));
    EXPECT_TRUE(fs::is_empty(staging));
}

TEST_F(UpdateServer, AConnectionDroppedMidFileLeavesNothingStaged)
{
    PublishVersion53();
    // The first file sent is cut after 1,500 bytes: big.qvl, fetched before help.
    fs::remove(home / "53" / "quorvel_calculator");
    // The manifest is made again without the removed file, which would otherwise be listed but
    // missing.
    publisher->Sign(home / "53");
    // 1,500 of 2,500 bytes lies beyond the first 1,024-byte block, so part of the file has already
    // arrived when the connection breaks.
    Connect(1500);
    const TDownloadResult result = Download();
    EXPECT_EQ(result.outcome, TDownloadOutcome::TransferFailed);
    // The wording comes from the failed transfer, so the test asks only that there is one.
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(fs::is_empty(staging));
}

TEST_F(UpdateServer, ACancelledDownloadLeavesNothingStaged)
{
    PublishVersion53();
    Connect();
    WriteFile(staging / "left from before", "x");
    TCancelToken token;
    // Cancelled before the download starts, so the result does not depend on timing.
    token.Cancel();
    // Called directly because the Download helper passes no token.
    const TDownloadResult result =
        DownloadVersion(*connection, 53, staging, publisher->Key(), progress, &token);
    EXPECT_EQ(result.outcome, TDownloadOutcome::Cancelled);
    EXPECT_TRUE(fs::is_empty(staging));
}

TEST_F(UpdateServer, AWrongPasswordOrNoServerGivesNoConnection)
{
    // Connect throws when it gets no connection, so passing it shows that the account works and
    // that only the changed password can fail below.
    Connect();
    TUpdateAccount account = server->Account();
    account.password = "wrong";
    EXPECT_EQ(TFtpConnection::Open(session, account), nullptr);
    // Taken while the server still exists, and with the right password again, so only the stopped
    // server can explain the second failure.
    account = server->Account();
    server.reset();
    EXPECT_EQ(TFtpConnection::Open(session, account), nullptr);
}

TEST(UpdateConfig, ReadsTheAccountAndFallsBackToThePublishersKey)
{
    const fs::path folder = MakeTempFolder("config");
    std::string reason;
    // The file does not exist yet: the result has an empty host and the built-in key.
    const TUpdateConfig missing = ReadUpdateConfig(folder / "update.xml", reason);
    EXPECT_TRUE(missing.account.host.empty());
    EXPECT_EQ(missing.publicKey, PublisherPublicKey());

    WriteFile(folder / "update.xml",
              "<UpdateAccount><UpdateServerHost>ftp.example.org</UpdateServerHost>"
              "<UpdateUserName>update.example.org</UpdateUserName>"
              "<UpdatePassword>brolsenty</UpdatePassword></UpdateAccount>");
    // The file names neither a port nor a key, so port 21 and the publisher's key fill in.
    const TUpdateConfig shipped = ReadUpdateConfig(folder / "update.xml", reason);
    EXPECT_EQ(shipped.account.host, "ftp.example.org");
    EXPECT_EQ(shipped.account.port, 21);
    EXPECT_EQ(shipped.account.password, "brolsenty");
    EXPECT_EQ(shipped.publicKey, PublisherPublicKey());

    // A host that would change the address is no host.
    WriteFile(folder / "update.xml",
              "<UpdateAccount><UpdateServerHost>evil/x@y</UpdateServerHost></UpdateAccount>");
    // The refused host gives the same empty host as a missing file.
    EXPECT_TRUE(ReadUpdateConfig(folder / "update.xml", reason).account.host.empty());
    fs::remove_all(folder);
}

TEST(Publisher, KeygenKeepsTheSecretToItsOwnerAndNeverOverwrites)
{
    const fs::path folder = MakeTempFolder("keys");
    std::ostringstream out, err;
    ASSERT_EQ(RunPublisherCommand({"keygen", (folder / "k").string()}, out, err), 0);
    EXPECT_EQ(fs::status(folder / "k").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string secret = ReadFile(folder / "k");
    // The second run on the same path returns 1 and must leave the stored key as it was; a lost
    // key could not be made again.
    EXPECT_EQ(RunPublisherCommand({"keygen", (folder / "k").string()}, out, err), 1);
    EXPECT_EQ(ReadFile(folder / "k"), secret);
    // The printed key is the public half of the stored one, and the secret is
    // nowhere in what was printed.
    TSecretKey key{};
    // 128 hex digits fill the 64 bytes of the secret key.
    ASSERT_TRUE(FromHex(secret.substr(0, 128), key.data(), key.size()));
    const TPublicKey pub = PublicKeyOf(key);
    // The output begins with the public key, 32 bytes as 64 hex digits, computed here from the
    // stored secret for comparison.
    EXPECT_EQ(out.str().substr(0, 64), ToHex(pub.data(), pub.size()));
    // By now out holds the text of both keygen runs, so the refused one is covered too.
    EXPECT_EQ(out.str().find(secret.substr(0, 128)), std::string::npos);
    // sign-update with only a folder returns 2, distinct from the 1 of the refused overwrite.
    EXPECT_EQ(RunPublisherCommand({"sign-update", folder.string()}, out, err), 2);
    fs::remove_all(folder);
}

} // namespace
