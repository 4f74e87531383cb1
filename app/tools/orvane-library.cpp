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
//   orvane-library DATA add-playlist NAME                        create a playlist
//   orvane-library DATA add-personal-radio NAME                  create a personal radio
//   orvane-library DATA append KIND ID FROM_KIND FROM_ID N[,N...] [ask]   append entries of another list
//   orvane-library DATA insert KIND ID AFTER FROM_KIND FROM_ID N[,N...]   insert them after entry AFTER
//   orvane-library DATA remove KIND ID N[,N...]                  remove entries (both phases)
//   orvane-library DATA register KIND ID FILE ARTIST TITLE       register an audio file as a recording
//   orvane-library DATA finish KIND ID N                         finish the recording of entry N
//   orvane-library DATA trim KIND ID N BEGIN END                 trim entry N's recording (sample frames)
//   orvane-library DATA purge                                    purge unused rows until nothing is left
//   orvane-library DATA browse TREE [ROW...]                     rows of a node tree (0 library, 1 personal
//                                                                radios, 3 radios, 5 main menu); each ROW
//                                                                selects a row and shows what it prepared,
//                                                                a directory page for a station lookup
//   orvane-library DATA tracks KIND ID [TEXT [COLUMN [down]]]   the source's track view, filtered and sorted
//                                                                (COLUMN 0 list order, 1 artist, 2 title)
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_engine/library/HeadlessTransport.h>
#include <oc_engine/library/LibraryEventRecorder.h>
#include <oc_engine/library/LibraryImp.h>
#include <oc_engine/views/OVListViewImp.h>
#include <oc_engine/views/TrackViewImp.h>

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
        << "usage: orvane-library DATA COMMAND [ARGUMENTS]\n"
           "  nodes main|library|radios|personal\n"
           "  activate KIND ID [PLAY LIVE SPLIT]\n"
           "  activate-server SERVER_ID\n"
           "  resume\n"
           "  list KIND ID\n"
           "  append KIND ID FROM_KIND FROM_ID N[,N...] [ask]\n"
           "  insert KIND ID AFTER FROM_KIND FROM_ID N[,N...]\n"
           "  remove KIND ID N[,N...]\n"
           "  register KIND ID FILE ARTIST TITLE\n"
           "  finish KIND ID N\n"
           "  trim KIND ID N BEGIN END\n"
           "  purge\n"
           "  browse 0|1|3|5 [ROW...]\n"
           "  tracks KIND ID [TEXT [COLUMN [down]]]\n"
           "  add-playlist NAME\n"
           "  add-personal-radio NAME\n"
           "KIND: 1 radio, 4 personal radio, 5 playlist; N, AFTER: 1-based entries of the source's list;\n"
           "browse trees: 0 library, 1 personal radios, 3 radios, 5 main menu; ROW: 0-based row shown;\n"
           "PLAY LIVE SPLIT: 1 or 0; COLUMN: 0 list order, 1 artist, 2 title; BEGIN END: sample frames\n";
    return 2;
}

std::mutex outputLock;

