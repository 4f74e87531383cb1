#include "RecorderFixtures.h"

#include <common/Eventually.h>
#include <common/IcyTestServer.h>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

namespace
{
juce::File tool(const juce::String& name)
{
    // The drivers are built beside the tests: build/app/<name>, build/tests/<module>/<module>_tests.
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile("../../app/" + name);
}

/** A child process whose standard output is collected line by line on a thread of its own. */
class Driver
{
public:
    explicit Driver(const juce::StringArray& args)
    {
        started = process.start(args, juce::ChildProcess::wantStdOut);
        if (started)
            reader = std::thread([this] { readAll(); });
    }
    ~Driver()
    {
        process.kill();
        if (reader.joinable())
            reader.join();
    }
    bool isStarted() const { return started; }
    std::vector<juce::var> events() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    int count(const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events())
            n += e["event"].toString() == event ? 1 : 0;
        return n;
    }
    /** SIGKILL: no destructor, no flush, no clean-up runs in the child. */
    void kill9() { process.kill(); }
    /** Waits for the child to end by itself and for its last line to be read; false on the hang guard. */
    bool waitForExit(int timeoutMs)
    {
        if (!process.waitForProcessToFinish(timeoutMs))
            return false;
        if (reader.joinable())
            reader.join();
        return true;
    }

private:
    void readAll()
    {
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            const int n = process.readProcessOutput(buffer, sizeof(buffer));
            if (n <= 0)
                break;
            pending.append(buffer, (size_t) n);
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
            {
                const auto line = juce::JSON::parse(juce::String(pending.substr(0, end)));
                pending.erase(0, end + 1);
                const std::lock_guard<std::mutex> lock(mutex);
                lines.push_back(line);
            }
        }
    }

    juce::ChildProcess process;
    bool started = false;
    std::thread reader;
    mutable std::mutex mutex;
    std::vector<juce::var> lines;
};

/** The ICY server's configuration for one stream of the audio file with three titles (at 0, 9.5 s and
    18 s of a 128 kbit/s stream), served at `rate` bytes per second (0: full speed). */
juce::var threeSongStation(const juce::File& audio, int rate)
{
    auto titles = juce::Array<juce::var>();
    const std::pair<double, const char*> changes[] = {{0, "A - One"}, {9.5, "B - Two"}, {18.0, "C - Three"}};
    for (const auto& [at, text] : changes)
    {
        auto* t = new juce::DynamicObject();
        t->setProperty("at", (juce::int64) (at * 16000));
        t->setProperty("text", juce::String("StreamTitle='") + text + "';");
        titles.add(t);
    }
    auto* route = new juce::DynamicObject();
    auto* source = new juce::DynamicObject();
    source->setProperty("file", audio.getFullPathName());
    route->setProperty("audio", source);
    route->setProperty("metaint", 4000);
    route->setProperty("titles", titles);
    route->setProperty("rate", rate);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    return juce::var(config);
}

/** Changes settings of the data folder as the settings driver saves them. */
void setSettings(const juce::File& data, const juce::StringArray& keysAndValues)
{
    juce::StringArray args{tool("orvane-settings").getFullPathName(), "--data", data.getFullPathName(),
                           "set"};
    args.addArray(keysAndValues);
    juce::String output;
    ASSERT_EQ(orvane_test::runProcess(args, &output), 0) << output;
}

/** Whether ffmpeg decodes the file without an error, and how many seconds of audio it holds. */
double decodedSeconds(const juce::File& file)
{
    juce::String output;
    if (orvane_test::runProcess({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                 "csv=p=0", file.getFullPathName()},
                                &output) != 0)
        return -1;
    return output.trim().getDoubleValue();
}

/** How many entries the station's list holds when a fresh library loads the data folder. */
juce::String stationList(const juce::File& data)
{
    juce::String listing;
    orvane_test::runProcess({tool("orvane-library").getFullPathName(), data.getFullPathName(), "list", "1", "1"},
                            &listing);
    return listing;
}
} // namespace

