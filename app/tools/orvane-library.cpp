// orvane-library: opens the library of a data folder on its own thread, runs one request and prints every
// event the library sends as one JSON line, as the application's listeners would receive them. A
// stand-in for transport completes removals. Sources are named by kind (1 radio, 4 personal radio,
// 5 playlist) and local id; entries by their 1-based place in the source's list.
//
//   orvane-library DATA nodes main|library|radios|personal      print a fixed navigation tree
//   orvane-library DATA activate KIND ID [PLAY LIVE SPLIT]       make a source the active one
//   orvane-library DATA activate-server SERVER_ID                activate a radio by its server id
//   orvane-library DATA resume                                   resume the remembered source
//   orvane-library DATA list KIND ID                             the source's track list
//   orvane-library DATA append KIND ID FROM_KIND FROM_ID N[,N...] [ask]   append entries of another list
//   orvane-library DATA insert KIND ID AFTER FROM_KIND FROM_ID N[,N...]   insert them after entry AFTER
//   orvane-library DATA remove KIND ID N[,N...]                  remove entries (both phases)
//   orvane-library DATA register KIND ID FILE ARTIST TITLE       register an audio file as a recording
//   orvane-library DATA finish KIND ID N                         finish the recording of entry N
//   orvane-library DATA trim KIND ID N BEGIN END                 trim entry N's recording (sample frames)
//   orvane-library DATA purge                                    purge unused rows until nothing is left
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_engine/library/HeadlessTransport.h>
#include <oc_engine/library/LibraryEventRecorder.h>
#include <oc_engine/library/LibraryImp.h>

#include <cstdlib>
#include <future>
#include <iostream>
#include <map>
#include <mutex>

namespace
{
int usage()
{
    std::cerr
        << "usage: orvane-library DATA nodes TREE | activate KIND ID [PLAY LIVE SPLIT] | activate-server ID |"
           " resume | list KIND ID | append KIND ID FROM_KIND FROM_ID N[,N...] [ask] |"
           " insert KIND ID AFTER FROM_KIND FROM_ID N[,N...] | remove KIND ID N[,N...] |"
           " register KIND ID FILE ARTIST TITLE | finish KIND ID N | trim KIND ID N BEGIN END | purge\n";
    return 2;
}

std::mutex outputLock;

void printLine(const juce::String& line)
{
    const std::lock_guard<std::mutex> lock(outputLock);
    std::cout << line << std::endl;
}

juce::var nodeJson(const oc::OVNode& node)
{
    auto* object = new juce::DynamicObject();
    auto data = node.getOVNodeData();
    object->setProperty("kind", data != nullptr ? data->getKind() : -1);
    object->setProperty("name", data != nullptr ? data->getName() : juce::String());
    if (data != nullptr && data->getIcon().isNotEmpty())
        object->setProperty("icon", data->getIcon());
    if (data != nullptr && data->getTooltip().isNotEmpty())
        object->setProperty("tooltip", data->getTooltip());
    juce::Array<juce::var> children;
    for (const auto& child : node.getChildren())
        children.add(nodeJson(child));
    if (!children.isEmpty())
        object->setProperty("children", children);
    return juce::var(object);
}

/** A source object that names a stored row by kind and id; the library loads its list by these. */
oc::OVTrackSource::Ptr sourceOf(int kind, juce::int64 id)
{
    oc::OVTrackSource::Ptr source;
    if (kind == 1)
        source = oc::Radio::New().get();
    else if (kind == 4)
        source = oc::OVPersonalRadio::New().get();
    else if (kind == 5)
        source = oc::OVPlaylist::New().get();
    else
        throw std::invalid_argument("the kind must be 1, 4 or 5");
    source->setID(id);
    return source;
}

class Driver
{
public:
    explicit Driver(const juce::File& dataFolder)
    {
        ::setenv("ORVANE_DATA_DIR", dataFolder.getFullPathName().toRawUTF8(), 1);
        oc::Options::Init(ORVANE_APP_ID, ORVANE_VERSION, ORVANE_BUILD_NUMBER);
        oc::CTracer::Instance().SetTraceToStdOut(false);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        vote = new oc::VoteProvider();
        library = new oc::LibraryImp(oc::Options::DatabaseFile().getFullPathName(), *vote);
        recorder = std::make_unique<oc::LibraryEventRecorder>(
            library.get(), [](const oc::LibraryEventRecorder::Event& e) { printLine(e.toJsonLine()); });
        transport = std::make_unique<oc::HeadlessTransport>(library.get());
        if (!recorder->waitFor("onLibraryLoaded", 1, 30000))
            throw std::runtime_error("the library did not load");
    }

