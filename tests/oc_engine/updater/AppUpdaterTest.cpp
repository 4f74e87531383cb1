/*
 * Exercises the updater against a local HTTPS server, and checks version comparison, package
 * naming, signature addresses and the desktop launcher on their own. The fixture writes a package,
 * its signature and a JSON description into a served folder and points the process-wide options at
 * that server. A test then asks the updater to check, download or install, and the answers come
 * back as listener events on a queue the test drains itself. Each step has to wait for its event
 * before the next one starts, because the requests are handled by a worker.
 */
#include "common/Eventually.h"
#include "common/FixtureServer.h"
#include "common/TempFolder.h"
#include "common/TestPki.h"

#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/settings/Options.h>
#include <oc_engine/updater/AppUpdater.h>

#include <gtest/gtest.h>

#include <mutex>

namespace
{
using namespace oc;
using orvane_test::eventually;
using orvane_test::runProcess;
using orvane_test::ScopedEnv;
using orvane_test::TempFolder;
using orvane_test::TestPki;

TEST(AppUpdaterVersions, TokensCompareAsTheRulesSay)
{
    struct Case
    {
        const char *offered, *running;
        bool newer;
    };
    // In the last row the offered number does not fit an int. It must not count as newer than
    // 2147483647, the largest int, and it must not wrap round to some other value that does.
    const Case cases[] = {
        {"2.1.1", "2.1.0.123", true},
        {"2.1.0.123", "2.1.0.123", false},
        {"2.1.0", "2.1.0.123", false},
        {"2.1.0.123b", "2.1.0.123", false},
        {"2.1.0.124", "2.1.0.123", true},
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"2.0b2", "2.0b1", true},
        {"2.0", "2.0b1", true},
        {"2.0.", "2.0", true},
        {"2.0a", "2.0.", false},
        {"", "1", false},
        {"1", "", true},
        {"99999999999", "2147483647", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppUpdater::isNewerVersion(c.offered, c.running), c.newer)
            << c.offered << " vs " << c.running;
}

TEST(AppUpdaterPackage, TheFileNameComesFromTheUrlAndStaysInTheFolder)
{
    // The name is the last path segment, cut out before percent-decoding. "..%2F..%2Fetc%2Fpasswd"
    // is therefore one segment; it decodes to "../../etc/passwd" and loses its slashes, which
    // gives "....etcpasswd". An empty segment and one that decodes to ".." both fall back to
    // "update", and a decoded NUL ends the name.
    const juce::File folder("/data/updates");
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/dl/pkg.zip", "pkg.zip"},
        {"https://host/dl/pkg.zip?token=1#x", "pkg.zip"},
        {"https://host/dl/", "update"},
        {"pkg.tar.gz", "pkg.tar.gz"},
        {"https://host/%2e%2e", "update"},
        {"https://host/..%2F..%2Fetc%2Fpasswd", "....etcpasswd"},
        {"https://host/a%00b", "a"},
    };
    for (const auto& [url, name] : cases)
    {
        const auto file = AppUpdater::packageFileFor(url, folder);
        EXPECT_EQ(file.getFileName(), name) << url;
        // Checked for each URL besides the name, since a name such as ".." would resolve to a
        // place outside the folder.
        EXPECT_TRUE(file.isAChildOf(folder)) << url;
    }
}

TEST(AppUpdaterPackage, TheSignatureLiesBesideThePackageWhateverTheQuery)
{
    // The ".sig" goes at the end of the path, before the first "?" or "#". Appended to the whole
    // URL it would become part of the query or fragment, and the server would be asked for the
    // package again.
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/dl/pkg.zip", "https://host/dl/pkg.zip.sig"},
        {"https://host/dl/pkg.zip?token=1", "https://host/dl/pkg.zip.sig?token=1"},
        {"https://host/dl/pkg.zip#part", "https://host/dl/pkg.zip.sig#part"},
        {"https://host/dl/pkg.zip?a=1#b", "https://host/dl/pkg.zip.sig?a=1#b"},
    };
    for (const auto& [url, signature] : cases)
        EXPECT_EQ(AppUpdater::signatureUrlFor(url), signature) << url;
}

/** Records every updater event, in order, as a line of text. */
struct Recorder : IAppUpdater::Listener
{
    std::mutex mutex;
    juce::StringArray events;
    juce::File installed;