TEST(RecordProcess, AKilledRecordingKeepsItsLibraryAndItsMedia)
{
    orvane_test::TempFolder folder;
    const auto data = folder.getChild("data");
    const auto audio = orvane_test::makeProgramme(folder, "p", {{300, 8, 0.5, 0.5}, {450, 8, 0.3, 0.5}, {600, 40, 0.4, 0}});
    // Four times as fast as it plays.
    orvane_test::IcyTestServer server{threeSongStation(audio, 64000)};
    // The user keeps partial recordings: the one the kill cuts short must survive the next start.
    data.createDirectory();
    setSettings(data, {"RemovePartialMedias", "false"});

    juce::String lastFile;
    juce::int64 lastSize = 0;
    {
        Driver recording({tool("orvane-record").getFullPathName(), data.getFullPathName(), server.url("/stream"),
                          "--window", "6000", "--keep-short"});
        ASSERT_TRUE(recording.isStarted());
        // Two songs cut, and the third well under way.
        ASSERT_TRUE(orvane_test::eventually(
            [&]
            {
                if (recording.count("finished") < 2)
                    return false;
                const auto events = recording.events();
                return events.back()["event"] == "written" && (juce::int64) events.back()["size"] > 100000;
            },
            60000));
        recording.kill9();
        for (const auto& e : recording.events())
            if (e["event"] == "written")
            {
                lastFile = e["file"].toString();
                lastSize = (juce::int64) e["size"];
            }
    }
    // Every byte reported written is on disk: the writer leaves nothing in a buffer of its own, so a
    // kill loses at most the network piece being received (16 KiB, a second of this stream).
    ASSERT_TRUE(juce::File(lastFile).existsAsFile());
    EXPECT_GE(juce::File(lastFile).getSize(), lastSize);

    // Every recording decodes, the one cut short by the kill to its last complete frame.
    juce::Array<juce::File> media;
    data.getChildFile("medias").findChildFiles(media, juce::File::findFiles, false, "*.mp3");
    EXPECT_EQ(media.size(), 3);
    for (const auto& file : media)
    {
        juce::String output;
        EXPECT_EQ(orvane_test::runProcess({"ffmpeg", "-v", "error", "-i", file.getFullPathName(), "-f", "null", "-"},
                                          &output),
                  0)
            << file.getFileName() << ": " << output;
    }

    // The database survived, and a restarted library loads the station's list with every recording,
    // the one never finished included: it is finished where its file ends and kept as partial.
    juce::Array<juce::File> databases;
    data.findChildFiles(databases, juce::File::findFiles, false, "*.db");
    ASSERT_EQ(databases.size(), 1);
    const auto integrity = [&databases]
    {
        juce::String check;
        orvane_test::runProcess({"sqlite3", databases[0].getFullPathName(), "PRAGMA integrity_check;"}, &check);
        return check.trim();
    };
    EXPECT_EQ(integrity(), "ok");
    const double killedSeconds = decodedSeconds(juce::File(lastFile));
    const auto listing = stationList(data);
    EXPECT_TRUE(listing.contains("\"list\": {\"id\": 1, \"count\": 3}")) << listing;
    EXPECT_EQ(integrity(), "ok");
    ASSERT_TRUE(juce::File(lastFile).existsAsFile()) << "the killed recording was removed by the load";
    EXPECT_NEAR(decodedSeconds(juce::File(lastFile)), killedSeconds, 0.1);
    EXPECT_GT(killedSeconds, 5.0);
    const auto again = stationList(data);
    EXPECT_TRUE(again.contains("\"list\": {\"id\": 1, \"count\": 3}")) << again;
    EXPECT_TRUE(juce::File(lastFile).existsAsFile());
}

// A recording shorter than the minimum length that --keep-short keeps must still be there after the
// driver ends normally: the recordings are released while the settings that keep them are still open.
TEST(RecordProcess, ARecordingKeptShortOutlivesTheDriver)
{
    orvane_test::TempFolder folder;
    const auto data = folder.getChild("data");
    const auto audio = orvane_test::makeProgramme(folder, "p", {{300, 8, 0.5, 0.5}, {450, 8, 0.3, 0.5}, {600, 8, 0.4, 0}});
    orvane_test::IcyTestServer server{threeSongStation(audio, 0)};

    Driver recording({tool("orvane-record").getFullPathName(), data.getFullPathName(), server.url("/stream"),
                      "--window", "6000", "--keep-short", "--once", "--no-writes"});
    ASSERT_TRUE(recording.isStarted());
    ASSERT_TRUE(recording.waitForExit(60000));

    // The first recording of a connection and the one the disconnection ends are partial and go; the
    // middle one, cut at both ends, stays.
    std::vector<juce::var> finished;
    juce::StringArray all;
    for (const auto& e : recording.events())
    {
        all.add(juce::JSON::toString(e, true));
        if (e["event"] == "finished")
            finished.push_back(e);
    }
    ASSERT_EQ(finished.size(), 3u) << all.joinIntoString("\n");
    const juce::File middle(finished[1]["file"].toString());
    EXPECT_TRUE(middle.existsAsFile()) << middle.getFullPathName();
    const auto listing = stationList(data);
    EXPECT_TRUE(listing.contains("\"list\": {\"id\": 1, \"count\": 1}")) << listing;
}

