/*
 * Carries out the actions picked in the popup on its own copy of the track references. Selecting a
 * node either runs an action and closes the popup, pushes the page for a new playlist, or falls
 * through to the base tree's navigation. When a node has been prepared, it is shown in this tree
 * or on a new page that receives the same references.
 */
#include <oc_juceui/library/TrackActionTree.h>

#include <oc_juceui/library/CreatePlaylistPanel.h>
#include <oc_juceui/library/TrackActionListEntry.h>

#include <algorithm>

namespace oc
{
TrackActionTree::TrackActionTree(CoreView& view, std::vector<ITrackRef::Ptr> r)
    : PopupTree(view), refs(std::move(r))
{
}

juce::TreeViewItem* TrackActionTree::createEntry(int index)
{
    return new PopupTreeItem<TrackActionTree, TrackActionListEntry, 15>(*this, index);
}

void TrackActionTree::onOVListViewSelectNode(IOVNode::Ptr node)
{
    // The actions are carried out here and prepare nothing, so they open no request of the busy signal.
    switch (kindOf(node))
    {
        case 26:
            pushPage(new CreatePlaylistPanel(getCoreView(), getLibrary(), getListView(), refs),
                     getContentTitle());
            // Returns instead of breaking, since closePopup below would take away the page just
            // pushed; the default case also keeps the popup open.
            return;
        case 27:
            playNext();
            break;
        case 28:
            appendToNowPlaying();
            break;
        case 30:
            togglePin();
            break;
        case 31:
            removeFinished();
            break;
        case 32:
            getCoreView().getCore().showTrackExportDialog(refs, {});
            break;
        default:
            NavigationTree::onOVListViewSelectNode(node);
            return;
    }
    closePopup();
}

void TrackActionTree::playNext()
{
    auto* transport = getCoreView().getCore().getTransport();
    auto stream = transport != nullptr ? transport->getCurrentStream() : nullptr;
    auto current = stream != nullptr ? stream->getITrackRef() : nullptr;
    // Without a playing track there is no anchor to insert after, so nothing is added and the
    // popup just closes.
    if (current == nullptr || getLibrary() == nullptr)
        return;
    // The library puts each reference directly after the anchor: handed over last first, they follow the
    // playing track in the order chosen.
    auto reversed = refs;
    // For the choice A, B, C and the playing track P, inserting C, then B, then A after P gives P,
    // A, B, C.
    std::reverse(reversed.begin(), reversed.end());
    getLibrary()->insertTracksAfterAskOnDuplicates(reversed, current, false);
}

void TrackActionTree::appendToNowPlaying()
{
    auto* transport = getCoreView().getCore().getTransport();
    auto source = transport != nullptr ? transport->getCurrentTrackSource() : nullptr;
    if (source != nullptr && getLibrary() != nullptr)
        getLibrary()->appendTracksAskOnDuplicates(refs, source, false);
}

void TrackActionTree::togglePin()
{
    // One unpinned track is enough to pin the whole selection: pinned, unpinned, pinned gives
    // true. Only when no unpinned track is left does the action unpin; null references do not
    // count.
    const bool pin =
        std::any_of(refs.begin(), refs.end(),
                    [](const ITrackRef::Ptr& ref) { return ref != nullptr && !ref->getPinned(); });
    if (getLibrary() != nullptr)
        getLibrary()->setPin(refs, pin);
}

void TrackActionTree::removeFinished()
{
    // A reference without a recording, or with one still being written, stays in the list.
    std::vector<ITrackRef::Ptr> finished;
    for (const auto& ref : refs)
        if (auto media = ref != nullptr ? ref->getITrackMedia() : nullptr;
            media != nullptr && media->getWritingHasFinished())
            finished.push_back(ref);
    if (!finished.empty() && getListView() != nullptr)
        getListView()->removeEntries(finished);
}

void TrackActionTree::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    // Runs before the checks, so the selection is finished even when the preparation failed or
    // this tree is no longer shown in a stack.
    selectNodeFinished(requested, prepared);
    auto* stack = stackShowingThis();
    if (prepared == nullptr || stack == nullptr || getListView() == nullptr)
        return;
    // Kind 18 opens a page of its own, which keeps this one below it to go back to. Other kinds
    // replace the node in this tree, so the stack depth stays the same and the focus change has to
    // be announced by hand.
    if (kindOf(requested) != 18)
    {
        getListView()->setNode(prepared);
        stack->notifyFocusChanged();
        return;
    }
    pushTreeShowing(new TrackActionTree(getCoreView(), refs), prepared, getContentTitle());
}
} // namespace oc