    // The line is the numeric state, followed by the text if there is one, as in "status 2 What is
    // new". The tests compare these strings, so renumbering the State values changes what they
    // expect. Version and file are not recorded.
    void onAppUpdaterStatusChanged(IAppUpdater::State state, juce::String version, juce::File,
                                   juce::String text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.add("status " + juce::String((int) state) + (text.isNotEmpty() ? " " + text : juce::String()));
    }
    void onAppUpdaterInstallUpdate(IAppUpdater::State state, juce::String, juce::File package,
                                   juce::String) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.add("install " + juce::String((int) state));
        installed = package;
    }
    // Progress leaves no line, because waitFor() looks at the last event and a progress entry
    // after a status would hide it.
    void onAppUpdaterDownloadProgressChanged(long long, long long) override {}

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.clear();
    }

    juce::String last()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events.isEmpty() ? juce::String() : events[events.size() - 1];
    }
};

/** An HTTPS stand-in of the maker's web site serving the update description, packages and signatures
    made here with a throw-away Ed25519 key; the updater trusts only the test CA and that key. */
class AppUpdaterTest : public ::testing::Test
{
protected:
    // Builds the world from the inside out: key pair, server, options, and the updater last, so
    // that the updater never sees the options that were in force before the test.
    void SetUp() override
    {
        ASSERT_TRUE(pki.ok);
        files.createDirectory();
        const auto key = temp.getChild("sign.pem"), pub = temp.getChild("sign.pub");
        ASSERT_EQ(runProcess({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key.getFullPathName()}),
                  0);
        // The public half is written as PEM text, which is the form UpdatePublicKey receives
        // below.
        ASSERT_EQ(runProcess({"openssl", "pkey", "-in", key.getFullPathName(), "-pubout", "-out",
                              pub.getFullPathName()}),
                  0);
        signingKey = key;

        auto args = pki.serverArguments();
        args.addArray({"--files", files.getFullPathName()});
        server = std::make_unique<orvane_test::FixtureServer>("http/http_test_server.py", args);
        ASSERT_TRUE(server->isRunning());
        // The port is known only once the server runs, so every URL in the tests is built from
        // this base.
        base = "https://127.0.0.1:" + juce::String(server->getPort());

        // The options are process-wide and are put back in TearDown() by position: 0 is the home
        // page, 1 the key, 2 the skipped version. Both places must keep the same order.
        previous = {Options::HomePageUrl(), Options::UpdatePublicKey(), Options::SkipThisVersion()};
        previousData = Options::AppDataDirectory();
        // Downloads land in "updates" below this directory, which is where package() looks for
        // them.
        Options::AppDataDirectory(temp.getChild("data"));
        Options::HomePageUrl(base + "/file");
        Options::UpdatePublicKey(pub.loadFileAsString());
        // A skipped version left over from elsewhere could turn the expected state 2 into state 3.
        Options::SkipThisVersion("");

        updater = AppUpdater::New();
        updater->addListener(&recorder, queue);
    }

    // The listener goes first and the updater next, while the recorder and the queue still exist.
    // The options are restored last, after this updater has been let go.
    void TearDown() override
    {
        updater->removeListener(&recorder);
        updater->stop();
        updater = nullptr;
        Options::HomePageUrl(previous[0]);
        Options::UpdatePublicKey(previous[1]);
        Options::SkipThisVersion(previous[2]);
        Options::AppDataDirectory(previousData);
    }

    /** A package of the given bytes, with a signature of signedBytes (the same unless tampering). */
    void publish(const juce::String& name, const juce::String& bytes, bool sign = true,
                 const juce::String& signedBytes = {})
    {
        ASSERT_TRUE(files.getChildFile(name).replaceWithText(bytes));
        // Without signing no ".sig" file is written, but one from an earlier publish() of the same
        // name stays. Unsigned cases therefore need a name of their own.
        if (!sign)
            return;
        // The signed text is kept outside the served folder. When signedBytes differs from bytes,
        // the signature is genuine but belongs to other content, which is how a tampered package
        // is made.
        const auto original = temp.getChild("signed-" + name);
        original.replaceWithText(signedBytes.isNotEmpty() ? signedBytes : bytes);
        // Ed25519 signs the message itself and not a digest made beforehand, hence -rawin.
        ASSERT_EQ(runProcess({"openssl", "pkeyutl", "-sign", "-inkey", signingKey.getFullPathName(), "-rawin",
                              "-in", original.getFullPathName(), "-out",
                              files.getChildFile(name + ".sig").getFullPathName()}),
                  0);
    }

