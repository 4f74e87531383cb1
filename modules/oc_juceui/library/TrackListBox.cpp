/*
 * Shows the entries of a track view as table rows and turns clicks, keys and drops into calls on
 * that view, the transport or the popup hooks. Rows are looked up in the view by index, so the
 * lookups allow for a missing view or entry. Change notices from the view are ignored until
 * setTrackView sets the listening flag and again after aboutToClose clears it. The title bar and
 * the search panel share the space of the first column's header and take turns being visible.
 * Cells borrow their icons from the table's cache and compare its generation number to notice that
 * it was emptied.
 */
#include <oc_juceui/library/TrackListBox.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/LibraryPopupHooks.h>
#include <oc_juceui/library/TrackListCell.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
namespace
{
struct Column
{
    int id;
    const char* key; ///< the translation key of its header
    int width;
};
// Array order is the order on screen. The ids identify the columns in the header and are also what
// a cell hands to its track reference to get the column's text.
constexpr Column columns[] = {{TrackListBox::tracksColumn, "Tracks", 180},
                              {TrackListBox::lengthColumn, "Length", 50},
                              {TrackListBox::artistColumn, "Artist", 120},
                              {TrackListBox::feedColumn, "Feed", 180}};
} // namespace

TrackListBox::TrackListBox(CoreView& view, ILibrary::Ptr lib, TrackList::Ptr list)
    : juce::TableListBox("TrackListBox", this),
      coreView(view),
      library(std::move(lib)),
      trackList(std::move(list)),
      tracksHeader(view),
      searchPanel(view)
{
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    getHeader().setStretchToFitActive(true);
    // No sorting by header: the columns carry no sortable flag.
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    for (const auto& column : columns)
        getHeader().addColumn(Resources::Translate(column.key), column.id, column.width, 30, -1, flags);
    setMultipleSelectionEnabled(true);
    tracksHeader.getSyncButton().addListener(this);
    tracksHeader.getSearchButton().addListener(this);
    addAndMakeVisible(tracksHeader);
    // Added hidden: the panel takes the title bar's place when showSearch is called.
    addChildComponent(searchPanel);
    searchPanel.addListener(this);
    setWantsKeyboardFocus(true);
    lookAndFeelChanged();
}

// Closing again here is harmless when the host has already called aboutToClose, because the
// listening flag makes the second call return at once.
TrackListBox::~TrackListBox()
{
    aboutToClose();
    searchPanel.removeListener(this);
}

// Null when the current look and feel is not an OVLookAndFeelBase, so callers have to check before
// they draw or measure.
OVLookAndFeelBase* TrackListBox::theme() const
{
    return dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
}

void TrackListBox::lookAndFeelChanged()
{
    juce::TableListBox::lookAndFeelChanged();
    icons.clear();
    // Cells hold raw pointers into the cache just emptied. The new number makes them forget those
    // pointers on their next refresh, which updateContent below triggers for the rows on screen.
    ++iconGeneration;
    if (auto* lf = theme())
    {
        setColour(juce::ListBox::textColourId, lf->getPrimaryTextColor());
        getHeader().setSize(getHeader().getWidth(), lf->getTableHeaderHeight());
        setHeaderHeight(lf->getTableHeaderHeight());
        setRowHeight(lf->getTableRowHeight());
        // The headers are named again here because the theme decides whether they are in capitals.
        for (const auto& column : columns)
        {
            const auto name = Resources::Translate(column.key);
            getHeader().setColumnName(
                column.id, lf->getCapitalizeTableHeaders() ? StringUtils::toUpperCase(name) : name);
        }
    }
    updateContent();
    repaint();
}

// Detaches from the old view before replacing it, so that one can no longer call this table. Null
// is accepted and leaves the table without rows.
void TrackListBox::setTrackView(TrackView::Ptr view)
{
    if (trackView != nullptr)
        trackView->setListener(nullptr);
    trackView = std::move(view);
    if (trackView == nullptr)
        return;
    // Set before the list is selected, since a refresh notice that arrives while the flag is false
    // would be dropped.
    listening = true;
    trackView->setListener(this);
    trackView->selectTrackList(trackList.get());
    tracksHeader.selectTrackView(trackView);
    // The panel answers by calling onHide on its listeners, so a newly set view starts with the
    // title bar showing.
    searchPanel.selectTrackView(trackView);
}

