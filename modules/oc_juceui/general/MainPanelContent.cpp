/*
 * Turns node kinds into concrete content panels and keeps the now-playing column's real type
 * hidden from its callers. The main panel passes the kind it read from a node and shows what it
 * gets back, or handles null. The column is handed out as a plain component, so the functions that
 * work on it find its type again with a dynamic cast.
 */
#include <oc_juceui/general/MainPanelContent.h>

#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsPanel.h>
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsPanel.h>
#include <oc_juceui/library/OVPersonalRadioPanel.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>
#include <oc_juceui/nowplaying/NowPlayingPanel.h>

namespace oc
{

MainPanelContent::Panel MainPanelContent::createDirectoryBrowser(int kind, CoreView& coreView,
                                                                 ILibrary::Ptr library,
                                                                 OVListView::Ptr listView)
{
    // The numbers match the station kinds defined in MainPanel.cpp. The new object is held by the
    // returned counted pointer, so the caller needs no delete.
    if (kind == 8)
        return new BrowseRadioStationsPanel(coreView, library, listView);
    if (kind == 9)
        return new BrowseStationListsPanel(coreView, library, listView);
    return nullptr;
}

MainPanelContent::Panel MainPanelContent::createTrackSourcePanel(int kind, CoreView& coreView,
                                                                 ILibrary::Ptr library,
                                                                 OVTrackSource::Ptr source,
                                                                 TrackList::Ptr list)
{
    // A source of another type than its node's kind shows nothing rather than a panel on a wrong cast.
    if (kind == 1)
        if (auto radio = Radio::Ptr(dynamic_cast<Radio*>(source.get())))
            return new InternetRadioPanel(coreView, library, radio, list);
    // The kind and the real type must agree. With kind 4 and a playlist as source the cast gives
    // null, the remaining test does not match, and the result is null. A null source ends the same
    // way.
    if (kind == 4)
        if (auto radio = OVPersonalRadio::Ptr(dynamic_cast<OVPersonalRadio*>(source.get())))
            return new OVPersonalRadioPanel(coreView, library, radio, list);
    if (kind == 5)
        if (auto playlist = OVPlaylist::Ptr(dynamic_cast<OVPlaylist*>(source.get())))
            return new PlaylistPanel(coreView, library, playlist, list);
    return nullptr;
}

std::unique_ptr<juce::Component> MainPanelContent::createNowPlayingColumn(CoreView& coreView)
{
    // The caller owns the column and must pass this same component to the functions below.
    auto column = std::make_unique<NowPlayingPanel>(coreView);
    column->setName("Now Playing Panel");
    return column;
}

juce::ApplicationCommandTarget* MainPanelContent::nowPlayingCommandTarget(juce::Component& column,
                                                                         juce::ApplicationCommandTarget* next)
{
    auto* panel = dynamic_cast<NowPlayingPanel*>(&column);
    if (panel == nullptr)
        return nullptr;
    // The link is set on each call, so the caller's latest next target is the one that counts.
    panel->getTransportPanel().setNextCommandTarget(next);
    return &panel->getTransportPanel();
}

void MainPanelContent::nowPlayingLibraryLoaded(juce::Component& column, ILibrary::Ptr library)
{
    // The library may be null, which is passed on as it is. A component of another type is
    // ignored, here and in the two functions below.
    if (auto* panel = dynamic_cast<NowPlayingPanel*>(&column))
        panel->onCoreLibraryLoaded(library);
}

void MainPanelContent::nowPlayingOptionsChanged(juce::Component& column)
{
    if (auto* panel = dynamic_cast<NowPlayingPanel*>(&column))
        panel->onOptionsChanged();
}

void MainPanelContent::nowPlayingAboutToClose(juce::Component& column)
{
    if (auto* panel = dynamic_cast<NowPlayingPanel*>(&column))
        panel->aboutToClose();
}
} // namespace oc
