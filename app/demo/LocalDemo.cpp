/*
 * Builds a small radio world on 127.0.0.1. ffmpeg makes one MP3 of six tones, one Python server
 * streams it under a path per station, and a second one serves the directory as JSON. Each server
 * is a child process that reports its port through a file and is killed by its LocalServer's
 * destructor. The stream server has to be up first, because its port goes into the directory's
 * data. The same station IDs are written into the library separately, which needs the settings'
 * database file but no server.
 */
#include "LocalDemo.h"

#include <unistd.h>

#include <oc_basics/db/Database.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/radio/RadioRepository.h>

namespace orvane_demo
{
LocalServer::LocalServer(const juce::String& script, juce::StringArray args, const juce::File& folder)
{
    // A name not yet in use, so that a port file left by an earlier run can't be taken for this
    // server's answer.
    const auto portFile = folder.getNonexistentChildFile("port", ".txt");
    juce::StringArray command{"/usr/bin/python3",
                              juce::File(ORVANE_FIXTURES_DIR).getChildFile(script).getFullPathName(),
                              "--port-file", portFile.getFullPathName(),
                              // A demo that is killed or crashes leaves no server behind.
                              "--parent-pid", juce::String(getpid())};
    command.addArray(args);
    // With flags of 0 the output isn't captured, so the child can't get stuck on a full pipe that
    // nobody reads.
    process.start(command, 0);
    // Waits up to 200 times 25 ms, which is 5 s, and blocks the calling thread meanwhile. A file
    // that is missing or still empty reads as 0 and keeps the loop going.
    for (int i = 0; i < 200 && port == 0; ++i)
    {
        juce::Thread::sleep(25);
        port = portFile.loadFileAsString().trim().getIntValue();
    }
    portFile.deleteFile();
}

LocalServer::~LocalServer()
{
    process.kill();
}

juce::String LocalServer::url(const juce::String& path) const
{
    // The path brings its own leading slash; an empty one gives the bare server address.
    return "http://127.0.0.1:" + juce::String(port) + path;
}

namespace
{
/** Six songs of 20 s, a tone each, with a short silence between them; 128 kbit/s MP3. */
juce::File makeProgramme(const juce::File& folder, juce::StringArray& titles, juce::Array<double>& starts)
{
    const auto out = folder.getChildFile("programme.mp3");
    // Checked before the work, but titles and starts are filled in either way: the caller needs
    // them also when the file is already there and ffmpeg is skipped.
    const bool kept = out.getSize() > 0;
    juce::StringArray args{"ffmpeg", "-v", "error", "-y"};
    juce::String graph;
    const double frequencies[] = {330, 440, 523, 392, 587, 494};
    const char* names[] = {"Demo Band - First Light",      "The Testers - Loopback Blues",
                           "Orvane Trio - Cut Here",       "Silence Co - Between Songs",
                           "Tone Gen - Sine of the Times", "Last Act - Goodnight"};
    double at = 0;
    int inputs = 0;
    for (int i = 0; i < 6; ++i)
    {
        // Each song takes two ffmpeg inputs, the tone and the silence after it, so song i uses
        // inputs 2i and 2i + 1.
        args.addArray({"-f", "lavfi", "-i",
                       "sine=frequency=" + juce::String(frequencies[i]) + ":sample_rate=44100:duration=20"});
        args.addArray({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono:d=0.8"});
        // The second song, with inputs at 2, adds "[2:a]volume=0.4[s2];[3:a]anull[s3];". The
        // labels are joined in order below, ending in concat=n=12.
        graph << "[" << inputs << ":a]volume=0.4[s" << inputs << "];[" << inputs + 1 << ":a]anull[s"
              << inputs + 1 << "];";
        inputs += 2;
        titles.add(names[i]);
        starts.add(at);
        // 20 s of tone and 0.8 s of silence: the songs start at 0, 20.8, 41.6 and so on, and the
        // whole lasts 124.8 s.
        at += 20.8;
    }
    for (int i = 0; i < inputs; ++i)
        graph << "[s" << i << "]";
    graph << "concat=n=" << inputs << ":v=0:a=1,aformat=sample_rates=44100:channel_layouts=stereo[out]";
    // A constant 128 kbit/s is 16000 bytes a second, and no Xing header is put in front. start()
    // relies on this when it turns seconds into byte offsets, so another bit rate here needs
    // another factor there.
    args.addArray({"-filter_complex", graph, "-map", "[out]", "-c:a", "libmp3lame", "-b:a", "128k",
                   "-write_xing", "0", "-f", "mp3", out.getFullPathName()});
    if (kept) // made by an earlier start of the demo in this folder
        return out;
    juce::ChildProcess ffmpeg;
    // Blocks for up to two minutes. A failed start, a timeout or an error code gives an empty
    // File, which start() recognises because it doesn't exist.
    if (!ffmpeg.start(args, 0) || !ffmpeg.waitForProcessToFinish(120000) || ffmpeg.getExitCode() != 0)
        return {};
    return out;
}

juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The object is reference-counted and the returned var keeps it alive, so nobody has to delete
    // it.
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        o->setProperty(name, value);
    return juce::var(o);
}
} // namespace

bool LocalDemo::start(const juce::File& folder, const Log& log)
{
    log("making the demo programme (six songs of 20 s) ...");
    juce::StringArray titles;
    juce::Array<double> starts;
    const auto programme = makeProgramme(folder, titles, starts);
    if (!programme.existsAsFile())
    {
        log("could not make the programme: is ffmpeg installed?");
        return false;
    }
    juce::Array<juce::var> titleList;
    // "at" is a byte position: the first title comes at (0 + 1) * 16000 = 16000, the second at
    // (20.8 + 1) * 16000, about 348800.
    for (int i = 0; i < titles.size(); ++i) // titles come a second late, as on air
        titleList.add(object({{"at", (juce::int64)((starts[i] + 1.0) * 16000)},
                              {"text", "StreamTitle='" + titles[i] + "';"}}));
    auto* routes = new juce::DynamicObject();
    // All stations play the same file with the same titles. Paths count from 1 and indexes from 0,
    // so station 0 is /stream1; streamUrl() has to follow the same rule.
    for (int s = 0; s < stationCount; ++s)
        routes->setProperty("/stream" + juce::String(s + 1),
                            object({{"audio", object({{"file", programme.getFullPathName()}})},
                                    {"metaint", 8000},
                                    {"titles", titleList},
                                    {"rate", 16000}})); // real time
    icy = std::make_unique<LocalServer>(
        "icy/icy_server.py",
        juce::StringArray{"--config-json",
                          juce::JSON::toString(object({{"routes", juce::var(routes)}}), true), "--lifetime",
                          "86400"},
        folder);

    const char* genres[stationCount] = {"Demo", "Jazz", "Electronic"};
    juce::Array<juce::var> stations;
    auto* streams = new juce::DynamicObject();
    for (int s = 0; s < stationCount; ++s)
    {
        const auto id = firstStationID + s;
        // The same stream entry is used twice: in the station's own list and in the table of
        // streams under the station's ID.
        const auto stream = object({{"id", 1001 + s},
                                    {"rid", id},
                                    {"url", icy->url("/stream" + juce::String(s + 1))},
                                    {"ac", true},
                                    {"fmt", 1},
                                    {"br", 128}});
        stations.add(object({{"id", id},
                             {"tx", stationName(s)},
                             {"st", genres[s]},
                             {"ac", true},
                             {"br", 128},
                             {"sl", juce::Array<juce::var>{stream}}}));
        streams->setProperty(juce::String(id), juce::Array<juce::var>{stream});
    }
    // The directory's recommended personal radios (the welcome of a first start lists them).
    auto personalRadio = [&](int id, const char* name, std::initializer_list<int> feeds)
    {
        // The feeds are station indexes from 0 to stationCount - 1; adding firstStationID turns
        // them into the IDs used in the station list.
        juce::Array<juce::var> feedList;
        juce::StringArray genres;
        for (auto s : feeds)
        {
            feedList.add(object({{"t", 1}, {"id", firstStationID + s}, {"tx", stationName(s)}, {"st", genres[s]},
                                 {"ac", true}}));
            genres.add(genres[s]);
        }
        return object({{"t", 4}, {"id", id}, {"tx", name}, {"st", genres.joinIntoString(" ")}, {"feeds", feedList}});
    };
    auto* byType = new juce::DynamicObject();
    byType->setProperty("6", juce::Array<juce::var>{personalRadio(9001, "Demo Mix", {0, 1}),
                                                    personalRadio(9002, "Jazz and Tones", {1, 2})});
    const auto data =
        object({{"stations", stations},
                {"stationlists",
                 juce::Array<juce::var>{object({{"t", 12}, {"tx", "Demo Picks"}, {"to", stationCount}})}},
                {"nodes", juce::Array<juce::var>{object({{"t", 11}, {"tx", "All Stations"}})}},
                {"nodes_by_type", juce::var(byType)},
                {"streams", juce::var(streams)}});
    const auto dataFile = folder.getChildFile("stations.json");
    // Written before the directory server starts, since that is given the file's path on its
    // command line.
    dataFile.replaceWithText(juce::JSON::toString(data));
    directory = std::make_unique<LocalServer>(
        "webapi/webapi_server.py",
        juce::StringArray{"--data", dataFile.getFullPathName(), "--log",
                          folder.getChildFile("directory-requests.log").getFullPathName(), "--lifetime",
                          "86400"},
        folder);
    // Catches a server process that never started or has already ended, for instance because
    // Python is missing. The caller must then give up the demo.
    if (!icy->isRunning() || !directory->isRunning())
    {
        log("the local servers did not start (python3 in /usr/bin?)");
        return false;
    }
    log("station directory: " + directoryUrl() + ", stations: " + streamUrl(0) + " ...");
    return true;
}

juce::String LocalDemo::stationName(int station)
{
    const char* names[stationCount] = {"Orvane Demo FM", "Loopback Jazz", "Test Tone Radio"};
    // The index isn't checked: it has to lie between 0 and stationCount - 1.
    return names[station];
}

juce::int64 LocalDemo::addStationsToLibrary(const juce::File& databaseFile)
{
    auto db = oc::Database::Create(databaseFile);
    oc::RadioRepository radios;
    radios.Init(db);
    juce::int64 first = 0;
    for (int s = 0; s < stationCount; ++s)
    {
        // Looked up by the directory's ID first, so a second start in the same folder adds no
        // duplicates and leaves existing rows as they are.
        auto radio = radios.getByServerID(firstStationID + s);
        if (radio == nullptr)
        {
            radio = oc::Radio::New();
            radio->setName(stationName(s));
            radio->setServerID(firstStationID + s);
            radio->setFavorite(true);
            radio->setUserStarted(true);
            radios.Insert(radio);
        }
        // The caller gets the library's ID of the first station, whether the row is new or was
        // found, and not the directory's ID.
        if (s == 0)
            first = radio->getID();
    }
    return first;
}

void LocalDemo::keepEveryRecording()
{
    // A demo song lasts only 20 s and a run can end in the middle of one, so the removal of short
    // and partial recordings is switched off. The settings have to be open by now.
    oc::Options::RemoveShortMedias(false);
    oc::Options::RemovePartialMedias(false);
}

juce::String LocalDemo::directoryUrl() const
{
    // Empty until start() has created the server.
    return directory != nullptr ? directory->url("") : juce::String();
}

juce::String LocalDemo::streamUrl(int station) const
{
    // Turns the zero-based index into the path's number: station 2 gives /stream3.
    return icy != nullptr ? icy->url("/stream" + juce::String(station + 1)) : juce::String();
}
} // namespace orvane_demo
