#pragma once

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>
#include <oc_juceui/library/BrowsePanel.h>
#include <oc_juceui/library/TrackListBox.h>

namespace oc
{
/** What the detail panel of an opened track source shows: the source's header over its track table, both
    on one track view made with the core's mixer. The personal radio's panel adds its station table in
    between. The panel does not listen to the engine itself; its parts do. [[ message_thread ]] */
class TrackSourceDetailPanel : public ListeningComponent
{
public:
    static constexpr int headerHeight = 60;

    ~TrackSourceDetailPanel() override;

    void aboutToClose() override;
    void resized() override;

    OVTrackSource::Ptr getTrackSource() const { return source; }
    BrowsePanel& getHeader() { return header; }
    TrackListBox& getTrackList() { return trackListBox; }

protected:
    TrackSourceDetailPanel(CoreView& coreView, ILibrary::Ptr library, OVTrackSource::Ptr source,
                           TrackList::Ptr trackList);
    /** Makes the track view and shows the parts: the header, a subclass's middle part, the track list. */
    void connect(juce::Component* middle = nullptr);
    /** The area below the header; the track list fills it unless a subclass lays out more. */
    virtual void layOutBelowHeader(juce::Rectangle<int> area);
    /** Closes the parts a subclass adds, between the header and the track list. */
    virtual void closeMiddleParts() {}

    CoreView& coreView;
    ILibrary::Ptr library;
    OVTrackSource::Ptr source;
    BrowsePanel header;
    TrackListBox trackListBox;
    bool closed = false;
};

/** The detail panel of a radio station. */
class InternetRadioPanel : public TrackSourceDetailPanel
{
public:
    InternetRadioPanel(CoreView& coreView, ILibrary::Ptr library, Radio::Ptr radio, TrackList::Ptr trackList);
};

/** The detail panel of a playlist. */
class PlaylistPanel : public TrackSourceDetailPanel
{
public:
    PlaylistPanel(CoreView& coreView, ILibrary::Ptr library, OVPlaylist::Ptr playlist,
                  TrackList::Ptr trackList);
};
} // namespace oc