    // Writes the description the updater reads: "v" is the version offered, "d" the package URL,
    // "s" the MD5 digest and "r" the text that comes back in the status events. Each call replaces
    // the description before it.
    void describe(const juce::String& version, const juce::String& package, const juce::String& digest)
    {
        // The var made below takes a reference to this object and frees it when it goes, so there
        // is no delete.
        auto* object = new juce::DynamicObject();
        object->setProperty("v", version);
        object->setProperty("d", base + "/file/" + package);
        object->setProperty("s", digest);
        object->setProperty("r", "What is new");
        files.getChildFile("orvane_mac.txt").replaceWithText(juce::JSON::toString(juce::var(object)));
    }

    static juce::String md5(const juce::String& text) { return Crypto::MD5(text); }

    /** Runs the queue until the recorder's last event is the expected one. */
    bool waitFor(const juce::String& event)
    {
        // Only the last event is compared. If the expected event and another one arrive in the
        // same drain, the expected one is missed and the wait fails.
        const bool seen = eventually(
            [&]
            {
                queue.synchronize();
                return recorder.last() == event;
            });
        // What follows waits for events of its own, not for this one again.
        recorder.clear();
        return seen;
    }

    juce::File package(const juce::String& name) const { return temp.getChild("data/updates/" + name); }

    TestPki pki;
    TempFolder temp;
    juce::File files = temp.getChild("site"), signingKey, previousData;
    // Initialised from pki.ca, so pki has to be declared above it, just as temp has to stand above
    // files.
    ScopedEnv ca{"ORVANE_CA_FILE", pki.ca.getFullPathName()};
    std::unique_ptr<orvane_test::FixtureServer> server;
    juce::String base;
    juce::StringArray previous;
    // Declared before the recorder and the updater, so it is destroyed after both of them.
    kt::ManualCallQueue queue{"updater test"};
    Recorder recorder;
    IAppUpdater::Ptr updater;
};

// Follows the whole path: state 2 offers the newer version, state 6 reports a verified package on
// disk, and the install request passes that file to the listener.
TEST_F(AppUpdaterTest, ASignedNewerPackageIsDownloadedVerifiedAndHandedOver)
{
    publish("pkg.zip", "the real package");
    describe("99.0", "pkg.zip", md5("the real package"));

    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 2 What is new"));
    updater->downloadAndValidateUpdate();
    ASSERT_TRUE(waitFor("status 6 What is new"));
    EXPECT_EQ(package("pkg.zip").loadFileAsString(), "the real package");

    updater->performUpdate();
    ASSERT_TRUE(waitFor("install 6"));
    EXPECT_EQ(recorder.installed, package("pkg.zip"));

    // A second check finds the verified package on disk at once; a listener added later hears the state.
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 6 What is new"));
    Recorder late;
    updater->addListener(&late, queue);
    // The present state reaches a new listener through its queue, so nothing is heard until the
    // queue is drained.
    queue.synchronize();
    EXPECT_EQ(late.last(), "status 6 What is new");
    updater->removeListener(&late);

    // Installing shows the folder to the user and runs nothing.
    juce::StringArray launched;
    // The runner takes the place of starting a process. It holds a reference to launched, so it
    // has to be reset before that variable goes out of scope.
    DesktopLauncher::setRunner(
        [&](const juce::StringArray& args)
        {
            launched = args;
            return true;
        });
    EXPECT_TRUE(AppUpdater::showPackageToUser(recorder.installed));
    DesktopLauncher::setRunner(nullptr);
    EXPECT_EQ(launched.joinIntoString("|"),
              "xdg-open|" + package("pkg.zip").getParentDirectory().getFullPathName());
}

