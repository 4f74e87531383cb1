#include <oc_engine/recording/ShoutcastRecorder.h>

#include <oc_engine/recording/OCHttpShoutcastRecorder.h>
#include <oc_engine/recording/detail/ReconnectWait.h>

#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/webservices/WebAPI.h>

#include <memory>

namespace oc
{
namespace
{
class ShoutcastRecorderImpl : public ShoutcastRecorder, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    ShoutcastRecorderImpl(kt::ThreadWithCallQueue* t, ILibrary::Ptr lib, Radio::Ptr r, TrackList::Ptr list,
                          juce::String path, bool splitStream, bool dump, bool dumpWindows)
        : thread(t),
          library(std::move(lib)),
          radio(std::move(r)),
          trackList(std::move(list)),
          folder(std::move(path)),
          split(splitStream),
          dumpStream(dump),
          dumpSearchWindows(dumpWindows)
    {
    }

    ~ShoutcastRecorderImpl() override
    {
        // Interrupts a running transfer at its next callback and waits for the thread to end.
        if (thread != nullptr)
            thread->stop(true);
    }

    void start() override
    {
        if (thread != nullptr)
            thread->start(this);
    }

    Radio::Ptr getFeed() override { return radio; }
    void addListener(Listener* listener, kt::CallQueue& queue) override { listeners.add(listener, queue); }
    void removeListener(Listener* listener) override { listeners.remove(listener); }

private:
    bool threadIdle() override
    {
        try
        {
            if (!connectOnce())
                return true; // stopping: the loop runs the stop request next
        }
        catch (const std::exception& e)
        {
            CTracer::Instance().Write(CTracer::ERROR, "Recording %s failed: %s", radio->getName().toRawUTF8(),
                                      e.what());
        }
        detail::waitBeforeReconnecting(*thread);
        return true;
    }

    /** One round: streams, connection, transfer; false when the thread was asked to stop. */
    bool connectOnce()
    {
        WebAPIResult result;
        std::vector<RadioStream> streams;
        if (WebAPI::GetRadioStreams(*thread, radio->getServerID(), result, streams))
            return false;
        if (!result.Success() || streams.empty())
        {
            CTracer::Instance().Write(CTracer::ERROR,
                                      "Unable to connect at all to %s, can't retrieve streams from %s: %s",
                                      radio->getName().toRawUTF8(), juce::URL(Options::HomePageUrl()).getDomain().toRawUTF8(),
                                      result.Message().toRawUTF8());
            return true;
        }

        OCHttpShoutcastRecorder::Ptr connection = new OCHttpShoutcastRecorder(
            thread.get(), library, radio, trackList, folder, split, dumpSearchWindows, listeners);
        connection->SetDumpStream(dumpStream);
        connection->SetUrl(streams.front().Url());
        connection->setRecordingParameters(streams.front());
        connection->Perform();

        if (connection->Interrupted() || thread->interruptionPoint())
            return false;
        if (connection->HeadersReceived() && FeedFormat::IsAudio(connection->ContentType()))
        {
            CTracer::Instance().Write(CTracer::ERROR, "%s, %s disconnected", radio->getName().toRawUTF8(),
                                      connection->Url().toRawUTF8());
        }
        else
        {
            CTracer::Instance().Write(CTracer::ERROR, "Unable to connect at all to %s, %s",
                                      radio->getName().toRawUTF8(), connection->Url().toRawUTF8());
            library->trackActivity(UserActivityType::StreamConnectFailed, radio);
        }
        return true;
    }

    std::unique_ptr<kt::ThreadWithCallQueue> thread;
    ILibrary::Ptr library;
    Radio::Ptr radio;
    TrackList::Ptr trackList;
    juce::String folder;
    bool split, dumpStream, dumpSearchWindows;
    OCHttpShoutcastRecorder::StreamerListeners listeners;
};
} // namespace

IShoutcastStreamer::Ptr ShoutcastRecorder::New(kt::ThreadWithCallQueue* thread, ILibrary::Ptr library,
                                               Radio::Ptr radio, TrackList::Ptr trackList, juce::String folder,
                                               bool split, bool dumpStream, bool dumpSearchWindows)
{
    return new ShoutcastRecorderImpl(thread, std::move(library), std::move(radio), std::move(trackList),
                                     std::move(folder), split, dumpStream, dumpSearchWindows);
}
} // namespace oc
