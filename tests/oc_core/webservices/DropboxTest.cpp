/*
 * Tests the Dropbox client from the bottom up: signing and address building, the mapping between
 * remote paths and local files, the repository, and finally whole sync passes. The first groups
 * call static functions or the database directly. The DropboxSync tests run a real provider
 * against a local fixture server, which keeps a log of its requests and a set of remote files that
 * a test can change. Their usual order is to start the server, set the access tokens, start the
 * provider and run passes one at a time, then compare the local folder, the records, the remote
 * files and the request log.
 */
#include "WebServiceSettings.h"
#include "common/Eventually.h"
#include "common/FixtureServer.h"

#include <oc_basics/http/OCHttpRequest.h>
#include <oc_core/entities/DropboxRepository.h>
#include <oc_core/webservices/ServiceSetting.h>
#include <oc_core/webservices/dropbox/DropboxAPI.h>
#include <oc_core/webservices/dropbox/DropboxProvider.h>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using oc::DropboxAPI;
using oc::IDropboxAPI;
using oc::Options;
using orvane_test::eventually;
using orvane_test::FixtureServer;

// Climbs two levels from the fixtures folder and takes the schema from resources there, so the
// tests use the schema file itself and not a copy of it.
juce::File mobileSchema()
{
    return orvane_test::fixturesDir().getParentDirectory().getParentDirectory().getChildFile(
        "resources/mobile.sql");
}

// Opens the library at the path Options gives. Both callers have a WebServiceSettings object in
// place before they call this.
oc::Database::Ptr openLibrary()
{
    auto db = oc::Database::Create(Options::DatabaseFile());
    db->RunScript(mobileSchema().loadFileAsString());
    return db;
}

