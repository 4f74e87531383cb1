#pragma once

#include <oc_engine/public/ILibrary.h>

#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_data/tracks/TrackList.h>

#include <kt_concurrent/threads/CallQueue.h>

namespace oc
{
/** The model behind a track table: one track list, filtered and sorted into an immutable snapshot that is
    built on the view's own thread and handed to the GUI thread. Every operation is [[ gui_thread ]]: the
    thread that drains the queue the view was made with. */
class TrackView : public ITrackView, public IAudioMixerListener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackView>;

    /** One row of a snapshot. */
    class Item
    {
    public:
        virtual ~Item() = default;
        virtual int getIndex() const = 0;
        virtual bool getIsPlaying() const = 0;
        virtual ITrack::Ptr getITrack() const = 0;
        virtual ITrackRef::Ptr getITrackRef() const = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A new snapshot is pending; call refreshEntries() when the table is ready for it. */
        virtual void onTrackViewRefresh() {}
        virtual void onTrackViewUpdateRow(int row) {}
        virtual void onTrackViewShowRow(int row) {}
    };

    /** A new view registered with the library on guiQueue. The mixer's owner registers the view as mixer
        listener on the same queue (the view is an IAudioMixerListener). */
    static Ptr New(kt::CallQueue& guiQueue, IAudioMixer::Ptr mixer, ILibrary::Ptr library);

    virtual void aboutToClose() = 0;
    virtual void setListener(Listener* listener) = 0;
    virtual void selectTrackList(ITrackList::Ptr list) = 0;
    virtual void insertTracksAfterAskOnDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after, bool move) = 0;
    virtual void appendTracksAskOnDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target, bool move) = 0;
    virtual void removeTrackRefsFromPlaylist(ILibrary::TrackRefs refs) = 0;
    virtual void setPin(ILibrary::TrackRefs refs, bool pinned) = 0;
    virtual int getEntryCount() = 0;
    /** Row i of the current snapshot; the row stays valid while the caller holds the snapshot's rows
        through getAllTrackRefs or until the next refreshEntries. */
    virtual const Item* getEntry(int i) = 0;
    virtual void filterAndSort(juce::String text, bool pinnedOnly, int column, bool ascending) = 0;
    virtual void showEntry(ITrackRef::Ptr ref) = 0;
    virtual void showCurrent() = 0;
    virtual void refreshEntries() = 0;
    virtual ILibrary::TrackRefs getAllTrackRefs() = 0;
};
} // namespace oc
