/*
 * Shows a track view's entries as rows and turns clicks and drops on them into calls to the
 * transport, the editor and the view. The view calls onTrackViewRefresh, which refreshes the
 * entries, works out whether they stand in list order and has the list box ask for row components;
 * these are filled in fillRow, which single-row updates use too. The order found there decides
 * later whether drops onto rows are accepted. setShowCurrent arms one scroll to the playing track,
 * which onTrackViewShowRow carries out and disarms.
 */
#include <oc_juceui/nowplaying/NowPlayingPlaylist.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/TrackActionPanel.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistEntry.h>
#include <oc_juceui/trackinfoedit/TrackInfoEditPanel.h>

#include <oc_basics/settings/Options.h>

#include <algorithm>

namespace oc
{
namespace
{
constexpr int belowTheRows = -2;

bool holdsTracks(const kt::DragAndDropData& payload, NowPlayingPlaylist::TrackRefs* refs = nullptr)
{
    return payload.find<NowPlayingPlaylist::TrackRefs>(refs);
}
} // namespace

NowPlayingPlaylist::NowPlayingPlaylist(CoreView& coreView)
    : juce::ListBox("Now Playing Playlist"), view(coreView)
{
    setModel(this);
    setRowHeight(Options::ShowAlbumArtInNowPlaying() ? 82 : 74);
    // Rows paint their own background; the list box's selection colour would show between them.
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

NowPlayingPlaylist::~NowPlayingPlaylist()
{
    detach();
    // The list box is its own model, and its ListBoxModel base is destroyed before its ListBox
    // base, so the model pointer has to go while both exist.
    setModel(nullptr);
}

void NowPlayingPlaylist::detach()
{
    if (trackView == nullptr)
        return;
    // The listener goes first, so closing the view cannot call back into this list.
    trackView->setListener(nullptr);
    trackView->aboutToClose();
    listening = false;
}

void NowPlayingPlaylist::selectTrackView(ILibrary::Ptr newLibrary, TrackView::Ptr newTrackView)
{
    detach();
    library = std::move(newLibrary);
    trackView = std::move(newTrackView);
    if (trackView != nullptr)
    {
        listening = true;
        trackView->setListener(this);
    }
    else
    {
        // Without a view nothing sends a refresh, so the old rows are cleared here.
        updateContent();
        repaint();
    }
}

void NowPlayingPlaylist::aboutToClose()
{
    detach();
}

int NowPlayingPlaylist::getNumRows()
{
    return trackView != nullptr ? trackView->getEntryCount() : 0;
}

void NowPlayingPlaylist::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool)
{
    if (row != targetRow)
        return;
    g.setColour(dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel()).getDragAndDropFeedbackColour());
    g.drawLine(8.0f, (float) height - 2.0f, (float) width - 4.0f, (float) height - 2.0f, 2.0f);
}

bool NowPlayingPlaylist::fillRow(juce::Component* component, int row)
{
    auto* entry = dynamic_cast<NowPlayingPlaylistEntry*>(component);
    const auto* item = trackView != nullptr ? trackView->getEntry(row) : nullptr;
    // A row scrolled out of sight has no component, so null is normal here and means there is
    // nothing to fill.
    if (entry == nullptr || item == nullptr)
        return false;
    // The item is read here and dropped: it is valid only until the view publishes its next snapshot.
    entry->setTrackRef(item->getITrackRef(), row);
    entry->refresh(item->getIsPlaying());
    ++rowFills;
    return true;
}

juce::Component* NowPlayingPlaylist::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // ListBox hands over ownership of existing, so each path returns or deletes it. It may also
    // ask for rows past the end, which need null. Without a view getNumRows is 0, so the second
    // test never touches the null pointer.
    if (row >= getNumRows() || trackView->getEntry(row) == nullptr)
    {
        delete existing;
        return nullptr;
    }
    auto* entry = dynamic_cast<NowPlayingPlaylistEntry*>(existing);
    if (entry == nullptr)
    {
        delete existing;
        entry = new NowPlayingPlaylistEntry(*this, trackView->getEntry(row)->getITrackRef(), row);
    }
    fillRow(entry, row);
    return entry;
}

void NowPlayingPlaylist::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    rowDoubleClicked(row);
}

void NowPlayingPlaylist::rowDoubleClicked(int row)
{
    auto* transport = view.getCore().getTransport();
    if (trackView == nullptr || transport == nullptr || row >= getNumRows())
        return;
    if (const auto* item = trackView->getEntry(row))
        transport->setCurrentTrackRef(item->getITrackRef(), 0.5f, 0.0f, true);
}

void NowPlayingPlaylist::onTitleClicked(ITrackRef::Ptr trackRef)
{
    if (library == nullptr)
        return;
    TrackInfoEditPanel::launchAsync(
        view, library, {trackRef},
        dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel()).getDialogBackgroundColour());
}

void NowPlayingPlaylist::showTrackActions(const TrackRefs& refs, juce::Rectangle<int> screenArea)
{
    if (trackActionLauncher)
        trackActionLauncher(view, refs, screenArea);
    else
        TrackActionPanel::launchAsync(view, refs, nullptr, *this, getLocalArea(nullptr, screenArea));
}

void NowPlayingPlaylist::showEntry(ITrackRef::Ptr trackRef)
{
    if (trackView != nullptr)
        trackView->showEntry(trackRef);
}

void NowPlayingPlaylist::setTargetRow(int row)
{
    if (row == targetRow)
        return;
    targetRow = row;
    repaint();
}

