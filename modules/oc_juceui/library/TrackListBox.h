#pragma once

#include <oc_juceui/library/IconCache.h>
#include <oc_juceui/library/TrackListSearchPanel.h>
#include <oc_juceui/library/TrackListTracksHeader.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

#include <kt_gui/mouse/DragAndDropData.h>

namespace oc
{
class OVLookAndFeelBase;
class TrackListCell;

/** The table of one track source's recordings: rows as the engine's track view filters and sorts them,
    columns title, length, artist and feed with state icons. A double click plays a track, a popup click
    (right button, the Menu key or Shift+F10) opens the track actions for the selected rows, a click on a
    title opens its track-info editor; selected rows drag out as track references, and references dropped
    on a row go after it, below the rows at the end. The table needs a drag-and-drop container above it.
    [[ message_thread ]] */
class TrackListBox : public juce::TableListBox,
                     public juce::TableListBoxModel,
                     public juce::Button::Listener,
                     public kt::DragAndDropData::Target,
                     public TrackView::Listener,
                     public TrackListSearchPanel::Listener
{
public:
    enum ColumnId
    {
        tracksColumn = 1,
        lengthColumn = 2,
        artistColumn = 3,
        feedColumn = 5
    };

    TrackListBox(CoreView& coreView, ILibrary::Ptr library, TrackList::Ptr trackList);
    ~TrackListBox() override;

    void setTrackView(TrackView::Ptr view);
    TrackView::Ptr getTrackView() const { return trackView; }
    /** Stops listening to the track view; the host calls it before it deletes the table. */
    void aboutToClose();

    void showSearch();
    void hideSearch();
    void onHide() override;
    void onTrackListCellTextClicked(int row, int column);
    void setTargetRow(int row);
    int getTargetRow() const { return targetRow; }

    /** The icons of the table's cells, made once per (icon, colour). */
    IconCache& getIcons() { return icons; }
    /** Changes whenever the icon cache is emptied, so cells know their icons are stale. */
    int getIconGeneration() const { return iconGeneration; }
    OVLookAndFeelBase* theme() const;

    TrackListTracksHeader& getTracksHeader() { return tracksHeader; }
    TrackListSearchPanel& getSearchPanel() { return searchPanel; }
    /** The references of the selected rows, in row order. */
    std::vector<ITrackRef::Ptr> getSelectedTrackRefs();

    // TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int column, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& selectedRows) override;

    // TrackView::Listener
    void onTrackViewRefresh() override;
    void onTrackViewUpdateRow(int row) override;
    void onTrackViewShowRow(int row) override;

    // Drops
    using kt::DragAndDropData::Target::isInterestedInDragSource;
    using kt::DragAndDropData::Target::itemDragExit;
    using kt::DragAndDropData::Target::itemDragMove;
    using kt::DragAndDropData::Target::itemDropped;
    bool isInterestedInDragSource(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDragMove(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDragExit(const kt::DragAndDropData&, const SourceDetails&) override;
    void itemDropped(const kt::DragAndDropData&, const SourceDetails&) override;

    void buttonClicked(juce::Button*) override;
    void tableColumnsResized(juce::TableHeaderComponent*) override;
    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    void layOutHeaderBars();
    void openTrackActions(int row);
    /** The row a drop at that point targets: the row under it, or below the rows the last row; -1 when
        none. */
    int dropRowAt(juce::Point<int> position);
    static std::vector<ITrackRef::Ptr> refsOf(const kt::DragAndDropData&);

    CoreView& coreView;
    ILibrary::Ptr library;
    TrackList::Ptr trackList;
    TrackView::Ptr trackView;
    TrackListTracksHeader tracksHeader;
    TrackListSearchPanel searchPanel;
    IconCache icons;
    int iconGeneration = 0;
    int targetRow = -1;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackListBox)
};
} // namespace oc
