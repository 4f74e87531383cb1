/*
 * Declares the adapter between the library's listener interface and a mobile delegate. It is a
 * listener for the library, a counted object for its owner and a DelegateBridge for sending, so
 * one object can be registered and shared. Registration takes a plain Listener pointer, which
 * holds no count by itself; keep a Ptr for as long as the bridge is registered, and call
 * removeListener before letting it go.
 */
#pragma once

#include <oc_engine/public/ILibrary.h>

#include <oc_core/mobile/DelegateBridge.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Passes the library's events a mobile front end follows to its delegate, each only when the delegate
    answers it. The desktop's own events (feeds, track removal, media) keep the listener's defaults. */
class ILibraryListenerBridge : public ILibrary::Listener,
                               public juce::ReferenceCountedObject,
                               public DelegateBridge
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ILibraryListenerBridge>;

    explicit ILibraryListenerBridge(IDelegate* delegate);
    ~ILibraryListenerBridge() override;

    void onLibraryLoaded() override;
    // The override keyword matters because the listener's bodies are empty: without it, a changed
    // signature there would leave this method uncalled without a compile error.
    void onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared) override;
    void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                      TrackList::Ptr list) override;
    void onLibraryDataChanged(IOVNodeData::Ptr data) override;
    // Takes live and splitStream only to match the listener's signature.
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryTrackSourceResumed(OVTrackSource::Ptr source) override;
    void onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album) override;
    void onLibraryAppendTracksShouldAddDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                                  bool move) override;
    void onLibraryAppendTracksFinished(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                       bool move) override;
    void onLibraryInsertTracksAfterShouldAddDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                                       bool move) override;
    void onLibraryInsertTracksAfterFinished(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                            bool move) override;
};
} // namespace oc