// Runs once per setTrackView: the listener is removed first, so the view cannot call back into the
// table while it closes down.
void TrackListBox::aboutToClose()
{
    if (!listening)
        return;
    if (trackView != nullptr)
    {
        trackView->setListener(nullptr);
        trackView->aboutToClose();
    }
    coreView.flush();
    listening = false;
}

int TrackListBox::getNumRows()
{
    return trackView != nullptr ? trackView->getEntryCount() : 0;
}

void TrackListBox::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected)
{
    auto* lf = theme();
    if (lf == nullptr)
        return;
    const TrackView::Item* item = trackView != nullptr ? trackView->getEntry(row) : nullptr;
    lf->drawListEntryBackground(
        g, {0, 0, width, height}, false, selected, item != nullptr && item->getIsPlaying(),
        lf->getListEntryBackgroundPlayingFillColour(), lf->getListEntryBackgroundPlayingStrokeColour(),
        lf->getListEntryBackgroundOnFillColour(), lf->getListEntryBackgroundOnStrokeColour());
    // The line sits at the row's lower edge because dropped tracks go after the row. With no
    // target the value is -1, which matches no painted row.
    if (row == targetRow)
    {
        g.setColour(lf->getDragAndDropFeedbackColour());
        g.fillRect(0, height - 2, width, 2);
    }
}

// The table hands over ownership of the existing component: it must be returned for reuse or
// deleted here. A cell is reused for whatever row and column it is given next, and refresh
// retargets it.
juce::Component* TrackListBox::refreshComponentForCell(int row, int column, bool selected,
                                                       juce::Component* existing)
{
    const TrackView::Item* item = trackView != nullptr ? trackView->getEntry(row) : nullptr;
    if (item == nullptr)
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<TrackListCell*>(existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new TrackListCell(*this);
    }
    cell->refresh(item->getITrackRef(), item, row, column, selected);
    return cell;
}

// Rows whose entry is gone are skipped, so the result can be shorter than the selection.
std::vector<ITrackRef::Ptr> TrackListBox::getSelectedTrackRefs()
{
    std::vector<ITrackRef::Ptr> refs;
    if (trackView == nullptr)
        return refs;
    const auto rows = getSelectedRows();
    for (int i = 0; i < rows.size(); ++i) // a sparse set iterates in ascending order
        if (auto* item = trackView->getEntry(rows[i]))
            refs.push_back(item->getITrackRef());
    return refs;
}

// The popup acts on the whole selection; the row only supplies the cell passed along with it. A
// row scrolled out of view has no cell, and then nothing opens.
void TrackListBox::openTrackActions(int row)
{
    auto* cell = getCellComponent(tracksColumn, row);
    if (cell == nullptr)
        return;
    auto refs = getSelectedTrackRefs();
    if (!refs.empty() && LibraryPopupHooks::showTrackActions)
        LibraryPopupHooks::showTrackActions(coreView, std::move(refs), *cell, {});
}

void TrackListBox::cellClicked(int row, int column, const juce::MouseEvent& e)
{
    // Tested before the modifier check below, because on macOS a Ctrl click counts as a popup
    // click and would otherwise be discarded as a modified one.
    if (e.mods.isPopupMenu())
    {
        openTrackActions(row);
        return;
    }
    // A plain click on a title opens its editor; clicks beside the text only select.
    if (column != tracksColumn || e.mods.isAnyModifierKeyDown())
        return;
    // Cells let mouse clicks through, so the event arrives relative to the row and is converted to
    // the cell's coordinates. The text button is only as wide as its text, which is what separates
    // a click on the title from one beside it.
    if (auto* cell = dynamic_cast<TrackListCell*>(getCellComponent(column, row)))
        if (cell->getTextButton().getBounds().contains(e.getEventRelativeTo(cell).getPosition()))
            onTrackListCellTextClicked(row, column);
}

