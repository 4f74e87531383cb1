#pragma once

#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/library/IconCache.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

namespace oc
{
/** The bar over the track table's first column header: the column's title, a button that shows the
    playing track and one that opens the search. The table listens to both buttons. [[ message_thread ]] */
class TrackListTracksHeader : public juce::Component, public juce::Button::Listener
{
public:
    explicit TrackListTracksHeader(CoreView& coreView);

    void selectTrackView(TrackView::Ptr view) { trackView = std::move(view); }

    ButtonStripAnimatedButton& getSyncButton() { return syncButton; }
    ButtonStripAnimatedButton& getSearchButton() { return searchButton; }
    juce::Label& getLabel() { return label; }

    void buttonClicked(juce::Button*) override {}
    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    CoreView& coreView;
    ButtonStripAnimatedButton syncButton{"Sync Playlist"}, searchButton{"Search Button"};
    TrackView::Ptr trackView;
    juce::Label label;
    IconCache icons;
};
} // namespace oc
