/*
 * Replays one stored stream file through the recorder. Construction only keeps the arguments;
 * start() then builds a fresh recorder from them, configures it and runs it to the end before
 * returning. A listener that should follow the replay from its beginning therefore has to be added
 * before start().
 */
#include <oc_engine/recording/ShoutcastSimulator.h>

#include <oc_engine/recording/OCHttpShoutcastRecorder.h>

#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
class ShoutcastSimulatorImpl : public ShoutcastSimulator
{
public:
    ShoutcastSimulatorImpl(ILibrary::Ptr lib, Radio::Ptr r, TrackList::Ptr list, juce::String path, bool dump)
        : library(std::move(lib)), radio(std::move(r)), trackList(std::move(list)), folder(std::move(path)),
          dumpSearchWindows(dump)
    {
    }

    /** Runs the whole replay on the calling thread; no thread of its own is needed for it. */
    void start() override
    {
        // No thread is handed over, because the replay runs on the caller's. The recorder lives
        // only as long as this call, so a second start() begins with a new one.
        OCHttpShoutcastRecorder::Ptr recorder = new OCHttpShoutcastRecorder(
            nullptr, library, radio, trackList, folder, true, dumpSearchWindows, listeners);
        recorder->setRecordingParameters(30000, 0, 0, 0, 1000, 20);
        // The interval and bitrate describe this particular file and have to change together with
        // it.
        recorder->Simulate(Options::StorageDirectory().getChildFile(fileName), "audio/aac", {}, 32768, 64);
    }

    Radio::Ptr getFeed() override { return radio; }
    void addListener(Listener* listener, kt::CallQueue& queue) override { listeners.add(listener, queue); }
    void removeListener(Listener* listener) override { listeners.remove(listener); }

private:
    ILibrary::Ptr library;
    Radio::Ptr radio;
    TrackList::Ptr trackList;
    juce::String folder;
    bool dumpSearchWindows;
    OCHttpShoutcastRecorder::StreamerListeners listeners;
};
} // namespace

IShoutcastStreamer::Ptr ShoutcastSimulator::New(ILibrary::Ptr library, Radio::Ptr radio, TrackList::Ptr trackList,
                                                juce::String folder, bool dumpSearchWindows)
{
    return new ShoutcastSimulatorImpl(std::move(library), std::move(radio), std::move(trackList),
                                      std::move(folder), dumpSearchWindows);
}
} // namespace oc