void TrackListBox::onTrackListCellTextClicked(int row, int)
{
    auto* item = trackView != nullptr ? trackView->getEntry(row) : nullptr;
    auto* lf = theme();
    if (item != nullptr && lf != nullptr && LibraryPopupHooks::showTrackInfoEditor)
        LibraryPopupHooks::showTrackInfoEditor(coreView, library, {item->getITrackRef()},
                                               lf->getDialogBackgroundColour());
}

void TrackListBox::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    auto* item = trackView != nullptr ? trackView->getEntry(row) : nullptr;
    // Without transport (no library open) there is nothing to play on.
    if (auto* transport = coreView.getCore().getTransport(); item != nullptr && transport != nullptr)
        transport->setCurrentTrackRef(item->getITrackRef(), 0.5f, 0.0f, true);
}

bool TrackListBox::keyPressed(const juce::KeyPress& key)
{
    // The popup keys get the first chance; a key they do not handle goes on to the table's own
    // navigation and selection.
    return LibraryPopupHooks::handlePopupKey(*this, key, [this](int row) { openTrackActions(row); }) ||
           juce::TableListBox::keyPressed(key);
}

juce::var TrackListBox::getDragSourceDescription(const juce::SparseSet<int>& selectedRows)
{
    // An empty value tells JUCE not to start a drag.
    if (selectedRows.isEmpty() || trackView == nullptr)
        return {};
    std::vector<ITrackRef::Ptr> refs;
    for (int i = 0; i < selectedRows.size(); ++i)
        if (auto* item = trackView->getEntry(selectedRows[i]))
            refs.push_back(item->getITrackRef());
    kt::DragAndDropData::Ptr data = new kt::DragAndDropData();
    data->add(refs);
    // The source table travels with the references as a safe pointer, which turns null if the
    // table is deleted during the drag.
    data->add(juce::Component::SafePointer<juce::Component>(this));
    return juce::var(data.get());
}

void TrackListBox::onTrackViewRefresh()
{
    if (!listening || trackView == nullptr)
        return;
    // The entries must be refreshed before updateContent, which asks getNumRows and
    // refreshComponentForCell for the new state.
    trackView->refreshEntries();
    updateContent();
    resized();
    repaint();
}

void TrackListBox::onTrackViewUpdateRow(int row)
{
    if (!listening || trackView == nullptr)
        return;
    // Only that row's cells and background change.
    if (auto* item = trackView->getEntry(row))
        for (int i = 0; i < getHeader().getNumColumns(true); ++i)
        {
            const int column = getHeader().getColumnIdOfIndex(i, true);
            // Null for a row that is not on screen; it gets its current state when it scrolls into
            // view and its cells are refreshed.
            if (auto* cell = dynamic_cast<TrackListCell*>(getCellComponent(column, row)))
                cell->refresh(item->getITrackRef(), item, row, column, isRowSelected(row));
        }
    repaintRow(row);
}

void TrackListBox::onTrackViewShowRow(int row)
{
    // Without a view getNumRows is 0, so this check also covers that case.
    if (row < 0 || row >= getNumRows())
        return;
    auto* viewport = getViewport();
    const int rowHeight = getRowHeight();
    const int height = viewport->getViewHeight();
    // Scrolls the row to near the middle. With rows of 30 and a view of 300, row 20 gives 630 -
    // 135 = 495, so the row appears 105 below the top edge. Row 2 gives 90 - 135 = -45, which is
    // held at 0.
    viewport->setViewPosition(viewport->getViewPositionX(),
                              juce::jmax(0, row * rowHeight + rowHeight - (height - rowHeight) / 2));
}

void TrackListBox::showSearch()
{
    tracksHeader.setVisible(false);
    searchPanel.setVisible(true);
    // The panel has to be visible first, as a hidden component cannot take the keyboard focus.
    searchPanel.getEditor().grabKeyboardFocus();
}