// Exporting reads the library and releases it: the recordings the user keeps (short and partial ones
// included) are all still there afterwards.
TEST(RecordProcess, ExportingLeavesTheLibrarysRecordingsInPlace)
{
    orvane_test::TempFolder folder;
    const auto data = folder.getChild("data");
    const auto audio =
        orvane_test::makeProgramme(folder, "p", {{300, 8, 0.5, 0.5}, {450, 8, 0.3, 0.5}, {600, 8, 0.4, 0}});
    orvane_test::IcyTestServer server{threeSongStation(audio, 0)};
    data.createDirectory();
    setSettings(data, {"RemovePartialMedias", "false"});
    Driver recording({tool("orvane-record").getFullPathName(), data.getFullPathName(), server.url("/stream"),
                      "--window", "6000", "--keep-short", "--once", "--no-writes"});
    ASSERT_TRUE(recording.isStarted());
    ASSERT_TRUE(recording.waitForExit(60000));
    const auto recorded = [&data]
    {
        juce::Array<juce::File> media;
        data.getChildFile("medias").findChildFiles(media, juce::File::findFiles, false, "*.mp3");
        return media.size();
    };
    ASSERT_EQ(recorded(), 3);

    const auto out = folder.getChild("out");
    juce::String output;
    EXPECT_EQ(
        orvane_test::runProcess({tool("orvane-export").getFullPathName(), "--data", data.getFullPathName(),
                                 "--out", out.getFullPathName(), "--radio", "1", "--no-tags"},
                                &output),
        0)
        << output;
    EXPECT_EQ(recorded(), 3) << output;
    juce::Array<juce::File> exported;
    out.findChildFiles(exported, juce::File::findFiles, true, "*.mp3");
    EXPECT_EQ(exported.size(), 3) << output;
}

// The library driver creates playlists and personal radios, lists them under their stored names, refuses
// what names no source, tree or row, and its usage names every command's arguments.
TEST(RecordProcess, TheLibraryDriverCreatesSourcesAndNamesItsArguments)
{
    orvane_test::TempFolder folder;
    const auto data = folder.getChild("data");
    const auto driver = tool("orvane-library").getFullPathName();
    juce::String output;
    ASSERT_EQ(
        orvane_test::runProcess({driver, data.getFullPathName(), "add-playlist", "Evening Mix"}, &output), 0)
        << output;
    ASSERT_EQ(
        orvane_test::runProcess({driver, data.getFullPathName(), "add-personal-radio", "My Jazz"}, &output),
        0)
        << output;
    struct Case
    {
        const char* kind;
        const char* expected;
    } cases[] = {
        {"5", "\"source\": {\"kind\": 5, \"id\": 1, \"name\": \"Evening Mix\"}"},
        {"4", "\"source\": {\"kind\": 4, \"id\": 1, \"name\": \"My Jazz\"}"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(orvane_test::runProcess({driver, data.getFullPathName(), "list", c.kind, "1"}, &output), 0)
            << output;
        EXPECT_TRUE(output.contains(c.expected)) << output;
    }

    struct Refused
    {
        juce::StringArray args;
        const char* error;
    } refused[] = {
        {{"list", "5", "7"}, "no source of kind 5 with id 7"},
        {{"list", "playlist", "1"}, "KIND must be a number"},
        {{"tracks", "4", "one"}, "ID must be a number"},
        {{"browse", "library"}, "TREE must be a number"},
        {{"browse", "5", "first"}, "ROW must be a number"},
    };
    for (const auto& r : refused)
    {
        juce::StringArray args{driver, data.getFullPathName()};
        args.addArray(r.args);
        EXPECT_EQ(orvane_test::runProcess(args, &output), 1) << r.args.joinIntoString(" ") << "\n" << output;
        EXPECT_TRUE(output.contains(r.error)) << r.args.joinIntoString(" ") << "\n" << output;
    }

    EXPECT_EQ(orvane_test::runProcess({driver}, &output), 2);
    for (const char* usage :
         {"nodes main|library|radios|personal", "browse 0|1|3|5 [ROW...]", "list KIND ID",
          "tracks KIND ID [TEXT [COLUMN [down]]]", "add-playlist NAME", "add-personal-radio NAME",
          "KIND: 1 radio, 4 personal radio, 5 playlist", "COLUMN: 0 list order, 1 artist, 2 title"})
        EXPECT_TRUE(output.contains(usage)) << usage << "\n" << output;
}