juce::var NowPlayingPlaylist::getDragSourceDescription(const juce::SparseSet<int>& selectedRows)
{
    TrackRefs refs;
    for (int i = 0; i < selectedRows.size(); ++i)
        if (const auto* item = trackView != nullptr ? trackView->getEntry(selectedRows[i]) : nullptr)
            refs.push_back(item->getITrackRef());
    // A void description keeps ListBox from starting a drag. The var returned below holds its own
    // reference to the payload, which so outlives this method.
    if (refs.empty())
        return {};
    kt::DragAndDropData::Ptr payload = new kt::DragAndDropData();
    payload->add(refs);
    payload->add(static_cast<juce::Component*>(this));
    return juce::var(payload.get());
}

int NowPlayingPlaylist::dropRowAt(juce::Point<int> position) const
{
    const int row = getRowContainingPosition(position.x, position.y);
    if (row >= 0)
        return row;
    const int rows = const_cast<NowPlayingPlaylist*>(this)->getNumRows();
    // With the viewport at y = 0, 10 rows of 74 scrolled by 400 end at 740 - 400 = 340, so a drop
    // at y = 350 inside the list counts as below the rows.
    const int bottomOfRows =
        getViewport()->getY() + rows * getRowHeight() - getViewport()->getViewPositionY();
    return position.y >= bottomOfRows && getLocalBounds().contains(position) ? belowTheRows : -1;
}

bool NowPlayingPlaylist::isInterestedInDragSource(const kt::DragAndDropData& payload, const SourceDetails&)
{
    return holdsTracks(payload);
}

void NowPlayingPlaylist::itemDragMove(const kt::DragAndDropData& payload, const SourceDetails& details)
{
    const int row = dropRowAt(details.localPosition);
    // A drop below the rows appends, so the line goes under the last one, index 4 of 5 rows,
    // sorted or not. An empty list has no row to mark, but itemDropped can still append there.
    int target = -1;
    if (holdsTracks(payload))
    {
        // A sorted list shows rows out of the list's order: a drop between them would land elsewhere.
        if (row >= 0 && inListOrder)
            target = row;
        else if (row == belowTheRows && getNumRows() > 0)
            target = getNumRows() - 1;
    }
    setTargetRow(target);
}

void NowPlayingPlaylist::itemDragExit(const kt::DragAndDropData&, const SourceDetails&)
{
    setTargetRow(-1);
}

void NowPlayingPlaylist::itemDropped(const kt::DragAndDropData& payload, const SourceDetails& details)
{
    setTargetRow(-1);
    TrackRefs refs;
    if (trackView == nullptr || !holdsTracks(payload, &refs) || refs.empty())
        return;
    const int row = dropRowAt(details.localPosition);
    if (row >= 0)
    {
        const auto* item = inListOrder ? trackView->getEntry(row) : nullptr;
        if (item == nullptr)
            return;
        auto anchor = item->getITrackRef();
        // Dropped onto one of the dragged rows: the tracks stay where they are.
        if (std::find(refs.begin(), refs.end(), anchor) != refs.end())
            return;
        // Each reference goes directly after the anchor in turn; reversed, they keep their dragged order.
        std::reverse(refs.begin(), refs.end());
        // With B and C dropped onto A, C goes in first, giving A C, then B, giving A B C.
        trackView->insertTracksAfterAskOnDuplicates(refs, anchor, true);
    }
    else if (row == belowTheRows)
    {
        // Appending goes to the owner of the transport's current track list. Without a transport,
        // a list or an owner the drop does nothing.
        auto* transport = view.getCore().getTransport();
        auto list = transport != nullptr ? transport->getCurrentTrackList() : nullptr;
        auto source = list != nullptr ? list->getOwner() : nullptr;
        if (source != nullptr)
            trackView->appendTracksAskOnDuplicates(refs, source, true);
    }
}

void NowPlayingPlaylist::onTrackViewRefresh()
{
    ++refreshes;
    if (trackView != nullptr)
        trackView->refreshEntries();
    // Rows out of their list positions mean a sort is shown; the positions only grow along the list.
    inListOrder = true;
    const int rows = getNumRows();
    // Positions 0, 1, 1, 4 count as in order; 0, 3, 1 do not, and the loop stops at the third.
    // Starting from the lowest int lets the first row pass.
    int previous = std::numeric_limits<int>::min();
    for (int i = 0; i < rows && inListOrder; ++i)
        if (const auto* item = trackView->getEntry(i))
        {
            const int pos = item->getITrackRef()->getPos();
            inListOrder = pos >= previous;
            previous = pos;
        }
    // The list box has to know the new row count before the scroll below, or the target could lie
    // past its old content.
    updateContent();
    repaint();
    if (showCurrent && rows > 0)
        if (auto* transport = view.getCore().getTransport())
            if (auto stream = transport->getCurrentStream())
                showEntry(stream->getITrackRef());
}

void NowPlayingPlaylist::onTrackViewUpdateRow(int row)
{
    // Only that row changed: refilling every shown row would read every picture again.
    fillRow(getComponentForRowNumber(row), row);
    repaintRow(row);
    // If no scroll happened at the refresh, it is still armed and follows when an updated row
    // turns out to be the playing one.
    if (showCurrent && row < getNumRows())
        if (const auto* item = trackView->getEntry(row); item != nullptr && item->getIsPlaying())
            onTrackViewShowRow(row);
}

void NowPlayingPlaylist::onTrackViewShowRow(int row)
{
    if (row >= getNumRows())
        return;
    const int h = getHeight(), r = getRowHeight();
    auto* viewport = getViewport();
    // At a height of 600 with rows of 74, row 10 gives 814 - 263 = 551, so its top at 740 shows at
    // y = 189. Row 0 gives -189, which the viewport limits to 0.
    viewport->setViewPosition(viewport->getViewPositionX(), (row + 1) * r - (h - r) / 2);
    showCurrent = false;
}
} // namespace oc
