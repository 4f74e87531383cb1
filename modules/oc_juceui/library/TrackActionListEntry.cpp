/*
 * Turns a click on a row of the track actions into work, chosen by the kind number of the row's
 * entry. Appending, trimming, editing and the store lookup run here on the references held by the
 * owning tree and then close the popup. Other kinds go to the base class, and a node selected that
 * way can be handled by the tree.
 */
#include <oc_juceui/library/TrackActionListEntry.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/TrackActionPanel.h>
#include <oc_juceui/library/TrackActionTree.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/webservices/amazon/IAmazonAPI.h>
#include <oc_data/tracks/TrackRef.h>

namespace oc
{
TrackActionListEntry::TrackActionListEntry(TrackActionTree& t, const OVListView::Entry& e)
    : PopupListEntry(t, e), actionTree(t)
{
}

void TrackActionListEntry::closePopup()
{
    actionTree.closePopup();
}

void TrackActionListEntry::buttonClicked(juce::Button* button)
{
    // A click from a button inside the row, not from the row itself, must not trigger the row's
    // action.
    if (button != this)
    {
        PopupListEntry::buttonClicked(button);
        return;
    }
    switch (getKind())
    {
        case 1:
        case 4:
        case 5:
            appendToTrackSource(getEntry().getIOVNode());
            break;
        // The popup is not closed here, because TrackActionTree answers kind 26 by pushing a
        // further page into it.
        case 26:
            selectOwnNode();
            break;
        case 29:
            showTrimDialog();
            break;
        case 33:
            showEditInfosDialog();
            break;
        // Both numbers have named the store lookup.
        case 35:
        case 36:
            showShop();
            break;
        default:
            PopupListEntry::buttonClicked(button);
            break;
    }
}

void TrackActionListEntry::appendToTrackSource(const IOVNode::Ptr& node)
{
    // A node whose data is not a track source gives null; nothing is appended then, but the popup
    // still closes.
    auto* source = node != nullptr ? dynamic_cast<OVTrackSource*>(node->getData().get()) : nullptr;
    if (auto library = actionTree.getLibrary(); library != nullptr && source != nullptr)
        library->appendTracksAskOnDuplicates(actionTree.getTrackRefs(), source, false);
    closePopup();
}

void TrackActionListEntry::showTrimDialog()
{
    // Trimming works on a single track, so only the first reference of the selection is used. An
    // empty selection, or a first reference of another type, opens no dialog.
    const auto& refs = actionTree.getTrackRefs();
    if (auto* first = refs.empty() ? nullptr : dynamic_cast<TrackRef*>(refs.front().get()))
        actionTree.getCoreView().getCore().showTrimDialog(first);
    closePopup();
}

void TrackActionListEntry::showEditInfosDialog()
{
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    TrackActionPanel::launchEditInfos(
        actionTree.getCoreView(), actionTree.getLibrary(), actionTree.getTrackRefs(),
        theme != nullptr ? theme->getDialogBackgroundColour() : juce::Colours::white);
    closePopup();
}

void TrackActionListEntry::showShop()
{
    const auto& refs = actionTree.getTrackRefs();
    auto track = refs.empty() || refs.front() == nullptr ? nullptr : refs.front()->getITrack();
    auto url = track != nullptr ? track->getShopUrl() : juce::String();
    // A shop address stored with the track wins. Without one, a search address is built from
    // artist, album and title, where a missing part is passed as an empty string.
    if (url.isEmpty())
    {
        auto artist = track != nullptr ? track->getArtist() : nullptr;
        auto album = track != nullptr ? track->getAlbum() : nullptr;
        url = IAmazonAPI::getTrackSearchUrl(artist != nullptr ? artist->Name() : juce::String(),
                                            album != nullptr ? album->getName() : juce::String(),
                                            track != nullptr ? track->getTitle() : juce::String(),
                                            Options::Lang());
    }
    // The stored address came from the store's answer: only a web address is handed to the browser, as
    // one argument, never through a shell.
    if (!DesktopLauncher::openWebLink(url))
        CTracer::Instance().Write(CTracer::WARNING, "Store link refused: not an http or https address");
    // Reached after a refused address too, so the popup closes whether or not a browser opened.
    closePopup();
}
} // namespace oc
