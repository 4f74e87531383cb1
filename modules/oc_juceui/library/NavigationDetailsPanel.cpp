/*
 * Shows one detail panel at a time, chosen by what the library or its list view has just prepared.
 * Each callback only queues its work on the core view; the queued handler later picks a panel by
 * node kind and gives it to show(), which retires the previous one. Retired panels are also
 * deleted through the queue. onLibraryLoaded starts the listening, and aboutToClose undoes it and
 * closes the panel. shownSource remembers the last prepared source, so that its removal can close
 * the panel.
 */
#include <oc_juceui/library/NavigationDetailsPanel.h>

#include <oc_juceui/library/NavigationListPanel.h>
#include <oc_juceui/library/OVPersonalRadioPanel.h>
#include <oc_juceui/library/RadioStationListPanel.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
NavigationDetailsPanel::NavigationDetailsPanel(CoreView& view) : coreView(view)
{
}

NavigationDetailsPanel::~NavigationDetailsPanel()
{
    aboutToClose();
}

void NavigationDetailsPanel::leave()
{
    // The flags record which listeners were really added, so calling this twice, or before any
    // library was loaded, removes nothing by mistake.
    if (listeningToListView)
        listView->removeListener(this);
    if (listeningToLibrary)
        library->removeListener(this);
    listeningToListView = listeningToLibrary = false;
}

void NavigationDetailsPanel::onLibraryLoaded(ILibrary::Ptr newLibrary, OVListView::Ptr newListView)
{
    // Must run before the pointers are replaced, because it unregisters from the old library and
    // list view.
    leave();
    library = std::move(newLibrary);
    listView = std::move(newListView);
    if (library != nullptr)
    {
        library->addListener(this, coreView);
        listeningToLibrary = true;
    }
    if (listView != nullptr)
    {
        listView->addListener(this);
        listeningToListView = true;
    }
}

void NavigationDetailsPanel::aboutToClose()
{
    // Read before leave() and closeShown() reset what it tests. A repeated call, such as the
    // destructor's after an owner's, finds nothing left and skips the flush.
    const bool wasFollowing = listeningToLibrary || listeningToListView || shown != nullptr;
    leave();
    closeShown();
    if (wasFollowing)
        coreView.flush();
}

// The three events are handled after what is already queued, so a panel they replace is closed after the
// events queued for it.
void NavigationDetailsPanel::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr result)
{
    // The SafePointer becomes null if this panel is deleted before the queue reaches the event,
    // which then does nothing. The captured pointers keep both nodes for the handler.
    coreView.queuef(
        [self = juce::Component::SafePointer<NavigationDetailsPanel>(this), requested, result]
        {
            if (self != nullptr)
                self->nodePrepared(requested, result);
        });
}

void NavigationDetailsPanel::onLibraryTrackSourcePrepared(void*, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                          TrackList::Ptr list)
{
    coreView.queuef(
        [self = juce::Component::SafePointer<NavigationDetailsPanel>(this), node, source, list]
        {
            if (self != nullptr)
                self->trackSourcePrepared(node, source, list);
        });
}

void NavigationDetailsPanel::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    coreView.queuef(
        [self = juce::Component::SafePointer<NavigationDetailsPanel>(this), source]
        {
            if (self != nullptr)
                self->trackSourceRemoved(source);
        });
}

void NavigationDetailsPanel::nodePrepared(IOVNode::Ptr requested, IOVNode::Ptr result)
{
    shownSource = nullptr;
    if (result == nullptr || library == nullptr)
        return;
    auto own = listView != nullptr ? listView->getIOVNode() : nullptr;
    // The result belongs to the list this panel follows, so only that list is updated and the
    // shown detail panel stays.
    if (own != nullptr && own->getData() == result->getData())
    {
        listView->setNode(result);
        return;
    }
    auto data = requested != nullptr ? requested->getData() : nullptr;
    // The kind comes from the requested node, not from the result. Without data it is -1, which
    // matches no case, and an unlisted kind leaves the current panel in place.
    const int kind = data != nullptr ? data->getKind() : -1;
    switch (kind)
    {
        case 6:
        case 7:
        case 17:
        case 18:
            show(std::make_unique<NavigationListPanel>(
                coreView, library, ViewFactory::createListView(library.get(), coreView, result, false)));
            break;
        case 2:
            show(std::make_unique<RadioStationListPanel>(
                coreView, library, ViewFactory::createListView(library.get(), coreView, result, false)));
            break;
        default:
            break;
    }
}

void NavigationDetailsPanel::trackSourcePrepared(IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                 TrackList::Ptr list)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    if (data == nullptr || source == nullptr)
        return;
    shownSource = source;
    // Kind and actual type must agree: kind 5 with a source that is not an OVPlaylist opens
    // nothing and keeps the current panel.
    switch (data->getKind())
    {
        case 1:
            if (Radio::Ptr radio = dynamic_cast<Radio*>(source.get()))
                show(std::make_unique<InternetRadioPanel>(coreView, library, radio, list));
            break;
        case 4:
            if (OVPersonalRadio::Ptr personalRadio = dynamic_cast<OVPersonalRadio*>(source.get()))
                show(std::make_unique<OVPersonalRadioPanel>(coreView, library, personalRadio, list));
            break;
        case 5:
            if (OVPlaylist::Ptr playlist = dynamic_cast<OVPlaylist*>(source.get()))
                show(std::make_unique<PlaylistPanel>(coreView, library, playlist, list));
            break;
        default:
            break;
    }
}

void NavigationDetailsPanel::trackSourceRemoved(OVTrackSource::Ptr source)
{
    // Compared by identity, so removing some other source does not disturb the panel.
    if (source == nullptr || source != shownSource)
        return;
    closeShown();
    shownSource = nullptr;
    resized();
}

// The panel is told to close while it is still a child, then detached. release() empties shown at
// once, and the queued lambda becomes the owner: its body is empty because destroying it deletes
// the panel. A shared_ptr is used since a lambda holding a unique_ptr could not be copied.
void NavigationDetailsPanel::closeShown()
{
    if (shown == nullptr)
        return;
    shown->aboutToClose();
    removeChildComponent(shown.get());
    // Deleted after the events already queued for it have run.
    coreView.queuef([old = std::shared_ptr<ListeningComponent>(shown.release())] {});
}

// The new panel is already constructed when the old one is told to close, so for a moment both
// exist.
void NavigationDetailsPanel::show(std::unique_ptr<ListeningComponent> next)
{
    closeShown();
    shown = std::move(next);
    addAndMakeVisible(*shown);
    // Adding a child does not change this component's size, so JUCE would not call resized() and
    // the new panel would keep empty bounds.
    resized();
}

void NavigationDetailsPanel::resized()
{
    if (shown != nullptr)
        shown->setBounds(getLocalBounds());
}
} // namespace oc