// Each case fails for one reason only. The tampered and the unsigned package have a correct
// digest, so the signature check has to stop them; the third is properly signed and only its
// digest is wrong.
TEST_F(AppUpdaterTest, BadPackagesAreRefusedWithAClearMessage)
{
    struct Case
    {
        const char* name;
        bool sign;
        // Empty means that the signature covers the served bytes themselves.
        const char* signedBytes;
        bool rightDigest;
        juce::String message;
        // Whether the refused file is still on disk afterwards: it is deleted after a signature
        // failure and stays after a digest mismatch.
        bool kept;
    };
    const Case cases[] = {
        {"tampered.zip", true, "the real package", true, "The downloaded update's signature does not match",
         false},
        {"unsigned.zip", false, "", true, "The downloaded update is not signed", false},
        {"digest.zip", true, "", false, "The downloaded update is invalid", true},
    };
    for (const auto& c : cases)
    {
        publish(c.name, "evil bytes", c.sign, c.signedBytes);
        describe("99.0", c.name, c.rightDigest ? md5("evil bytes") : md5("something else"));
        updater->checkForUpdate();
        ASSERT_TRUE(waitFor("status 2 What is new")) << c.name;
        updater->downloadAndValidateUpdate();
        ASSERT_TRUE(waitFor("status 8 " + c.message)) << c.name << ": " << recorder.last();
        EXPECT_EQ(package(c.name).existsAsFile(), c.kept) << c.name;

        // An install request after a refusal must lead to no install event, even though the digest
        // case leaves its file in place.
        updater->performUpdate();
        updater->checkForUpdate(); // the worker has handled the install request once this check is through
        eventually(
            [&]
            {
                queue.synchronize();
                return recorder.events.contains("status 2 What is new");
            });
        EXPECT_FALSE(recorder.events.joinIntoString("|").contains("install")) << c.name;
        // Without this the next case would find this round's "status 2" at once and go on before
        // its own check had finished.
        recorder.clear();
    }
}

// Runs the remaining outcomes of a check in one sequence. The parts build on each other: state 7
// needs the package fetched just before, and the up-to-date part needs a download folder that can
// disappear.
TEST_F(AppUpdaterTest, CheckOutcomes)
{
    // Skipped version: 3 before the package is there, 7 once a verified one is.
    publish("pkg.zip", "bytes");
    describe("99.0", "pkg.zip", md5("bytes"));
    // Skipping changes what a check reports but does not block an explicit download, which still
    // ends in state 6.
    Options::SkipThisVersion("99.0");
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 3 What is new"));
    updater->downloadAndValidateUpdate();
    ASSERT_TRUE(waitFor("status 6 What is new"));
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 7 What is new"));

    // Up to date: the download folder goes.
    describe(Options::AppVersion() + "." + Options::AppBuild(), "pkg.zip", md5("bytes"));
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 4 What is new"));
    EXPECT_FALSE(temp.getChild("data/updates").exists());

    // Not JSON.
    files.getChildFile("orvane_mac.txt").replaceWithText("<html>maintenance</html>");
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 10 Checking for update failed"));

    // Plain http is never asked.
    const auto before = server->requests().size();
    Options::HomePageUrl("http://127.0.0.1:" + juce::String(server->getPort()) + "/file");
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 10 Updates are only fetched over https"));
    EXPECT_EQ(server->requests().size(), before);
}

// A program that checks at start and quits at once: the updater is stopped or released while its worker
// is still starting.
TEST_F(AppUpdaterTest, StoppedOrReleasedRightAfterItsFirstCall)
{
    describe("99.0", "pkg.zip", md5("bytes"));
    // Whether the worker has started when it is stopped depends on timing, so the round is
    // repeated to meet different moments of the start.
    for (int i = 0; i < 40; ++i)
    {
        auto stopped = AppUpdater::New();
        stopped->checkForUpdate();
        stopped->stop();
        auto released = AppUpdater::New();
        released->downloadAndValidateUpdate();
        // Here stop() is never called, so releasing the last reference has to end the worker by
        // itself.
        released = nullptr;
    }
    // There is no value to compare: the test passes if no round crashes or hangs.
    SUCCEED();
}