//==================================================================================================
TEST(DropboxSigning, PublishedExampleAndPathWithBlankAndUmlauts)
{
    // The example of OAuth Core 1.0, appendix A.5.
    const DropboxAPI::Params example{{"file", "vacation.jpg"},
                                     {"size", "original"},
                                     {"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                     {"oauth_token", "nnpp935s01sl7vtp"},
                                     {"oauth_signature_method", "HMAC-SHA1"},
                                     {"oauth_timestamp", "1191242096"},
                                     {"oauth_nonce", "kllo9940pd9333jh"},
                                     {"oauth_version", "1.0"}};
    // The parameters are listed out of order, while OAuth signs them sorted by name, so a match
    // also proves the sorting. The consumer secret is passed before the token secret, and swapping
    // them would change the key and with it the signature.
    EXPECT_EQ("tR3+Ty81lMeYAr/Fid0kMTYa/WM=",
              DropboxAPI::GenerateSignature("GET", "http://photos.example.net/photos", example,
                                            "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"));

    // Signed by python3-oauthlib over the same request.
    const auto url =
        DropboxAPI::BuildUrl("https://api.example.test:8443/1/metadata/sandbox",
                             juce::String::fromUTF8("/Gr\xc3\xbcne Wiese/Lied f\xc3\xbcr Anna.mp3"));
    // Each UTF-8 byte is escaped by itself, so "ü" (C3 BC) becomes %C3%BC. A blank becomes %20 and
    // not "+", and the slashes stay, as they separate the path's parts.
    EXPECT_EQ(
        "https://api.example.test:8443/1/metadata/sandbox/Gr%C3%BCne%20Wiese/Lied%20f%C3%BCr%20Anna.mp3",
        url);
    const DropboxAPI::Params metadata{{"file_limit", "10000"},
                                      {"list", "true"},
                                      {"include_deleted", "true"},
                                      {"locale", "en"},
                                      {"oauth_consumer_key", "ab12cd34ef56gh7"},
                                      {"oauth_token", "tok3n"},
                                      {"oauth_signature_method", "HMAC-SHA1"},
                                      {"oauth_timestamp", "1300000000"},
                                      {"oauth_nonce", "Nonce_0123456789"},
                                      {"oauth_version", "1.0"}};
    // The base string escapes the already escaped address once more: %C3 turns into %25C3 and %20
    // into %2520. Sorting puts file_limit first and oauth_version last, whatever order the list
    // above has.
    const auto base = DropboxAPI::GenerateSignatureBase("GET", url, metadata);
    EXPECT_TRUE(
        base.startsWith("GET&https%3A%2F%2Fapi.example.test%3A8443%2F1%2Fmetadata%2Fsandbox%2FGr%25C3%25BCne"
                        "%2520Wiese%2FLied%2520f%25C3%25BCr%2520Anna.mp3&file_limit%3D10000%26"));
    EXPECT_TRUE(base.endsWith("oauth_version%3D1.0"));
    EXPECT_EQ("rnPXZpJ8gAKO0w/hT4CMcaTeCS8=",
              DropboxAPI::GenerateSignature("GET", url, metadata, "s3cr3tk3y0000ab", "t0k3ns3cr3t"));
}

TEST(DropboxSigning, AddressesAnswersAndResults)
{
    const struct
    {
        const char* url;
        const char* normalized;
    } addresses[] = {
        {"https://API.Example.test:443/1/oauth/request_token",
         "https://api.example.test/1/oauth/request_token"},
        {"http://host.test:80/a", "http://host.test/a"},
        {"http://127.0.0.1:8123/1/metadata/sandbox/", "http://127.0.0.1:8123/1/metadata/sandbox/"},
        {"https://host.test", "https://host.test/"},
    };
    // The scheme's own port is dropped (443 for https, 80 for http) while 8123 stays, the host is
    // put in lower case, and an address without a path gets "/". Client and server must agree on
    // this form, because it goes into the signature.
    for (const auto& c : addresses)
        EXPECT_EQ(c.normalized, DropboxAPI::NormalizeUrl(c.url)) << c.url;

    // The root path adds one slash and no more, which is the address a listing of the whole folder
    // is requested from.
    EXPECT_EQ("https://h/1/metadata/sandbox/", DropboxAPI::BuildUrl("https://h/1/metadata/sandbox", "/"));
    EXPECT_EQ("https://h/1/files/sandbox/a/b%20c.mp3",
              DropboxAPI::BuildUrl("https://h/1/files/sandbox", "/a/b c.mp3"));

    // Token answers are form-encoded; pieces without exactly one "=" are ignored; the last value wins.
    auto decoded = DropboxAPI::DecodeResponse("oauth_token=abc&broken&a=b=c&oauth_token_secret=s3cr%2Ft%2Bx&"
                                              "oauth_token=def");
    EXPECT_EQ("def", decoded["oauth_token"]);
    // Values are decoded after the split: %2F becomes "/" and %2B becomes "+". Decoding first
    // could bring in new "&" or "=" characters and cut a value in the wrong place.
    EXPECT_EQ("s3cr/t+x", decoded["oauth_token_secret"]);
    // Asked with count, because the index operator used above would create a missing key in a
    // standard map.
    EXPECT_EQ(0u, decoded.count("broken"));
    EXPECT_EQ(0u, decoded.count("a"));

    // The server's error text is passed on for 401 and 403. The 500 carries the same body as the
    // 401 but yields no message, and a body that is not JSON yields none either; the code is kept
    // in each case.
    const struct
    {
        int code;
        const char* text;
        const char* message;
    } results[] = {{401, R"({"error": "Token expired"})", "Token expired"},
                   {403, R"({"error": "No access"})", "No access"},
                   {500, R"({"error": "Token expired"})", ""},
                   {400, "not json", ""}};
    for (const auto& c : results)
    {
        const auto result = DropboxAPI::ParseResult(c.code, c.text);
        EXPECT_EQ(c.code, result.code);
        EXPECT_EQ(c.message, result.message) << c.code;
    }
}

TEST(DropboxPaths, RemotePathsStayInsideTheLocalFolder)
{
    orvane_test::WebServiceSettings settings;
    const auto folder = IDropboxAPI::LocalFolder();
    EXPECT_EQ(settings.storage().getChildFile("dropbox"), folder);

    // A name that merely begins with "~" is allowed, while a part that is just "~", "." or ".." is
    // refused, and so are an empty part, an empty path, the bare root and a line break.
    const struct
    {
        const char* path;
        const char* local; // relative to the folder; nullptr: refused
    } cases[] = {
        {"/Sommerlied.mp3", "Sommerlied.mp3"},
        {"/Sub/Abend Lied.mp3", "Sub/Abend Lied.mp3"},
        {"/~Notizen.txt", "~Notizen.txt"},
        {"/../../.bashrc", nullptr},
        {"//etc/passwd", nullptr},
        {"/~/.profile", nullptr},
        {"/a/./b.mp3", nullptr},
        {"/a/../b.mp3", nullptr},
        {"/", nullptr},
        {"", nullptr},
        {"/Zeile\nzwei.mp3", nullptr},
    };
    for (const auto& c : cases)
    {
        const auto file = IDropboxAPI::PathToAbsoluteFilename(c.path);
        if (c.local == nullptr)
        {
            // An empty juce::File is the sign for a refused path, so callers have to check for it
            // before they touch the disk.
            EXPECT_EQ(juce::File(), file) << c.path;
            continue;
        }
        // Compared as text: juce::File::getChildFile itself takes "~..." for the home folder.
        EXPECT_EQ(folder.getFullPathName() + "/" + c.local, file.getFullPathName()) << c.path;
        // Accepted paths must survive the way back unchanged, since the remote path is what
        // records are looked up by.
        EXPECT_EQ(c.path, IDropboxAPI::AbsoluteFilenameToPath(file));
    }
}

TEST(DropboxRepository, StoresReadsAndOrdersEntries)
{
    orvane_test::WebServiceSettings settings;
    oc::DropboxRepository repository;
    repository.Init(openLibrary());

    // The rows go in as b, a, c, so the sorted result below cannot come from the insertion order.
    // 5000000000 does not fit into 32 bits and shows that sizes keep their full width.
    const struct
    {
        const char* path;
        juce::int64 bytes;
        bool changed;
    } rows[] = {{"/b.mp3", 5000000000LL, false}, {"/a.mp3", 12, true}, {"/c.mp3", 0, true}};
    for (const auto& r : rows)
    {
        oc::Dropbox entry;
        entry.Path(r.path);
        entry.Rev("7");
        entry.Bytes(r.bytes);
        entry.IsChangedLocally(r.changed);
        entry.LastPlayed(juce::Time(1300000000000LL));
        repository.Insert(entry);
        // Insert writes the new id back into the entry passed to it; 0 stands for an entry without
        // a row.
        EXPECT_NE(0, entry.DropboxID());
    }

    std::list<oc::Dropbox> all, changed;
    repository.Get(all);
    repository.GetLocallyChangedEntries(changed);
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ("/a.mp3", all.front().Path());
    EXPECT_EQ("/c.mp3", all.back().Path());
    // Filtered to the entries changed here and sorted by path as well: "/a.mp3", then "/c.mp3".
    ASSERT_EQ(2u, changed.size());
    EXPECT_EQ("/a.mp3", changed.front().Path());

    auto big = repository.GetByPath("/b.mp3");
    EXPECT_EQ(5000000000LL, big.Bytes());
    EXPECT_EQ(juce::Time(1300000000000LL), big.LastPlayed());
    // The second argument leaves out the record with that id, so the entry does not find itself. A
    // failed lookup gives an entry with id 0, not an error.
    EXPECT_EQ(0, repository.GetByPath("/b.mp3", big.DropboxID()).DropboxID());
    EXPECT_EQ(0, repository.GetByID(999).DropboxID());

    oc::Dropbox sameName;
    sameName.Path("/b.mp3");
    // Equality goes by the path: the new entry has nothing else set, yet it equals the stored one.
    EXPECT_TRUE(sameName == big);

    repository.Delete(big);
    EXPECT_EQ(0, repository.GetByPath("/b.mp3").DropboxID());
    repository.Clear();
    all.clear();
    repository.Get(all);
    EXPECT_TRUE(all.empty());

    const auto fromJson = oc::Dropbox::FromJson(juce::JSON::parse(
        R"({"path": "/x.mp3", "rev": "9", "bytes": 4294967296, "is_dir": false, "is_deleted": true})"));
    // 4294967296 is 2 to the power of 32 and would come out as 0 if the number passed through a
    // 32-bit integer.
    EXPECT_EQ(4294967296LL, fromJson.Bytes());
    EXPECT_TRUE(fromJson.IsDeleted());
}

//==================================================================================================
class Reachability : public oc::INetworkReachabilityProvider
{
public:
    void Start() override {}
    void Stop() override {}
    void Close() override {}
    void GetReachability(bool& wifi, bool& wwan) override
    {
        wifi = true;
        wwan = false;
    }
    // Reports Wi-Fi once to each new listener through that listener's own queue, and no change
    // follows. The queued call holds a plain pointer, so the listener must still exist when the
    // call runs.
    void AddListener(NetworkListener* listener, kt::CallQueue* queue) override
    {
        queue->queuef([listener] { listener->OnNetworkStatusChanged(true, false); });
    }
    void RemoveListener(NetworkListener*) override {}
};

// Collects what the provider reports. The callbacks come through the fixture's queue, so a test
// that waits for one calls queue.synchronize() before it looks at these fields.
class Events : public oc::DropboxProvider::Listener
{
public:
    void OnDropboxNeedsAuthorize(juce::String url) override { authorizeUrls.add(url); }
    void OnDropboxAuthorizeFinished() override { ++finished; }
    void OnDropboxBadToken() override { ++badTokens; }
    void OnDropboxError(juce::String message) override { errors.add(message); }

    juce::StringArray authorizeUrls, errors;
    int finished = 0, badTokens = 0;
};

// Holds one provider, its server and the library they work on. A test chooses which parts to
// start, so it can change settings or remote files before the provider runs.
class DropboxSync : public ::testing::Test
{
protected:
    void SetUp() override { db = openLibrary(); }

    void TearDown() override
    {
        // A test that never got as far as startProvider leaves this null. The listener is taken
        // off before the stop, so events of the shutdown no longer reach it.
        if (provider != nullptr)
        {
            provider->RemoveListener(&events);
            provider->Stop();
        }
    }

    // Writes the server's data file, starts the server and points the provider's settings at it.
    // The extra JSON is pasted in before the closing brace, so it has to begin with a comma.
    void startServer(const juce::String& extraJson = "")
    {
        const auto data = settings.folder().getChild("dropbox.json");
        data.replaceWithText(R"({"consumer_key": "ab12cd34ef56gh7", "consumer_secret": "s3cr3tk3y0000ab",
            "request_token": "rq7tok", "request_secret": "rq/s3cr+t", "access_token": "acc3ss",
            "access_secret": "acc3ss/s3cr3t")" +
                             extraJson + "}");
        server = std::make_unique<FixtureServer>("dropbox/dropbox_server.py",
                                                 juce::StringArray{"--data", data.getFullPathName()}, 120.0);
        ASSERT_TRUE(server->isRunning());
        // API and content requests go to the same local server. The web address is a made-up host,
        // as the provider hands the authorize page to its listener as a link.
        oc::ServiceSetting("DropboxApiUrl", server->url(""));
        oc::ServiceSetting("DropboxContentUrl", server->url(""));
        oc::ServiceSetting("DropboxWebUrl", "https://www.example.test");
        oc::ServiceSetting("DropboxAppKey", "ab12cd34ef56gh7");
        oc::ServiceSetting("DropboxAppSecret", "s3cr3tk3y0000ab");
    }

    // Sets the same access token and secret the server's data file contains, which stands in for
    // going through the authorize steps.
    void link()
    {
        Options::DropboxAccessToken("acc3ss");
        Options::DropboxAccessTokenSecret("acc3ss/s3cr3t");
    }

    // Network state, clock and listener are all set before Start, so the provider has them from
    // its first step on.
    void startProvider()
    {
        provider = new oc::DropboxProvider();
        provider->SetNetworkReachabilityService(new Reachability());
        // The provider takes its time from clockMs, so a test can move time forward without
        // waiting for it.
        provider->SetClock([this] { return juce::Time(clockMs.load()); });
        provider->AddListener(&events, &queue);
        provider->Start();
    }

    /** Runs a pass now and waits until the stand-in has answered its listing and the pass has gone
        quiet. A step queued while a pass runs would interrupt its transfers, so passes never overlap. */
    void syncPass()
    {
        // Counted before Sync, so that a listing from an earlier pass cannot be taken for the new
        // one.
        const int before = countRequests("/1/metadata/sandbox/");
        provider->Sync();
        ASSERT_TRUE(eventually([&] { return countRequests("/1/metadata/sandbox/") > before; }));
        int last = -1;
        ASSERT_TRUE(eventually(
            [&]
            {
                // Quiet means two polls in a row with the same total, with a sleep of 300 ms
                // between them. Totals of 3, 5 and 5 end the wait at the third poll; starting from
                // -1, the first poll can never end it.
                const int count = countRequestsTotal();
                const bool quiet = count == last;
                last = count;
                juce::Thread::sleep(300);
                return quiet;
            },
            30000));
    }

    int countRequests(const juce::String& path) const
    {
        int n = 0;
        // Compares the whole path, so a listing of the root is not mixed up with requests for
        // single files.
        for (const auto& r : server->requests())
            n += r["path"].toString() == path ? 1 : 0;
        return n;
    }
    int countRequestsTotal() const { return server->requests().size(); }

    /** The stand-in's files, after merging changes (path: entry or null) into them when given. */
    juce::var remoteFiles(const juce::String& changes = {}) const
    {
        oc::OCHttpRequest http;
        http.SetUrl(server->url("/_control/files"));
        // Without changes this is a plain read. With changes it posts them, and the answer is the
        // file set after the merge.
        if (changes.isNotEmpty())
        {
            http.SetRequestMethod(oc::OCHttp::ePOST);
            http.SetPostFields(changes);
        }
        http.Perform();
        return juce::JSON::parse(http.Response());
    }
    // An answer that is not a JSON object fails the test here, before a pass runs against files
    // that were not set.
    void setRemote(const juce::String& changes) { ASSERT_TRUE(remoteFiles(changes).isObject()); }

    /** A synced file given new bytes here and marked for upload. */
    void changeLocally(const juce::String& path, const juce::String& bytes)
    {
        // Needs a record for the path, so a pass must have fetched the file before. The revision
        // is left as it was, which lets the provider see later whether the remote side has moved
        // on.
        oc::DropboxRepository repository;
        repository.Init(db);
        auto local = repository.GetByPath(path);
        local.IsChangedLocally(true);
        repository.Update(local);
        IDropboxAPI::PathToAbsoluteFilename(path).replaceWithText(bytes);
    }

    orvane_test::WebServiceSettings settings;
    oc::Database::Ptr db;
    std::unique_ptr<FixtureServer> server;
    orvane_test::TestQueue queue;
    Events events;
    // Declared after the queue and the events, so this reference is released before they are
    // destroyed.
    oc::DropboxProvider::Ptr provider;
    // Starts at the real time and is atomic, because the test moves it while the provider may be
    // reading it.
    std::atomic<juce::int64> clockMs{juce::Time::currentTimeMillis()};
};

