/*
 * Records a station in rounds, each of which looks up its streams and runs one
 * OCHttpShoutcastRecorder on the first of them. The capture thread's base class supplies the
 * thread, the library, the station and the listeners; this code adds the recording options and
 * hands them to each connection. ShoutcastRecorder::New hides the class behind the
 * IShoutcastStreamer interface.
 */
#include <oc_engine/recording/ShoutcastRecorder.h>

#include <oc_engine/recording/OCHttpShoutcastRecorder.h>
#include <oc_engine/recording/detail/CaptureRound.h>

#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/webservices/WebAPI.h>

#include <memory>

namespace oc
{
namespace
{
class ShoutcastRecorderImpl : public detail::CaptureThread
{
public:
    ShoutcastRecorderImpl(kt::ThreadWithCallQueue* t, ILibrary::Ptr lib, Radio::Ptr r, TrackList::Ptr list,
                          juce::String path, bool splitStream, bool dump, bool dumpWindows)
        : CaptureThread(t, std::move(lib), std::move(r), std::move(list)),
          folder(std::move(path)),
          split(splitStream),
          dumpStream(dump),
          dumpSearchWindows(dumpWindows)
    {
    }

    // The thread has to stop here and not in the base class: it calls connectOnce and reads the
    // fields below, which are gone once this destructor is done.
    ~ShoutcastRecorderImpl() override { stopThread(); }

private:
    // Returns false when the round was interrupted, true when it ended by itself, also when the
    // lookup brought no streams.
    bool connectOnce() override
    {
        WebAPIResult result;
        std::vector<RadioStream> streams;
        if (WebAPI::GetRadioStreams(*thread, radio->getServerID(), result, streams))
            return false;
        if (!result.Success() || streams.empty())
        {
            detail::CaptureRound::logNoStreams(*radio, result);
            return true;
        }

        // The pointers are copied, not moved, because a later round needs them again. The settings
        // below must be in place before Perform, which runs the whole connection.
        OCHttpShoutcastRecorder::Ptr connection = new OCHttpShoutcastRecorder(
            thread.get(), library, radio, trackList, folder, split, dumpSearchWindows, listeners);
        connection->SetDumpStream(dumpStream);
        connection->SetUrl(streams.front().Url());
        connection->setRecordingParameters(streams.front());
        connection->Perform();

        // An interrupted connection is not reported as an ended one.
        if (connection->Interrupted() || thread->interruptionPoint())
            return false;
        detail::CaptureRound::reportEnd(*connection, radio, *library);
        return true;
    }

    juce::String folder;
    bool split, dumpStream, dumpSearchWindows;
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