// Resetting the search does not notify the panel's listeners, so the bars are swapped here
// directly. On Cancel or Escape the panel resets itself and then calls onHide.
void TrackListBox::hideSearch()
{
    searchPanel.resetSearchSettings();
    onHide();
}

void TrackListBox::onHide()
{
    searchPanel.setVisible(false);
    tracksHeader.setVisible(true);
}

void TrackListBox::buttonClicked(juce::Button* button)
{
    if (button == &tracksHeader.getSearchButton())
        showSearch();
    else if (button == &tracksHeader.getSyncButton() && trackView != nullptr)
        trackView->showCurrent();
}

void TrackListBox::tableColumnsResized(juce::TableHeaderComponent* header)
{
    juce::TableListBox::tableColumnsResized(header);
    // Dragging a column edge changes the first column without resizing the table, so resized would
    // not run.
    layOutHeaderBars();
}

void TrackListBox::resized()
{
    juce::TableListBox::resized();
    layOutHeaderBars();
}

// Puts both bars exactly over the first visible column's header. They are moved to the front
// without taking the focus, so the header does not cover them and typing in the search field is
// not interrupted.
void TrackListBox::layOutHeaderBars()
{
    auto& header = getHeader();
    const auto area = getLocalArea(&header, header.getColumnPosition(0));
    tracksHeader.setBounds(area);
    searchPanel.setBounds(area);
    tracksHeader.toFront(false);
    searchPanel.toFront(false);
}

std::vector<ITrackRef::Ptr> TrackListBox::refsOf(const kt::DragAndDropData& data)
{
    std::vector<ITrackRef::Ptr> refs;
    data.find(&refs);
    return refs;
}

// Any source that carries track references qualifies, including this table itself.
bool TrackListBox::isInterestedInDragSource(const kt::DragAndDropData& data, const SourceDetails&)
{
    return data.find<std::vector<ITrackRef::Ptr>>();
}

int TrackListBox::dropRowAt(juce::Point<int> position)
{
    const int rows = getNumRows();
    const int row = getRowContainingPosition(position.x, position.y);
    if (row >= 0 && row < rows)
        return row;
    // Below the rows the last one is marked, as the drop will append: with 5 rows that is row 4.
    // An empty table gives -1, so no line is drawn although itemDropped still appends there.
    if (rows > 0 && position.y >= getHeaderHeight())
        return rows - 1;
    return -1;
}

void TrackListBox::setTargetRow(int row)
{
    // Drag moves arrive continuously; repainting only on a change, and only the old and new row,
    // keeps them cheap.
    if (row == targetRow)
        return;
    const int old = targetRow;
    targetRow = row;
    repaintRow(old);
    repaintRow(targetRow);
}

void TrackListBox::itemDragMove(const kt::DragAndDropData& data, const SourceDetails& details)
{
    setTargetRow(isInterestedInDragSource(data, details) ? dropRowAt(details.localPosition) : -1);
}

void TrackListBox::itemDragExit(const kt::DragAndDropData&, const SourceDetails&)
{
    setTargetRow(-1);
}

void TrackListBox::itemDropped(const kt::DragAndDropData& data, const SourceDetails& details)
{
    // The marker is cleared before the early return, so it cannot stay behind when nothing is
    // inserted.
    setTargetRow(-1);
    auto refs = refsOf(data);
    if (refs.empty() || trackView == nullptr)
        return;
    const auto position = details.localPosition;
    const int row = getRowContainingPosition(position.x, position.y);
    if (auto* item = row >= 0 ? trackView->getEntry(row) : nullptr)
    {
        // Each one goes directly after the row, so handing them over last first keeps the dragged order.
        std::reverse(refs.begin(), refs.end());
        trackView->insertTracksAfterAskOnDuplicates(std::move(refs), item->getITrackRef(), true);
    }
    else if (position.y >= getHeaderHeight() && trackList != nullptr)
        trackView->appendTracksAskOnDuplicates(std::move(refs), trackList->getOwner(), true);
}
} // namespace oc