TEST_F(DropboxSync, LinksWithDecodedTokensInTheHeaderOnly)
{
    startServer();
    startProvider();
    provider->LinkToDropbox();
    ASSERT_TRUE(eventually(
        [&]
        {
            queue.synchronize();
            return events.authorizeUrls.size() == 1;
        }))
        << countRequestsTotal() << " " << events.errors.joinIntoString("|");
    // The link carries the request token but not its secret.
    EXPECT_EQ("https://www.example.test/1/oauth/authorize?locale=en&oauth_token=rq7tok",
              events.authorizeUrls[0]);

    // Stands for the user's return from the web page; from here the provider exchanges the request
    // token for the access token.
    provider->AuthorizeFinished();
    ASSERT_TRUE(eventually(
        [&]
        {
            queue.synchronize();
            return events.finished == 1;
        }));
    EXPECT_EQ("acc3ss", Options::DropboxAccessToken());
    // The secret contains a slash, which is escaped in a form-encoded answer, so this also shows
    // that the stored value is the decoded one.
    EXPECT_EQ("acc3ss/s3cr3t", Options::DropboxAccessTokenSecret());

    for (const auto& r : server->requests())
    {
        // The server judges each request it has logged: the signature must match, and the OAuth
        // values must not appear in the address.
        EXPECT_TRUE((bool) r["signature_ok"]) << r["path"].toString();
        EXPECT_FALSE((bool) r["oauth_in_query"]) << r["path"].toString();
    }
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(DropboxSync, WithoutConfigurationNothingIsSentAndAnErrorIsReported)
{
    startServer();
    // Has to follow startServer, which sets this value itself.
    oc::ServiceSetting("DropboxAppSecret", "");
    startProvider();
    provider->LinkToDropbox();
    ASSERT_TRUE(eventually(
        [&]
        {
            queue.synchronize();
            return events.errors.size() == 1;
        }));
    EXPECT_TRUE(events.errors[0].isNotEmpty());
    // The missing setting is noticed before the first request, so the server's log stays empty.
    EXPECT_EQ(0, countRequestsTotal());
}

TEST_F(DropboxSync, PassesDownloadSafelySkipFoldersAndNeverSendDeletedFiles)
{
    // Files outside the sync folder that a careless mapping would overwrite or delete.
    const auto outside = settings.storage().getChildFile("outside.txt");
    // This file lies next to the sync folder, just where the remote path "/../outside.txt" would
    // lead if it were simply appended.
    outside.create();
    outside.replaceWithText("keep me");

    // Two ordinary files surround a folder entry and three paths that must be refused.
    // "/Abendlied.mp3" is marked for cut downloads although it is not there yet; it is added
    // further down.
    startServer(R"(, "files": {
        "/Sommerlied.mp3": {"content": "sommer-1", "rev": "1"},
        "/Ordner": {"is_dir": true, "rev": "1"},
        "/../outside.txt": {"content": "evil", "rev": "1"},
        "//etc/passwd": {"content": "evil", "rev": "1"},
        "/~/.profile": {"content": "evil", "rev": "1"},
        "/Winterlied.mp3": {"content": "winter-1", "rev": "1"}},
        "cut_downloads": ["/Abendlied.mp3"])");
    link();
    startProvider();
    syncPass();

    const auto folder = IDropboxAPI::LocalFolder();
    EXPECT_EQ("sommer-1", folder.getChildFile("Sommerlied.mp3").loadFileAsString());
    // The folder entry did not end the walk: the file after it arrived too.
    EXPECT_EQ("winter-1", folder.getChildFile("Winterlied.mp3").loadFileAsString());
    // A folder entry creates nothing locally and is not requested as a file either.
    EXPECT_FALSE(folder.getChildFile("Ordner").exists());
    EXPECT_EQ("keep me", outside.loadFileAsString());
    EXPECT_EQ(0, countRequests("/1/files/sandbox/Ordner"));
    EXPECT_TRUE(events.errors.isEmpty()) << events.errors.joinIntoString("|");

    // A remote deletion of a traversal path deletes nothing outside either.
    oc::DropboxRepository repository;
    repository.Init(db);
    oc::Dropbox stale;
    stale.Path("/../outside.txt");
    stale.Rev("0");
    // Gives the refused path a record with an old revision, so that the remote deletion set below
    // has something to apply to.
    repository.Insert(stale);

    // Unchanged folder: the stored hash is sent back and answered 304.
    syncPass();
    EXPECT_GE(countRequests("/1/metadata/sandbox/"), 2);
    // The whole log is searched, as the 304 may sit anywhere among the requests of both passes.
    bool saw304 = false;
    for (const auto& r : server->requests())
        saw304 = saw304 || (int) r["status"] == 304;
    EXPECT_TRUE(saw304);

    // A newer revision cut off half-way keeps the old file.
    folder.getChildFile("Abendlied.mp3").replaceWithText("abend-alt");
    setRemote(R"({"/Abendlied.mp3": {"content": "abend-neu-und-lang", "rev": "2"},
                  "/../outside.txt": {"content": "evil", "rev": "5", "is_deleted": true}})");
    oc::Dropbox abend;
    abend.Path("/Abendlied.mp3");
    abend.Rev("1");
    // The record says revision 1 and the server offers 2, so the next pass tries a download, which
    // the server cuts off. The old bytes must stay until a complete file has arrived.
    repository.Insert(abend);
    syncPass();
    EXPECT_EQ("abend-alt", folder.getChildFile("Abendlied.mp3").loadFileAsString());
    EXPECT_EQ("keep me", outside.loadFileAsString());
    juce::Array<juce::File> leftovers;
    // Looks for temporary files left by the broken download, in the top folder only and without
    // hidden files.
    folder.findChildFiles(leftovers, juce::File::findFiles | juce::File::ignoreHiddenFiles, false);
    for (const auto& f : leftovers)
        EXPECT_FALSE(f.getFileName().startsWith("temp_")) << f.getFileName();

    // A local delete sends no upload: the remote file keeps its bytes.
    const auto winter = repository.GetByPath("/Winterlied.mp3");
    ASSERT_NE(0, winter.DropboxID());
    // Takes the file with the cut download off the remote side, so it plays no part in the pass
    // that follows.
    setRemote(R"({"/Abendlied.mp3": null})");
    provider->Delete(winter.DropboxID(), 0);
    syncPass();
    EXPECT_FALSE(folder.getChildFile("Winterlied.mp3").exists());
    EXPECT_EQ(0, countRequests("/1/files_put/sandbox/Winterlied.mp3"));
    EXPECT_EQ("winter-1", remoteFiles()["/Winterlied.mp3"]["content"].toString());
    // The record stays and is marked as deleted. Without it the next listing would show the remote
    // file as a new one and fetch it again.
    EXPECT_TRUE(repository.GetByPath("/Winterlied.mp3").IsDeleted());

    for (const auto& r : server->requests())
        EXPECT_TRUE((bool) r["signature_ok"]) << r["path"].toString();
}

