#pragma once

#include <oc_engine/library/LibraryData.h>
#include <oc_engine/public/ILibrary.h>

#include <kt_concurrent/locks/ConcurrentState.h>

namespace oc
{
class VoteProvider;

/** The library's factory and its shared state. */
class Library : public ILibrary
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Library>;

    /** What every thread may read under the state's read lock; written only on the library thread under
        the write lock (loaded, and the five fields of the active source). */
    struct State
    {
        LibraryData data;
        bool loaded = false;
        OVNode::Ptr activeNode;
        OVTrackSource::Ptr activeTrackSource;
        TrackList::Ptr activeTrackList;
        bool live = false;
        bool splitStream = false;
    };

    using SharedState = kt::ConcurrentState<State>;

    /** Starts the library thread, which opens the database at the path. The provider is not owned and must
        outlive the library. [[ any_thread ]] */
    static Ptr New(juce::String databasePath, VoteProvider& provider);

    /** The shared state; readers take its read lock (SharedState::ReadAccess). [[ any_thread ]] */
    virtual SharedState& getSharedState() = 0;
};
} // namespace oc
