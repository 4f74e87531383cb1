// orvane-record: records one station URL into the library of a data folder, one recording per song, and
// prints every capture event as one JSON line. Reconnects after a disconnection until it is killed
// (or, with --once, ends after the first connection).
//
//   orvane-record DATA URL [--name NAME] [--once] [--window MS] [--keep-short] [--no-writes]
//
// --window sets the search window of the cut; --keep-short keeps recordings shorter than the
// setting's minimum length (the library deletes them otherwise); --no-writes leaves out the line per
// write, so that a CPU measurement counts the recorder's work and not the printing.
//
// The station is the data folder's first radio row, made on the first run and named NAME ("Recorded
// Station" by default).
#include <oc_basics/db/Database.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/providers/VoteProvider.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_engine/library/LibraryEventRecorder.h>
#include <oc_engine/library/LibraryImp.h>
#include <oc_engine/recording/OCHttpShoutcastRecorder.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace
{
std::mutex outputLock;

void printLine(const juce::String& line)
{
    const std::lock_guard<std::mutex> lock(outputLock);
    std::cout << line << std::endl;
}

juce::String jsonLine(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        object->setProperty(name, value);
    return juce::JSON::toString(juce::var(object), true);
}

/** Prints the capture's events, and (when asked) every write of a medium as its size so far. */
class Printer : public oc::IShoutcastStreamer::Listener, public oc::ITrackMedia::Listener
{
public:
    Printer(kt::CallQueue& q, bool writes) : queue(q), printWrites(writes) {}

    void onShoutcastStreamerConnected(juce::String url, juce::String name, juce::String, juce::String, int br,
                                      int metaint) override
    {
        printLine(jsonLine({{"event", "connected"}, {"url", url}, {"name", name}, {"br", br}, {"metaint", metaint}}));
    }
    void onShoutcastStreamerNewMedia(juce::String, oc::TrackMedia::Ptr media) override
    {
        if (printWrites)
            media->addListener(this, queue);
        printLine(jsonLine({{"event", "new"}, {"file", media->getFile().getFullPathName()},
                            {"streamIn", media->getStreamInOffset()}, {"in", media->getInOffset()}}));
    }
    void onShoutcastStreamerMediaFinished(juce::String, oc::TrackMedia::Ptr media) override
    {
        if (printWrites)
            media->removeListener(this);
        printLine(jsonLine({{"event", "finished"}, {"file", media->getFile().getFullPathName()},
                            {"streamIn", media->getStreamInOffset()}, {"in", media->getInOffset()},
                            {"out", media->getOutOffset()}}));
    }
    void onShoutcastStreamerFinished(juce::String url) override
    {
        printLine(jsonLine({{"event", "end"}, {"url", url}}));
    }
    void onShoutcastStreamerMessage(juce::String, juce::String text) override
    {
        printLine(jsonLine({{"event", "message"}, {"text", text}}));
    }
    void onTrackMediaWrite(oc::ITrackMedia::Ptr media, juce::int64, juce::int64 outOffset) override
    {
        printLine(jsonLine({{"event", "written"}, {"file", media->getFile().getFullPathName()},
                            {"streamIn", media->getStreamInOffset()}, {"size", outOffset}}));
    }

private:
    kt::CallQueue& queue;
    const bool printWrites;
};

juce::int64 radioNamed(const juce::String& name)
{
    auto db = oc::Database::Create(oc::Options::DatabaseFile());
    oc::RadioRepository radios;
    radios.Init(db);
    // The data folder belongs to this driver: its first station is the one recorded.
    if (auto existing = radios.getByID(1))
        return existing->getID();
    auto radio = oc::Radio::New();
    radio->setName(name);
    radios.Insert(radio);
    return radio->getID();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: orvane-record DATA URL [--name NAME] [--once] [--window MS] [--keep-short] [--no-writes]"
                  << std::endl;
        return 2;
    }
    const juce::File data = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::String url(argv[2]);
    juce::String name = "Recorded Station";
    bool once = false;
    int windowMs = 30000;
    bool keepShort = false;
    bool printWrites = true;
    for (int i = 3; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--once")
            once = true;
        else if (arg == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (arg == "--keep-short")
            keepShort = true;
        else if (arg == "--no-writes")
            printWrites = false;
        else if (arg == "--window" && i + 1 < argc)
            windowMs = juce::String(argv[++i]).getIntValue();
        else
        {
            std::cerr << "unknown argument " << arg << std::endl;
            return 2;
        }
    }

    try
    {
        data.createDirectory();
        ::setenv("ORVANE_DATA_DIR", data.getFullPathName().toRawUTF8(), 1);
        oc::Options::Init(ORVANE_APP_ID, ORVANE_VERSION, ORVANE_BUILD_NUMBER);
        oc::CTracer::Instance().SetTraceToStdOut(false);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        if (keepShort)
        {
            // Saved at once: a later run of the library on this folder must not purge them either.
            oc::Options::RemoveShortMedias(false);
            oc::Options::Save();
        }
        oc::OCHttp::Init();
        const auto radioID = radioNamed(name);

        // The library, its lists and the recordings they hold go before the settings close: a recording
        // decides on its own release whether it is to be deleted, and with the settings closed it would
        // judge by the defaults, deleting what --keep-short keeps.
        {
            juce::ReferenceCountedObjectPtr<oc::VoteProvider> vote = new oc::VoteProvider();
            juce::ReferenceCountedObjectPtr<oc::LibraryImp> library =
                new oc::LibraryImp(oc::Options::DatabaseFile().getFullPathName(), *vote);
            oc::LibraryEventRecorder events(library.get());
            if (!events.waitFor("onLibraryLoaded", 1, 30000))
                throw std::runtime_error("the library did not load");
            library->setActive(radioID, 1, false, false, true);
            // A listener added after the library loaded first hears the source active then, none in a new
            // data folder: only an activation that carries a list is the station's.
            const auto activated = events.waitUntil(
                [](const oc::LibraryEventRecorder::Event& e)
                { return e.name == "onLibraryTrackSourceActivated" && e.list != nullptr; },
                30000);
            if (!activated || activated->list == nullptr)
                throw std::runtime_error("the station's list did not load");
            oc::Radio::Ptr radio = dynamic_cast<oc::Radio*>(activated->source.get());

            kt::ThreadWithCallQueue printing("Printer");
            printing.start(nullptr);
            Printer printer(printing, printWrites);
            oc::OCHttpShoutcastRecorder::StreamerListeners listeners;
            listeners.add(&printer, printing);

            // The capture runs on this thread, as on a station's capture thread, without the stream list.
            for (;;)
            {
                oc::OCHttpShoutcastRecorder::Ptr connection = new oc::OCHttpShoutcastRecorder(
                    nullptr, library.get(), radio, activated->list, {}, true, false, listeners);
                connection->SetUrl(url);
                connection->setRecordingParameters(windowMs, 0, 0, 0, 1000, 20);
                connection->Perform();
                if (once)
                    break;
                juce::Thread::sleep(1000);
            }
            // The last events are still on their way to the printer; they are printed before it stops. A
            // listener list delivers in two steps on the printer's queue, so the mark that says all is
            // printed travels through the list as well, behind them, not onto the queue directly.
            juce::WaitableEvent printed;
            listeners.queuef([&printed](oc::IShoutcastStreamer::Listener*) { printed.signal(); });
            printed.wait(10000);
            listeners.remove(&printer);
            printing.stop(true);
        }
        oc::Options::Save();
        oc::Options::Close();
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