// Every update request stays on https, also through redirects; the package of a URL with a query is
// verified against the signature beside it.
TEST_F(AppUpdaterTest, UpdateRequestsFollowOnlyHttpsRedirects)
{
    // Serves the same folder without TLS. A redirect wrongly followed would find its file here and
    // leave an entry in this server's request log.
    orvane_test::FixtureServer plain("http/http_test_server.py", {"--files", files.getFullPathName()});
    ASSERT_TRUE(plain.isRunning());
    const auto plainBase = "http://127.0.0.1:" + juce::String(plain.getPort());
    publish("pkg.zip", "the real package");

    // The description behind a redirect to plain http is never fetched.
    describe("99.0", "pkg.zip", md5("the real package"));
    // The updater adds the description's file name to the end of the home page URL, so it lands in
    // the "to" value and the redirect points at the complete file address.
    Options::HomePageUrl(base + "/redirect?to=" + plainBase + "/file");
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 10 Checking for update failed"));
    EXPECT_EQ(plain.requests().size(), 0);

    // An https redirect is followed.
    Options::HomePageUrl(base + "/redirect?to=" + base + "/file");
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 2 What is new"));

    // A package behind a redirect to plain http is never fetched.
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    object->setProperty("v", "99.0");
    object->setProperty("d", base + "/redirect?to=" + plainBase + "/file/pkg.zip");
    object->setProperty("s", md5("the real package"));
    object->setProperty("r", "What is new");
    files.getChildFile("orvane_mac.txt").replaceWithText(juce::JSON::toString(juce::var(object.get())));
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 2 What is new"));
    updater->downloadAndValidateUpdate();
    // State 10 means the package could not be fetched. A package that arrives and fails its checks
    // gives state 8 instead.
    ASSERT_TRUE(waitFor("status 10 Downloading the update failed")) << recorder.last();
    EXPECT_EQ(plain.requests().size(), 0);

    // A package URL with a query: its signature is found beside it and verifies.
    object->setProperty("d", base + "/file/pkg.zip?type=application/zip");
    files.getChildFile("orvane_mac.txt").replaceWithText(juce::JSON::toString(juce::var(object.get())));
    updater->checkForUpdate();
    ASSERT_TRUE(waitFor("status 2 What is new"));
    updater->downloadAndValidateUpdate();
    ASSERT_TRUE(waitFor("status 6 What is new")) << recorder.last();
}

// A day is 86400 seconds: 86000 is too early and 86402 is late enough. The default juce::Time is
// the epoch, so a check that never took place also permits asking.
TEST(AppUpdaterAsk, AskingTheUserWaitsADay)
{
    const auto previous = Options::LastUpdateCheckTime();
    auto updater = AppUpdater::New();
    Options::LastUpdateCheckTime(juce::Time());
    EXPECT_TRUE(updater->isAskUserPermitted());
    Options::LastUpdateCheckTime(juce::Time::getCurrentTime() - juce::RelativeTime::seconds(86000));
    EXPECT_FALSE(updater->isAskUserPermitted());
    Options::LastUpdateCheckTime(juce::Time::getCurrentTime() - juce::RelativeTime::seconds(86402));
    EXPECT_TRUE(updater->isAskUserPermitted());
    Options::LastUpdateCheckTime(previous);
}

// The runner records each command instead of starting it, so the test sees both the answer given
// to the caller and what would have been launched.
TEST(DesktopLauncherTest, OnlyExistingFoldersAndWebLinksAreOpened)
{
    TempFolder temp;
    std::vector<juce::StringArray> launched;
    DesktopLauncher::setRunner(
        [&](const juce::StringArray& args)
        {
            launched.push_back(args);
            return true;
        });
    EXPECT_TRUE(DesktopLauncher::openFolder(temp.getFile()));
    EXPECT_FALSE(DesktopLauncher::openFolder(temp.getChild("missing")));
    EXPECT_TRUE(DesktopLauncher::openWebLink("https://example.org/a b;rm -rf"));
    EXPECT_FALSE(DesktopLauncher::openWebLink("file:///etc/passwd"));
    EXPECT_FALSE(DesktopLauncher::openWebLink("--help"));
    DesktopLauncher::setRunner(nullptr);
    // Two launches for five calls: the missing folder, the file link and the option-like text
    // never got as far as the runner.
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].joinIntoString("|"), "xdg-open|" + temp.getPath());
    EXPECT_EQ(launched[1].joinIntoString("|"), "xdg-open|https://example.org/a b;rm -rf")
        << "the link is one argument, never shell text";
}
} // namespace
