#pragma once

#include <oc_engine/views/TrackViewSnapshot.h>

#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <atomic>

namespace oc
{
/** The track view: snapshots are built on the thread "Track View" and swapped in on the GUI thread.
    The current and the pending snapshot are held by reference count; a rebuild never touches either,
    it makes a new one. */
class TrackViewImp : public TrackView, public ILibrary::Listener, public kt::ThreadWithCallQueue::EntryPoints
{
public:
    using Listener = TrackView::Listener;

    TrackViewImp(kt::GuiCallQueue& guiQueue, IAudioMixer::Ptr mixer, ILibrary::Ptr library);
    ~TrackViewImp() override;

    // TrackView
    void aboutToClose() override;
    void setListener(Listener* listener) override;
    void selectTrackList(ITrackList::Ptr list) override;
    void insertTracksAfterAskOnDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after, bool move) override;
    void appendTracksAskOnDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target, bool move) override;
    void removeTrackRefsFromPlaylist(ILibrary::TrackRefs refs) override;
    void setPin(ILibrary::TrackRefs refs, bool pinned) override;
    int getEntryCount() override;
    const Item* getEntry(int i) override;
    void filterAndSort(juce::String text, bool pinnedOnly, int column, bool ascending) override;
    void showEntry(ITrackRef::Ptr ref) override;
    void showCurrent() override;
    void refreshEntries() override;
    ILibrary::TrackRefs getAllTrackRefs() override;

    // IAudioMixerListener
    void OnCurrentStreamChanged(IAudioStream2::Ptr stream) override;

    // ILibrary::Listener
    void onLibraryAddTrackRef(ITrackRef::Ptr ref) override;
    void onLibraryRemoveTrackRefs(ILibrary::TrackRefs refs) override;
    void onLibraryTrackUpdated(ITrack::Ptr track) override;
    void onLibraryTrackMediaUpdated(ITrackMedia::Ptr media) override;
    void onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album) override;

    /** The reference now playing, as the mixer's stream says; also for drivers without a mixer. */
    void setPlayingRef(ITrackRef::Ptr ref);

private:
    void rebuild();
    void setArray(TrackViewSnapshot::Ptr snapshot, juce::uint32 ticket);
    /** Hands the worker's reference to the GUI queue, so the view is never released on its own worker. */
    static void releaseOnGui(juce::ReferenceCountedObjectPtr<TrackViewImp> self);
    TrackViewSnapshot::Ptr current();
    bool isShown(const ITrackRef::Ptr& ref) const;
    /** The last row whose track matches, or -1. */
    int lastRowWhere(const std::function<bool(const ITrack&)>& matches);
    void updateRow(int row);
    void stopListening();

    kt::GuiCallQueue& guiQueue;
    IAudioMixer::Ptr mixer;
    ILibrary::Ptr library;
    kt::ThreadWithCallQueue thread;
    Listener* listener = nullptr;
    TrackList::Ptr list;
    ITrackRef::Ptr playing;
    TrackViewSnapshot::Settings settings;
    kt::ReadWriteMutex lock;
    TrackViewSnapshot::Ptr currentSnapshot, pendingSnapshot;
    /** The number of the newest rebuild asked for; written on the GUI thread, read by the worker. */
    std::atomic<juce::uint32> latestRebuild{0};
    bool closed = false;
};
} // namespace oc
