/*
 * Shows the entries of a shared track view as rows and sends double clicks to the transport. The
 * view reports back through its single listener slot, and each refresh or row update calls
 * updateContent, which makes JUCE ask for the row count and the row components again. showCurrent
 * is a request that stays set until onTrackViewShowRow has scrolled to a valid row.
 */
#include <oc_juceui/miniplayer/MiniTrackList.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/TrackActionPanel.h>
#include <oc_juceui/miniplayer/MiniTrackListEntry.h>

namespace oc
{
MiniTrackList::MiniTrackList(CoreView& cv) : juce::ListBox("Mini TrackList"), coreView(&cv)
{
    setModel(this);
    setRowHeight(60);
    // The list paints its own background below the rows.
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

MiniTrackList::~MiniTrackList()
{
    // The view is shared and may outlive the list, so its raw listener pointer is cleared first.
    selectTrackView(nullptr);
    setModel(nullptr);
}

void MiniTrackList::selectTrackView(TrackView::Ptr view)
{
    if (trackView != nullptr)
        trackView->setListener(nullptr);
    trackView = std::move(view);
    if (trackView != nullptr)
        trackView->setListener(this);
    else
    {
        // With no view left, no callback will empty the list, so it is done here.
        updateContent();
        repaint();
    }
}

int MiniTrackList::getNumRows()
{
    return trackView != nullptr ? trackView->getEntryCount() : 0;
}

void MiniTrackList::paint(juce::Graphics& g)
{
    g.fillAll(dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel()).getBackgroundColor());
}

juce::Component* MiniTrackList::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // The view may have shrunk between the count and this request.
    const auto* item = row < getNumRows() ? trackView->getEntry(row) : nullptr;
    if (item == nullptr)
    {
        // JUCE hands over ownership of the old component: it must be returned or deleted, here and
        // below.
        delete existing;
        return nullptr;
    }
    auto* entry = dynamic_cast<MiniTrackListEntry*>(existing);
    if (entry == nullptr)
    {
        delete existing;
        entry = new MiniTrackListEntry(*this, item->getITrackRef(), row);
    }
    else
        entry->setTrackRef(item->getITrackRef(), row);
    // The item is read here and dropped: it is valid only until the view publishes its next snapshot.
    entry->refresh(item->getIsPlaying());
    return entry;
}

void MiniTrackList::onTrackViewRefresh()
{
    // The snapshot is renewed before updateContent, so that the rows are built from the new count.
    if (trackView != nullptr)
        trackView->refreshEntries();
    updateContent();
    repaint();
    // A missing view counts as zero rows, so trackView is not null after this check.
    if (!showCurrent || getNumRows() == 0)
        return;
    auto* transport = coreView->getCore().getTransport();
    auto stream = transport != nullptr ? transport->getCurrentStream() : nullptr;
    auto ref = stream != nullptr ? stream->getITrackRef() : nullptr;
    if (ref != nullptr)
        trackView->showEntry(ref);
}

void MiniTrackList::onTrackViewUpdateRow(int row)
{
    updateContent();
    repaint();
    if (showCurrent && row >= 0 && row < getNumRows())
        if (const auto* item = trackView->getEntry(row); item != nullptr && item->getIsPlaying())
            onTrackViewShowRow(row);
}

void MiniTrackList::onTrackViewShowRow(int row)
{
    if (row < 0 || row >= getNumRows())
        return;
    auto* viewport = getViewport();
    const int r = getRowHeight();
    // With 60-pixel rows and a height of 300, row 10 gives 11 * 60 - 120 = 540; the row starts at
    // 600, 60 pixels below the upper edge.
    viewport->setViewPosition(viewport->getViewPositionX(), (row + 1) * r - (getHeight() - r) / 2);
    showCurrent = false;
    ++showRows;
}

void MiniTrackList::rowDoubleClicked(int row)
{
    auto* transport = coreView->getCore().getTransport();
    if (trackView == nullptr || transport == nullptr || row < 0 || row >= getNumRows())
        return;
    if (const auto* item = trackView->getEntry(row))
        transport->setCurrentTrackRef(item->getITrackRef(), 0.5f, 0.0f, true);
}

void MiniTrackList::showTrackActions(const TrackRefs& refs, juce::Rectangle<int> screenArea)
{
    if (trackActionLauncher)
        trackActionLauncher(*coreView, refs, screenArea);
    else
        TrackActionPanel::launchAsync(*coreView, refs, nullptr, *this, getLocalArea(nullptr, screenArea));
}
} // namespace oc