    ~Driver()
    {
        transport.reset();
        recorder.reset();
        library = nullptr;
        oc::Options::Save();
        oc::Options::Close();
    }

    /** Waits for the n-th event of that name; throws when it does not come. */
    oc::LibraryEventRecorder::Event expect(const juce::String& name, int occurrence = 1)
    {
        auto event = recorder->waitFor(name, occurrence, 30000);
        if (!event)
            throw std::runtime_error(("no " + name + " from the library").toStdString());
        return *event;
    }

    oc::TrackList::Ptr listOf(int kind, juce::int64 id)
    {
        int context = 0;
        const int before = recorder->count("onLibraryTrackSourcePrepared");
        library->getTrackSource(&context, sourceOf(kind, id));
        return expect("onLibraryTrackSourcePrepared", before + 1).list;
    }

    static oc::ILibrary::TrackRefs entries(const oc::TrackList& list, const juce::String& places)
    {
        std::vector<oc::ITrackRef::Ptr> all;
        {
            auto locked = list.getState();
            const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
            for (auto& ref : locked.state.tracks)
                all.push_back(const_cast<oc::TrackRef*>(&ref));
        }
        oc::ILibrary::TrackRefs chosen;
        for (const auto& place : juce::StringArray::fromTokens(places, ",", ""))
        {
            const int n = place.getIntValue();
            if (n < 1 || n > (int) all.size())
                throw std::invalid_argument(("no entry " + place).toStdString());
            chosen.push_back(all[(size_t) n - 1]);
        }
        return chosen;
    }

    void settle()
    {
        auto done = std::make_shared<std::promise<void>>();
        auto reached = done->get_future();
        library->getQueue().queuef([done] { done->set_value(); });
        reached.wait_for(std::chrono::seconds(60));
        recorder->drain();
    }

