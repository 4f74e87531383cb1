#pragma once

#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/controls/HorizontalSeparator.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The strip above the now-playing list: the caption "Tracks", a button that scrolls the list to the
    playing track (through the "Show current Track" command) and one that opens the search; its owner
    listens to the search button.
    [[ message_thread ]] */
class NowPlayingPlaylistHeader : public juce::Component, public juce::Button::Listener
{
public:
    /** The command of the transport panel that scrolls the list to the playing track. */
    static constexpr juce::CommandID showCurrentTrackCommand = 0x202040;

    explicit NowPlayingPlaylistHeader(CoreView& view);
    ~NowPlayingPlaylistHeader() override;

    /** Held only; the header itself does not use the view. */
    void selectTrackView(TrackView::Ptr view) { trackView = std::move(view); }

    /** Whether the header belongs on show once the search is hidden: only while a recorded (not live)
        source is active; a live source shows no list and no source shows nothing to search. */
    static bool isShownAfterSearch(const OVTrackSource::Ptr& activeSource, bool live);

    ButtonStripAnimatedButton& getSyncButton() { return syncButton; }
    ButtonStripAnimatedButton& getSearchButton() { return searchButton; }
    juce::Label& getLabel() { return label; }

    void resized() override;
    void buttonClicked(juce::Button*) override {}

private:
    CoreView& view;
    ButtonStripAnimatedButton syncButton{"Sync Playlist"};
    ButtonStripAnimatedButton searchButton{"Search Button"};
    TrackView::Ptr trackView;
    juce::Label label;
    HorizontalSeparator separator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingPlaylistHeader)
};
} // namespace oc
