#pragma once

#include <oc_juceui/controls/TrackRow.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

#include <kt_gui/mouse/DragAndDropData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace oc
{
/** The list of the active track source in the now-playing column: one row per entry of a track view. A
    double click plays a row, a click on a title opens the track-info editor, and tracks dragged onto the
    list are inserted after the row they land on or appended below the rows.
    [[ message_thread ]] */
class NowPlayingPlaylist : public juce::ListBox,
                           public juce::ListBoxModel,
                           public kt::DragAndDropData::Target,
                           public TrackView::Listener,
                           public TrackRow::List
{
public:
    using TrackRefs = std::vector<ITrackRef::Ptr>;

    explicit NowPlayingPlaylist(CoreView& view);
    ~NowPlayingPlaylist() override;

    /** Either may be null; the list listens to the new view, which refreshes it at once. */
    void selectTrackView(ILibrary::Ptr library, TrackView::Ptr trackView);
    void aboutToClose();

    /** The next refresh scrolls to the playing track (once). */
    void setShowCurrent() { showCurrent = true; }
    bool getShowCurrent() const { return showCurrent; }
    void setLive(bool isLive) { live = isLive; }
    bool getLive() const override { return live; }

    void showEntry(ITrackRef::Ptr trackRef);
    void rowDoubleClicked(int row) override;
    void onTitleClicked(ITrackRef::Ptr trackRef);
    void setTargetRow(int row);
    int getTargetRow() const { return targetRow; }

    /** The row's action button asks for the track action popup here, pointing at the row's screen area.
        trackActionLauncher, when set, opens something else instead (tests watch what would open). */
    void showTrackActions(const TrackRefs& refs, juce::Rectangle<int> screenArea) override;
    std::function<void(CoreView&, const TrackRefs&, juce::Rectangle<int>)> trackActionLauncher;

    /** True while the rows stand in the list's own order (no sort); drops onto rows are taken only then. */
    bool isInListOrder() const { return inListOrder; }
    /** How many rows were filled from the track view so far (each fill reads the entry's data again). */
    int getRowFillCount() const { return rowFills; }
    /** How many refreshes of the whole list the track view sent so far. */
    int getRefreshCount() const { return refreshes; }

    CoreView& getCoreView() { return view; }
    TrackView::Ptr getTrackView() const { return trackView; }
    ILibrary::Ptr getLibrary() const { return library; }

    // ListBoxModel
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void listBoxItemClicked(int, const juce::MouseEvent&) override {}
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;

    // kt::DragAndDropData::Target
    using kt::DragAndDropData::Target::isInterestedInDragSource;
    using kt::DragAndDropData::Target::itemDragEnter;
    using kt::DragAndDropData::Target::itemDragExit;
    using kt::DragAndDropData::Target::itemDragMove;
    using kt::DragAndDropData::Target::itemDropped;
    bool isInterestedInDragSource(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDragMove(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDragExit(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDropped(const kt::DragAndDropData&, const SourceDetails&) override;

    // TrackView::Listener
    void onTrackViewRefresh() override;
    void onTrackViewUpdateRow(int row) override;
    void onTrackViewShowRow(int row) override;

private:
    void detach();
    bool fillRow(juce::Component* component, int row);
    /** The row a drop at that position lands on: a row index, -2 below the rows, -1 elsewhere. */
    int dropRowAt(juce::Point<int> position) const;

    CoreView& view;
    ILibrary::Ptr library;
    TrackView::Ptr trackView;
    int targetRow = -1;
    bool showCurrent = false;
    bool live = false;
    bool listening = false;
    bool inListOrder = true;
    int rowFills = 0;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingPlaylist)
};
} // namespace oc
