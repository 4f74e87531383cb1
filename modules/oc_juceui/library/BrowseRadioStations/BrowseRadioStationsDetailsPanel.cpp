/*
 * Fills the result side of the station directory with rows, and takes a station from its row into
 * playback or towards a personal radio. Adding runs in two steps: the row hands its button and
 * payload to the panel, which keeps them and asks the library for a selection; the library's
 * callback then takes them back, builds the chooser and launches it at the button. The panel is a
 * library listener from construction until aboutToClose or the destructor, whichever comes first.
 */
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsDetailsPanel.h>

#include <oc_juceui/library/CallOutLauncher.h>
#include <oc_juceui/library/PersonalRadioSelectionPanel.h>

#include <oc_basics/resources/Resources.h>
#include <oc_data/nodes/OVNode.h>

namespace oc
{
namespace
{
constexpr int kindAddToTarget = 20;
}

BrowseRadioStationsDetailsPanel::BrowseRadioStationsDetailsPanel(CoreView& coreView, ILibrary::Ptr library,
                                                                 RadioStationsLookup::Ptr lookup)
    : DirectoryResultsPanel(coreView, library, lookup.get()), radios(std::move(lookup))
{
    // Add offers the user's personal radios as the library prepared them, with the entry for a new one.
    chooserFactory = [&coreView, library](Radio::Ptr radio,
                                          IOVNode::Ptr selection) -> std::unique_ptr<juce::Component>
    {
        auto chooser = std::make_unique<PersonalRadioSelectionPanel>(coreView, radio);
        chooser->selectRoot(coreView, library, selection);
        return chooser;
    };
    if (library != nullptr)
    {
        // The flag mirrors the registration: with a null library it stays false, and the later
        // removals, which dereference the library, are skipped.
        library->addListener(this, coreView);
        listening = true;
    }
}

BrowseRadioStationsDetailsPanel::~BrowseRadioStationsDetailsPanel()
{
    if (listening)
        getLibrary()->removeListener(this);
    // Called while this class's part of the object still exists, since its rows keep a reference
    // to it.
    deleteRootItem();
}

void BrowseRadioStationsDetailsPanel::aboutToClose()
{
    if (listening)
        getLibrary()->removeListener(this);
    // Cleared so that the destructor, which tests the same flag, does not remove the listener a
    // second time.
    listening = false;
    DirectoryResultsPanel::aboutToClose();
}

std::unique_ptr<juce::Component>
BrowseRadioStationsDetailsPanel::createResultRow(const OVListView::Entry& entry)
{
    return std::make_unique<BrowseRadioStationsDetailsEntry>(*this, entry);
}

std::unique_ptr<juce::Component> BrowseRadioStationsDetailsPanel::createPagerRow()
{
    return std::make_unique<BrowseRadioStationsPagerEntry>(*this);
}

void BrowseRadioStationsDetailsPanel::showAddToStationListDialog(juce::Component* anchor,
                                                                 IOVNodeData::Ptr payload)
{
    auto library = getLibrary();
    if (library == nullptr)
        return;
    // Both are stored before the request goes out, so even an answer delivered during the call
    // finds them.
    pendingAnchor = anchor;
    pendingPayload = std::move(payload);
    library->getPersonalRadioSelection(
        this, OVNode::New(OVNodeData::New(kindAddToTarget, {}, {}, {}, {})).get(), true);
}

void BrowseRadioStationsDetailsPanel::onLibraryNodePrepared(void* context, IOVNode::Ptr,
                                                            IOVNode::Ptr prepared)
{
    // The context is the panel pointer passed with the request, so answers meant for other
    // requesters drop out here. A null payload means that no request is waiting, for example
    // because an earlier answer has already used it.
    if (context != this || prepared == nullptr || prepared->getData() == nullptr ||
        prepared->getData()->getKind() != kindAddToTarget || pendingPayload == nullptr)
        return;
    // The anchor is a row's button: a refresh (a page gathered meanwhile) deletes it, and then the answer
    // has nothing to point at.
    auto* anchor = pendingAnchor.getComponent();
    Radio::Ptr radio = dynamic_cast<Radio*>(pendingPayload.get());
    // Emptying both before the chooser is built makes each request good for one answer; radio
    // holds its own reference to the station from here on.
    pendingAnchor = nullptr;
    pendingPayload = nullptr;
    if (anchor == nullptr || radio == nullptr || chooserFactory == nullptr)
        return;
    auto chooser = chooserFactory(radio, prepared);
    if (chooser == nullptr)
        return;
    chooser->setSize(320, 320);
    CallOutLauncher::launch(std::move(chooser), *anchor, {});
}

BrowseRadioStationsDetailsEntry::BrowseRadioStationsDetailsEntry(BrowseRadioStationsDetailsPanel& panel,
                                                                 const OVListView::Entry& entry)
    : DirectoryResultRow(panel, entry, true), owner(panel)
{
}

void BrowseRadioStationsDetailsEntry::startPlaying()
{
    if (dynamic_cast<Radio*>(getSource()) == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem(1, Resources::Translate("Play live"));
    menu.addItem(2, Resources::Translate("Record & split"));
    menu.addItem(3, Resources::Translate("Record continuously"));
    // The choice acts on the row's node, kept here: a refresh may delete the row while the menu is open.
    juce::Component::SafePointer<BrowseRadioStationsDetailsPanel> panel(&owner);
    auto node = getEntry().getIOVNode();
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&getPlayButton()),
                       [panel, node](int item)
                       {
                           // JUCE reports 0 when the menu is dismissed without a choice.
                           if (item < 1 || item > 3 || panel == nullptr)
                               return;
                           auto view = panel->getListView();
                           if (view == nullptr)
                               return;
                           panel->activationStarted();
                           // Item 1 passes live true and split false, item 2 live false and split
                           // true, and item 3 false for both, which records without splitting.
                           view->setActive(node, true, item == 1, item == 2);
                       });
}

void BrowseRadioStationsDetailsEntry::addToPersonalRadio()
{
    auto node = getEntry().getIOVNode();
    // Without a node the payload is null, and the panel then ignores the answer.
    owner.showAddToStationListDialog(&getAddButton(), node != nullptr ? node->getData() : nullptr);
}
} // namespace oc
