#include <oc_juceui/general/MainPanelContent.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/BrowseRadioStations/BrowseRadioStationsPanel.h>
#include <oc_juceui/library/BrowseStationLists/BrowseStationListsPanel.h>
#include <oc_juceui/library/OVPersonalRadioPanel.h>
#include <oc_juceui/library/TrackSourceDetailPanel.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
/** Says what will show in its place; listens to nothing. */
class PlaceholderPanel : public ListeningComponent
{
public:
    PlaceholderPanel(const juce::String& componentName, const juce::String& captionKey,
                     const juce::String& detail)
        : caption(Resources::Translate(captionKey)), detailText(detail)
    {
        setName(componentName);
        setInterceptsMouseClicks(false, true);
    }
    void aboutToClose() override {}
    void paint(juce::Graphics& g) override
    {
        auto* look = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
        g.setColour(look != nullptr ? look->getDialogSecondaryTextColour() : juce::Colours::grey);
        g.setFont(look != nullptr ? look->getRegularBigTextFont() : juce::Font(16.0f));
        auto area = getLocalBounds().reduced(20);
        g.drawFittedText(caption,
                         area.removeFromTop(area.getHeight() / 2).withTrimmedTop(area.getHeight() / 3),
                         juce::Justification::centredBottom, 2);
        g.setFont(look != nullptr ? look->getRegularTextFont() : juce::Font(14.0f));
        g.drawFittedText(detailText, area.withTrimmedTop(8), juce::Justification::centredTop, 3);
    }

private:
    juce::String caption, detailText;
};

} // namespace

MainPanelContent::Panel MainPanelContent::createDirectoryBrowser(int kind, CoreView& coreView,
                                                                 ILibrary::Ptr library,
                                                                 OVListView::Ptr listView)
{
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
    if (kind == 4)
        if (auto radio = OVPersonalRadio::Ptr(dynamic_cast<OVPersonalRadio*>(source.get())))
            return new OVPersonalRadioPanel(coreView, library, radio, list);
    if (kind == 5)
        if (auto playlist = OVPlaylist::Ptr(dynamic_cast<OVPlaylist*>(source.get())))
            return new PlaylistPanel(coreView, library, playlist, list);
    return nullptr;
}

std::unique_ptr<juce::Component> MainPanelContent::createNowPlayingColumn(CoreView&)
{
    return std::make_unique<PlaceholderPanel>("Now Playing Panel", "The now-playing list shows here",
                                              juce::String());
}

void MainPanelContent::nowPlayingLibraryLoaded(juce::Component&, ILibrary::Ptr)
{
}

void MainPanelContent::nowPlayingOptionsChanged(juce::Component& column)
{
    column.repaint();
}

void MainPanelContent::nowPlayingAboutToClose(juce::Component& column)
{
    if (auto* listening = dynamic_cast<IListeningComponent*>(&column))
        listening->aboutToClose();
}
} // namespace oc
