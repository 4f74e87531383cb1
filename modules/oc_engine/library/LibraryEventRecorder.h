#pragma once

#include <oc_engine/public/ILibrary.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace oc
{
/** Listens to every library event on a thread of its own and keeps them in arrival order, each with its
    arguments and a one-line JSON description. Tests wait for an event with a bounded time-out; the
    headless library driver prints the JSON lines as they arrive. [[ any_thread ]] */
class LibraryEventRecorder : public ILibrary::Listener
{
public:
    /** One event with the arguments it carried (fields it did not carry stay empty). */
    struct Event
    {
        juce::String name;
        juce::var json;
        void* context = nullptr;
        IOVNode::Ptr node, prepared;
        IOVNodeData::Ptr data;
        OVTrackSource::Ptr source;
        TrackList::Ptr list;
        ILibrary::TrackRefs refs;
        ITrackRef::Ptr ref;
        ITrack::Ptr track;
        ITrackMedia::Ptr media;
        IAudioSource::Ptr audioSource;
        Artist::Ptr artist;
        Album::Ptr album;
        Radio::Ptr radio;
        OVPersonalRadio::Ptr personalRadio;
        bool play = false, live = false, splitStream = false, move = false;
        juce::String operation, message;

        juce::String toJsonLine() const;
    };

    /** Registers with the library at once; `onEvent`, when given, runs on the recorder's thread for each. */
    explicit LibraryEventRecorder(ILibrary::Ptr library, std::function<void(const Event&)> onEvent = {});
    /** Unregisters and stops the thread. */
    ~LibraryEventRecorder() override;

    std::vector<Event> getEvents() const;
    /** The names of the events so far, in order. */
    juce::StringArray getNames() const;
    int count(const juce::String& name) const;
    /** The n-th (1-based) event of that name, waiting for it at most timeoutMs. */
    std::optional<Event> waitFor(const juce::String& name, int occurrence = 1, int timeoutMs = 10000) const;
    /** Waits until `predicate` holds for one recorded event and returns it. */
    std::optional<Event> waitUntil(const std::function<bool(const Event&)>& predicate,
                                   int timeoutMs = 10000) const;
    /** Runs what the recorder's queue holds now; afterwards every event queued before this call has
        been recorded. */
    void drain();
    void clear();

    kt::CallQueue& getQueue() { return thread; }

    // ILibrary::Listener
    void onLibraryLoaded() override;
    void onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared) override;
    void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                      TrackList::Ptr list) override;
    void onLibraryDataAdded(IOVNode::Ptr parent, IOVNodeData::Ptr data) override;
    void onLibraryDataChanged(IOVNodeData::Ptr data) override;
    void onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryTrackSourceResumed(OVTrackSource::Ptr source) override;
    void onLibraryAddTrackRef(ITrackRef::Ptr ref) override;
    void onLibraryWantRemoveTrackRefs(ILibrary::TrackRefs refs) override;
    void onLibraryRemoveTrackRefs(ILibrary::TrackRefs refs) override;
    void onLibraryTrackUpdated(ITrack::Ptr track) override;
    void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) override;
    void onLibraryTrackMediaShouldBeDeleted(TrackList::Ptr list, ITrackRef::Ptr ref,
                                            ITrackMedia::Ptr media) override;
    void onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;
    void onLibraryAppendTracksShouldAddDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                                  bool move) override;
    void onLibraryAppendTracksFinished(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                       bool move) override;
    void onLibraryInsertTracksAfterShouldAddDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                                       bool move) override;
    void onLibraryInsertTracksAfterFinished(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                            bool move) override;
    void onLibraryLoadFailed(juce::String message) override;
    void onLibraryRequestFailed(juce::String operation, juce::String message) override;

private:
    void record(Event event);

    ILibrary::Ptr library;
    std::function<void(const Event&)> onEvent;
    kt::ThreadWithCallQueue thread;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Event> events;
};
} // namespace oc
