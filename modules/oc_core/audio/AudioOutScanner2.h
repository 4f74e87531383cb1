#pragma once

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ConcurrentState.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <kt_core/utility/Uncopyable.h>
#include <oc_basics/audio/IEnvelopeIndex.h>
#include <oc_basics/audio/IFrameIndex.h>
#include <oc_data/media/ITrackMedia.h>

#include <deque>
#include <utility>

namespace oc
{
/** Reads, for finished media, what playback needs but decoding does not give cheaply: the frame index
    (exact frames, seeking without scanning) and the envelopes. One medium at a time, on its own
    lowest-priority thread "AudioOutScanner", so it never competes with the streams' decode-ahead.
    Owned by the mixer.
*/
class AudioOutScanner2 : public kt::Uncopyable, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    /** Streams listen on their worker's queue. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** index is empty when the medium has no readable side file. */
        virtual void OnAudioPropertiesChanged(ITrackMedia::Ptr medium, IFrameIndex::Ptr index) {}
        virtual void OnAudioEnvelopesChanged(ITrackMedia::Ptr medium, IEnvelopeIndex::Ptr index) {}
    };

    AudioOutScanner2();
    /** Stops the thread and waits for it. */
    ~AudioOutScanner2();

    /** [[ any_thread ]] */
    void Start();
    /** [[ any_thread ]] Waits for the thread. */
    void Stop();

    /** [[ any_thread ]] Asks for a scan of the medium. Requests for other media wait their turn in order;
        one equal to a request being scanned or waiting is dropped, so a medium asked for twice is scanned
        once. */
    void Scan(ITrackMedia::Ptr medium, int request);

    /** [[ any_thread ]] Adds the listener; while a medium is being scanned it receives at once what is
        already known of it. */
    void AddListener(Listener* listener, kt::CallQueue* queue);
    /** [[ any_thread ]] */
    void RemoveListener(Listener* listener);

private:
    struct State
    {
        int request = 1024;
        bool propertiesKnown = false;
        ITrackMedia::Ptr medium;
        IFrameIndex::Ptr frameIndex = IFrameIndex::New();
        IEnvelopeIndex::Ptr envelopeIndex = IEnvelopeIndex::New();
        /** Requests for other media, in the order they came. */
        std::deque<std::pair<ITrackMedia::Ptr, int>> waiting;

        /** True when that request is being scanned or waits. */
        bool holds(const ITrackMedia::Ptr& m, int r) const;
    };

    void threadInit() override;
    bool threadIdle() override;

    void ScanImpl(ITrackMedia::Ptr medium, int request);
    /** Scans the next waiting medium, if any; true when more wait. */
    bool ProcessImpl();
    void ScanAudioPropertiesImpl();

    kt::ThreadWithCallQueue thread;
    kt::Listeners<Listener> listeners;
    kt::ConcurrentState<State> state;
    bool started = false;
};
} // namespace oc
