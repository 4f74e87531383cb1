/*
 * Translates library events into named messages for a mobile delegate. Each override makes a
 * single send call with the message name, a true flag that marks the message as optional, and the
 * event's values. No state is kept between events, and nothing comes back to the library from
 * here.
 */
#include <oc_engine/public/ILibraryListenerBridge.h>

namespace oc
{
ILibraryListenerBridge::ILibraryListenerBridge(IDelegate* delegate) : DelegateBridge(delegate)
{
}

ILibraryListenerBridge::~ILibraryListenerBridge() = default;

void ILibraryListenerBridge::onLibraryLoaded()
{
    send("onLibraryLoaded", true);
}

// The name has one colon for each argument, and the arguments follow in the same order: context,
// requested, prepared. Changing one side means changing the other and the delegate's method too.
void ILibraryListenerBridge::onLibraryNodePrepared(void* context, IOVNode::Ptr requested,
                                                   IOVNode::Ptr prepared)
{
    send("onLibraryNodePrepared:selectedNode:preparedNode:", true, context, std::move(requested),
         std::move(prepared));
}

// The context goes through as a bare pointer, neither read nor owned here, while the three
// references are moved and keep their objects counted.
void ILibraryListenerBridge::onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node,
                                                          OVTrackSource::Ptr source, TrackList::Ptr list)
{
    send("onLibraryTrackSourcePrepared:node:trackSource:trackList:", true, context, std::move(node),
         std::move(source), std::move(list));
}

void ILibraryListenerBridge::onLibraryDataChanged(IOVNodeData::Ptr data)
{
    send("onLibraryDataChanged:", true, std::move(data));
}

// Five of the seven values are sent, matching the five colons in the name; play travels under the
// label startPlayback.
void ILibraryListenerBridge::onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                           TrackList::Ptr list, bool play,
                                                           IAudioSource::Ptr audioSource, bool live,
                                                           bool splitStream)
{
    // The front end's message has no place for the live and split-stream flags.
    juce::ignoreUnused(live, splitStream);
    send("onLibraryTrackSourceActivated:trackSource:trackList:startPlayback:audioSource:", true,
         std::move(node), std::move(source), std::move(list), play, std::move(audioSource));
}

void ILibraryListenerBridge::onLibraryTrackSourceResumed(OVTrackSource::Ptr source)
{
    send("onLibraryTrackSourceResumed:", true, std::move(source));
}

void ILibraryListenerBridge::onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album)
{
    send("onLibraryAlbumUpdated:album:", true, std::move(artist), std::move(album));
}

// No answer is read from send. The user's choice has to arrive as a separate call to appendTracks,
// which needs the same references, target and move flag again.
void ILibraryListenerBridge::onLibraryAppendTracksShouldAddDuplicates(ILibrary::TrackRefs refs,
                                                                      OVTrackSource::Ptr target, bool move)
{
    send("onLibraryAppendTracksShouldAddDuplicates:trackSource:move:", true, std::move(refs),
         std::move(target), move);
}

void ILibraryListenerBridge::onLibraryAppendTracksFinished(ILibrary::TrackRefs refs,
                                                           OVTrackSource::Ptr target, bool move)
{
    send("onLibraryAppendTracksFinished:trackSource:move:", true, std::move(refs), std::move(target), move);
}

// The answer to this question goes to insertTracksAfter, with after as the position in place of a
// target source.
void ILibraryListenerBridge::onLibraryInsertTracksAfterShouldAddDuplicates(ILibrary::TrackRefs refs,
                                                                           ITrackRef::Ptr after, bool move)
{
    send("onLibraryInsertTracksAfterShouldAddDuplicates:after:move:", true, std::move(refs), std::move(after),
         move);
}

// Because refs is the list as given, its size does not tell how many entries were inserted.
void ILibraryListenerBridge::onLibraryInsertTracksAfterFinished(ILibrary::TrackRefs refs,
                                                                ITrackRef::Ptr after, bool move)
{
    send("onLibraryInsertTracksAfterFinished:after:move:", true, std::move(refs), std::move(after), move);
}
} // namespace oc