TEST_F(DropboxSync, AConflictKeepsBothVersions)
{
    startServer(R"(, "files": {"/Lied.mp3": {"content": "remote-1", "rev": "1"}})");
    link();
    startProvider();
    // The first pass gives both sides the same bytes at revision 1, the common starting point a
    // conflict needs.
    syncPass();
    const auto folder = IDropboxAPI::LocalFolder();
    ASSERT_EQ("remote-1", folder.getChildFile("Lied.mp3").loadFileAsString());

    // Changed on both sides.
    changeLocally("/Lied.mp3", "local-2");
    // The remote side moves to revision 2 while the local record still says 1 and waits for
    // upload; that mismatch makes it a conflict and not a plain upload.
    setRemote(R"({"/Lied.mp3": {"content": "remote-2", "rev": "2"}})");
    syncPass();
    syncPass();

    const auto remote = remoteFiles();
    // The remote version keeps the name, and the local bytes move to the conflicted copy. After
    // two passes both files exist on both sides with the same content.
    EXPECT_EQ("remote-2", remote["/Lied.mp3"]["content"].toString());
    EXPECT_EQ("local-2", remote["/Lied (conflicted copy).mp3"]["content"].toString());
    EXPECT_EQ("local-2", folder.getChildFile("Lied (conflicted copy).mp3").loadFileAsString());
    EXPECT_EQ("remote-2", folder.getChildFile("Lied.mp3").loadFileAsString());
}

