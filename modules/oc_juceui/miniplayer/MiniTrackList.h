#pragma once

#include <oc_juceui/controls/TrackRow.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace oc
{
/** The mini player's list of the active source: one 60-pixel row per entry of the shared track view. A
    double click plays a row; the list scrolls to the playing row once after each request to show it.
    [[ message_thread ]] */
class MiniTrackList : public juce::ListBox,
                      public juce::ListBoxModel,
                      public TrackView::Listener,
                      public TrackRow::List
{
public:
    using TrackRefs = std::vector<ITrackRef::Ptr>;

    explicit MiniTrackList(CoreView& coreView);
    ~MiniTrackList() override;

    /** Listens to the view (may be null); the owner closes it. */
    void selectTrackView(TrackView::Ptr view);
    void setShowCurrent() { showCurrent = true; }
    bool getShowCurrent() const { return showCurrent; }
    void setLive(bool isLive) { live = isLive; }
    bool getLive() const override { return live; }
    void rowDoubleClicked(int row) override;

    /** Opens the track action popup for a row; trackActionLauncher, when set, opens something else
        instead (tests watch what would open). */
    void showTrackActions(const TrackRefs& refs, juce::Rectangle<int> screenArea) override;
    std::function<void(CoreView&, const TrackRefs&, juce::Rectangle<int>)> trackActionLauncher;

    CoreView& getCoreView() { return *coreView; }
    TrackView::Ptr getTrackView() const { return trackView; }
    /** How many times the list scrolled to the playing row. */
    int getShowRowCount() const { return showRows; }

    int getNumRows() override;
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void listBoxItemClicked(int, const juce::MouseEvent&) override {}
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override { rowDoubleClicked(row); }

    void paint(juce::Graphics&) override;

    void onTrackViewRefresh() override;
    void onTrackViewUpdateRow(int row) override;
    void onTrackViewShowRow(int row) override;

private:
    bool showCurrent = true;
    bool live = false;
    CoreView* coreView;
    TrackView::Ptr trackView;
    int showRows = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MiniTrackList)
};
} // namespace oc
