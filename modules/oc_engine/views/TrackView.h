#pragma once

#include <oc_engine/public/ILibrary.h>

#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_data/tracks/TrackList.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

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

    /** A new view listening to the library and to the mixer (may be null), both on guiQueue: the mixer
        tells which stream plays, and the view marks that stream's row. */
    static Ptr New(kt::GuiCallQueue& guiQueue, IAudioMixer::Ptr mixer, ILibrary::Ptr library);

    /** Stops listening to the mixer and the library, stops the worker and runs what is still queued for
        the view, so that no event reaches the listener after this returns. */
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