/** Argument `index` as a whole number: a stray word must not turn into 0 and pick the first tree or row. */
juce::int64 number(const juce::StringArray& args, int index, const char* what)
{
    const auto text = args[index].trim();
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 18)
        throw std::invalid_argument(juce::String(what).toStdString() + " must be a number, not \"" +
                                    args[index].toStdString() + "\"");
    return text.getLargeIntValue();
}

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

    /** The stored source of that kind and id, as the library holds it: a blank object of the same kind and
        id would stand in for it with no name, and would own the list the library loads for it. */
    oc::OVTrackSource::Ptr sourceOf(int kind, juce::int64 id)
    {
        if (kind != 1 && kind != 4 && kind != 5)
            throw std::invalid_argument("the kind must be 1, 4 or 5");
        auto found = std::make_shared<std::promise<oc::OVTrackSource::Ptr>>();
        auto answer = found->get_future();
        library->getQueue().queuef(
            [found, kind, id, lib = library]
            {
                try
                {
                    found->set_value(lib->getStoredSource(id, kind));
                }
                catch (...)
                {
                    found->set_exception(std::current_exception());
                }
            });
        if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            throw std::runtime_error("the library did not answer");
        auto source = answer.get();
        if (source == nullptr)
            throw std::invalid_argument(
                ("no source of kind " + juce::String(kind) + " with id " + juce::String(id)).toStdString());
        return source;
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

/** The views' GUI queue in a driver without a message loop: the main thread drains it while it waits. */
class DriverQueue : public kt::GuiCallQueue
{
public:
    /** Drains the queue until the condition holds; false after the time-out. */
    template <class Condition>
    bool pumpUntil(Condition&& condition, int milliseconds = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (!condition())
        {
            synchronize();
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::sleep(1);
        }
        return true;
    }
};

class BrowseListener : public oc::OVListView::Listener
{
public:
    void onOVListViewPrepareFinished(oc::IOVNode::Ptr, oc::IOVNode::Ptr node) override { prepared = node; done = true; }
    void onOVListViewTrackSourcePrepared(void*, oc::IOVNode::Ptr node, oc::OVTrackSource::Ptr,
                                         oc::TrackList::Ptr) override
    {
        prepared = node;
        done = true;
    }
    void onOVListViewPrepareError(oc::IOVNode::Ptr, juce::String text) override
    {
        error = text;
        done = true;
    }
    oc::IOVNode::Ptr prepared;
    juce::String error;
    bool done = false;
};

void printRows(oc::OVListView& view)
{
    for (int i = 0; i < view.getEntryCount(); ++i)
    {
        const auto& row = view.getEntry(i);
        auto* object = new juce::DynamicObject();
        object->setProperty("row", i);
        object->setProperty("kind", row.getIOVNode()->getData() != nullptr ? row.getIOVNode()->getData()->getKind() : -1);
        object->setProperty("name", row.getName());
        if (row.getDescription1().isNotEmpty())
            object->setProperty("description1", row.getDescription1());
        if (row.getDescription2().isNotEmpty())
            object->setProperty("description2", row.getDescription2());
        object->setProperty("height", row.getHeight());
        printLine(juce::JSON::toString(juce::var(object), true));
    }
}

oc::IOVNode::Ptr treeRoot(oc::LibraryImp& library, int tree)
{
    const oc::Library::SharedState::ReadAccess access(library.getSharedState());
    switch (tree)
    {
        case 0: return access->data.radios.get();
        case 1: return access->data.personalRadios.get();
        case 3: return access->data.radioSelection.get();
        case 5: return access->data.mainMenu.get();
        default: throw std::invalid_argument("the tree must be 0, 1, 3 or 5");
    }
}

int browse(Driver& driver, const juce::StringArray& args)
{
    DriverQueue gui;
    const auto root = treeRoot(*driver.library, (int) number(args, 2, "TREE"));
    juce::ReferenceCountedObjectPtr<oc::OVListViewImp> view =
        new oc::OVListViewImp(driver.library.get(), gui, root, false);
    BrowseListener heard;
    view->addListener(&heard);
    int result = 0;
    printRows(*view);
    for (int i = 3; i < args.size(); ++i)
    {
        const auto row = (int) number(args, i, "ROW");
        if (row < 0 || row >= view->getEntryCount())
            throw std::invalid_argument(("no row " + args[i]).toStdString());
        heard = {};
        view->selectNode(view->getEntry(row).getIOVNode());
        if (!gui.pumpUntil([&] { return heard.done; }))
            throw std::runtime_error("the selection was not prepared");
        if (heard.error.isNotEmpty())
        {
            std::cerr << "error: " << heard.error << "\n";
            result = 1;
            break;
        }
        printLine("-- row " + juce::String(row));
        view->setNode(heard.prepared);
        printRows(*view);
    }
    view->aboutToClose();
    gui.pumpUntil([] { return true; });
    return result;
}

int tracks(Driver& driver, const juce::StringArray& args)
{
    auto list = driver.listOf((int) number(args, 2, "KIND"), number(args, 3, "ID"));
    DriverQueue gui;
    juce::ReferenceCountedObjectPtr<oc::TrackViewImp> view = new oc::TrackViewImp(gui, nullptr, driver.library.get());
    struct Refreshed : oc::TrackView::Listener
    {
        void onTrackViewRefresh() override { ++count; }
        int count = 0;
    } refreshed;
    view->setListener(&refreshed);
    view->selectTrackList(list.get());
    const auto column = args.size() > 5 ? (int) number(args, 5, "COLUMN") : 0;
    view->filterAndSort(args.size() > 4 ? args[4] : juce::String(), false, column,
                        !(args.size() > 6 && args[6] == "down"));
    // The first refresh came with setListener; the last rebuild's snapshot is the one to show.
    if (!gui.pumpUntil([&] { return refreshed.count >= 3; }))
        throw std::runtime_error("the track view built no snapshot");
    view->refreshEntries();
    for (int i = 0; i < view->getEntryCount(); ++i)
    {
        auto* item = view->getEntry(i);
        auto* object = new juce::DynamicObject();
        object->setProperty("row", i);
        object->setProperty("artist", item->getITrack()->getColumnString(1));
        object->setProperty("title", item->getITrack()->getColumnString(2));
        object->setProperty("pinned", item->getITrackRef()->getPinned());
        printLine(juce::JSON::toString(juce::var(object), true));
    }
    view->aboutToClose();
    return 0;
}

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
    const auto kind = [&] { return (int) number(args, 2, "KIND"); };
    const auto id = [&] { return number(args, 3, "ID"); };

    if (command == "browse")
    {
        need(3);
        return browse(driver, args);
    }
    if (command == "tracks")
    {
        need(4);
        return tracks(driver, args);
    }
    if (command == "activate")
    {
        need(4);
        library.setActive(id(), kind(), flag(args, 4, false), flag(args, 5, false), flag(args, 6, true));
    }
    else if (command == "activate-server")
    {
        need(3);
        library.setActiveByServerID(number(args, 2, "SERVER_ID"), 1, false, false, true);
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
        driver.listOf(kind(), id());
    }
    else if (command == "add-playlist" || command == "add-personal-radio")
    {
        need(3);
        const int before = driver.recorder->count("onLibraryDataAdded");
        if (command == "add-playlist")
            library.addPlaylist(args[2], {}, false);
        else
            library.addPersonalRadio(args[2], false);
        driver.expect("onLibraryDataAdded", before + 1);
    }
    else if (command == "append")
    {
        need(7);
        auto from = driver.listOf((int) number(args, 4, "FROM_KIND"), number(args, 5, "FROM_ID"));
        auto target = driver.listOf(kind(), id());
        auto refs = Driver::entries(*from, args[6]);
        if (args.size() > 7 && args[7] == "ask")
            library.appendTracksAskOnDuplicates(refs, target->getOwner(), false);
        else
            library.appendTracks(refs, target->getOwner(), false, true);
    }
    else if (command == "insert")
    {
        need(8);
        auto target = driver.listOf(kind(), id());
        auto after = Driver::entries(*target, args[4]);
        auto from = driver.listOf((int) number(args, 5, "FROM_KIND"), number(args, 6, "FROM_ID"));
        library.insertTracksAfter(Driver::entries(*from, args[7]), after[0], false, true);
    }
    else if (command == "remove")
    {
        need(5);
        auto target = driver.listOf(kind(), id());
        library.removeTrackRefsFromPlaylist(Driver::entries(*target, args[4]));
        driver.expect("onLibraryRemoveTrackRefs");
    }
    else if (command == "register")
    {
        need(7);
        auto target = driver.listOf(kind(), id());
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
        auto target = driver.listOf(kind(), id());
        auto ref = Driver::entries(*target, args[4])[0];
        oc::TrackMedia::Ptr media = dynamic_cast<oc::TrackMedia*>(ref->getITrackMedia().get());
        if (media == nullptr)
            throw std::invalid_argument("the entry has no recording");
        if (command == "finish")
            library.finishTrackMedia(media, target);
        else
            library.trimTrackMedia(media.get(), number(args, 5, "BEGIN"), number(args, 6, "END"));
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