TEST_F(DropboxSync, ARefusedUploadKeepsTheRecordAndReportsAnError)
{
    // The server answers uploads of this one path with 412, while its download in the first pass
    // works as usual.
    startServer(
        R"(, "files": {"/Lied.mp3": {"content": "remote-1", "rev": "1"}}, "reject_412": ["/Lied.mp3"])");
    link();
    startProvider();
    syncPass();
    const auto folder = IDropboxAPI::LocalFolder();
    ASSERT_EQ("remote-1", folder.getChildFile("Lied.mp3").loadFileAsString());

    changeLocally("/Lied.mp3", "local-2");
    oc::DropboxRepository repository;
    repository.Init(db);

    // Counts just the uploads that were answered with 412, so other requests for the same file do
    // not matter.
    const auto refusedUploads = [&]
    {
        int n = 0;
        for (const auto& r : server->requests())
            n += r["path"].toString() == "/1/files_put/sandbox/Lied.mp3" && (int) r["status"] == 412 ? 1 : 0;
        return n;
    };
    syncPass();
    // One attempt per pass: a refusal must not be repeated within the same pass.
    ASSERT_EQ(1, refusedUploads());
    ASSERT_TRUE(eventually(
        [&]
        {
            queue.synchronize();
            return !events.errors.isEmpty();
        }))
        << countRequestsTotal();
    EXPECT_EQ(1, events.errors.size()) << events.errors.joinIntoString("|");

    // Nothing was taken for done: the record still waits for upload with its old revision, the bytes
    // stay on both sides, and the next pass tries again.
    const auto after = repository.GetByPath("/Lied.mp3");
    EXPECT_EQ("1", after.Rev());
    EXPECT_TRUE(after.IsChangedLocally());
    EXPECT_FALSE(after.IsDeleted());
    EXPECT_EQ("local-2", folder.getChildFile("Lied.mp3").loadFileAsString());
    EXPECT_EQ("remote-1", remoteFiles()["/Lied.mp3"]["content"].toString());
    // A refused upload says nothing about the login, so it must not be reported as a bad token.
    EXPECT_EQ(0, events.badTokens);
    syncPass();
    // The mark for upload survived the first refusal, so the second pass makes the second attempt
    // and is refused again.
    EXPECT_EQ(2, refusedUploads());
    EXPECT_TRUE(repository.GetByPath("/Lied.mp3").IsChangedLocally());
}

TEST_F(DropboxSync, FirstPassIsDueFifteenSecondsAfterStart)
{
    startServer();
    link();
    startProvider();
    juce::Thread::sleep(300);
    // Real time has passed but the provider's clock stands still, so nothing is due yet.
    EXPECT_EQ(0, countRequestsTotal());
    // Moves the clock by 15000 ms, the full delay, and the listing must then come without a call
    // to Sync.
    clockMs += 15000;
    EXPECT_TRUE(eventually([&] { return countRequests("/1/metadata/sandbox/") == 1; }));
}
} // namespace