    juce::ReferenceCountedObjectPtr<oc::VoteProvider> vote;
    juce::ReferenceCountedObjectPtr<oc::LibraryImp> library;
    std::unique_ptr<oc::LibraryEventRecorder> recorder;
    std::unique_ptr<oc::HeadlessTransport> transport;
};

bool flag(const juce::StringArray& args, int index, bool fallback)
{
    return index < args.size() ? (args[index] == "1" || args[index] == "true") : fallback;
}

int run(const juce::StringArray& args)
{
    if (args.size() < 2)
        return usage();
    const auto& command = args[1];
    auto need = [&](int count)
    {
        if (args.size() < count)
            throw std::invalid_argument("missing arguments for " + command.toStdString());
    };

    if (command == "nodes")
    {
        need(3);
        const oc::LibraryData data;
        const std::map<juce::String, oc::OVNode::Ptr> trees = {{"main", data.mainMenu},
                                                               {"library", data.radios},
                                                               {"radios", data.radioSelection},
                                                               {"personal", data.personalRadios}};
        auto tree = trees.find(args[2]);
        if (tree == trees.end())
            return usage();
        printLine(juce::JSON::toString(nodeJson(*tree->second), true));
        return 0;
    }

    Driver driver(juce::File::getCurrentWorkingDirectory().getChildFile(args[0]));
    auto& library = *driver.library;
    const auto kind = args.size() > 2 ? args[2].getIntValue() : 0;
    const auto id = args.size() > 3 ? args[3].getLargeIntValue() : 0;

    if (command == "activate")
    {
        need(4);
        library.setActive(id, kind, flag(args, 4, false), flag(args, 5, false), flag(args, 6, true));
    }
    else if (command == "activate-server")
    {
        need(3);
        library.setActiveByServerID(args[2].getLargeIntValue(), 1, false, false, true);
    }
    else if (command == "resume")
    {
        library.resumeLastTrackSource(oc::Options::ResumePlaybackOnStartup(),
                                      oc::Options::CurrentTrackSourceLive(),
                                      oc::Options::CurrentTrackSourceSplitStream());
        driver.expect("onLibraryTrackSourceResumed");
    }
    else if (command == "list")
    {
        need(4);
        driver.listOf(kind, id);
    }
    else if (command == "append")
    {
        need(7);
        auto from = driver.listOf(args[4].getIntValue(), args[5].getLargeIntValue());
        auto target = driver.listOf(kind, id);
        auto refs = Driver::entries(*from, args[6]);
        if (args.size() > 7 && args[7] == "ask")
            library.appendTracksAskOnDuplicates(refs, target->getOwner(), false);
        else
            library.appendTracks(refs, target->getOwner(), false, true);
    }
    else if (command == "insert")
    {
        need(8);
        auto target = driver.listOf(kind, id);
        auto after = Driver::entries(*target, args[4]);
        auto from = driver.listOf(args[5].getIntValue(), args[6].getLargeIntValue());
        library.insertTracksAfter(Driver::entries(*from, args[7]), after[0], false, true);
    }
    else if (command == "remove")
    {
        need(5);
        auto target = driver.listOf(kind, id);
        library.removeTrackRefsFromPlaylist(Driver::entries(*target, args[4]));
        driver.expect("onLibraryRemoveTrackRefs");
    }
    else if (command == "register")
    {
        need(7);
        auto target = driver.listOf(kind, id);
        const juce::File source = juce::File::getCurrentWorkingDirectory().getChildFile(args[4]);
        if (!source.existsAsFile())
            throw std::invalid_argument("no such file: " + source.getFullPathName().toStdString());
        // The recording is copied into the storage folder under a fresh name, as the recorder writes one.
        const auto name = oc::TrackMedia::createUniqueFilename("import", oc::FeedFormat::eMP3);
        const auto copy = oc::Options::StorageDirectory().getChildFile(name);
        if (!source.copyFileTo(copy))
            throw std::runtime_error("cannot copy the file into the storage folder");
        auto media =
            oc::TrackMedia::New(dynamic_cast<oc::Radio*>(target->getOwner().get()), name, "audio/mpeg");
        media->finishWriting(copy.getSize());
        library.addTrackMedia(media, target, args[5], args[6], true);
        driver.expect("onLibraryAddTrackRef");
    }
    else if (command == "finish" || command == "trim")
    {
        need(command == "finish" ? 5 : 7);
        auto target = driver.listOf(kind, id);
        auto ref = Driver::entries(*target, args[4])[0];
        oc::TrackMedia::Ptr media = dynamic_cast<oc::TrackMedia*>(ref->getITrackMedia().get());
        if (media == nullptr)
            throw std::invalid_argument("the entry has no recording");
        if (command == "finish")
            library.finishTrackMedia(media, target);
        else
            library.trimTrackMedia(media.get(), args[5].getLargeIntValue(), args[6].getLargeIntValue());
    }
    else if (command == "purge")
    {
        for (int pass = 1;; ++pass)
        {
            library.timerCallback();
            while (library.getPurgePassCount() < pass)
                driver.settle();
            if (library.getLastPurgeInterval() != oc::LibraryImp::purgeIntervalBusyMs)
                break;
        }
        printLine("{\"purgePasses\": " + juce::String(library.getPurgePassCount()) + "}");
    }
    else
    {
        return usage();
    }
    driver.settle();
    return driver.recorder->count("onLibraryRequestFailed") == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    try
    {
        return run(args);
    }
    catch (const std::exception& e)
    {
        std::cerr << "orvane-library: " << e.what() << "\n";
        return 1;
    }
}
