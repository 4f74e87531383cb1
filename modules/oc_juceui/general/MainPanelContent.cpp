#include <oc_juceui/general/MainPanelContent.h>

#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/NavigationTree.h>

#include <oc_engine/views/ViewFactory.h>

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

/** A station's placeholder with the one thing a newcomer needs from it: playing the station. */
class StationPlaceholderPanel : public PlaceholderPanel
{
public:
    StationPlaceholderPanel(ILibrary::Ptr l, OVTrackSource::Ptr s)
        : PlaceholderPanel("Internet Radio Panel", "Station details show here",
                           s != nullptr ? s->getName() : ""),
          library(std::move(l)),
          source(std::move(s))
    {
        play.setButtonText(Resources::Translate("Play"));
        play.onClick = [this]
        {
            if (library != nullptr && source != nullptr)
                library->setActive(source, true, IAudioSource::Ptr(), false, false);
        };
        addAndMakeVisible(play);
    }
    void resized() override
    {
        play.setBounds(getLocalBounds().withSizeKeepingCentre(120, 32).translated(0, 60));
    }

private:
    ILibrary::Ptr library;
    OVTrackSource::Ptr source;
    juce::TextButton play{"Play Button"};
};

/** The directory page as the library's navigation rows on a sliding stack (drill-down, play buttons). */
class DirectoryTreePanel : public ListeningComponent
{
public:
    DirectoryTreePanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView)
    {
        setName("Directory Browser");
        auto* tree = new NavigationTree(coreView);
        tree->setLibrary(library);
        tree->setListView(listView);
        tree->refreshEntries();
        stack.push(tree, true, true, false);
        addAndMakeVisible(stack);
    }
    ~DirectoryTreePanel() override { stack.clearStack(false); }
    void aboutToClose() override { stack.aboutToClearStack(); }
    void resized() override { stack.setBounds(getLocalBounds()); }

private:
    SlidingStackComponent stack;
};
} // namespace

MainPanelContent::Panel MainPanelContent::createDirectoryBrowser(int kind, CoreView& coreView,
                                                                 ILibrary::Ptr library,
                                                                 OVListView::Ptr listView)
{
    if (kind != 8 && kind != 9)
        return nullptr;
    return new DirectoryTreePanel(coreView, library, listView);
}

MainPanelContent::Panel MainPanelContent::createTrackSourcePanel(int kind, CoreView&, ILibrary::Ptr library,
                                                                 OVTrackSource::Ptr source, TrackList::Ptr)
{
    const auto name = source != nullptr ? source->getName() : juce::String();
    switch (kind)
    {
        case 1:
            return new StationPlaceholderPanel(library, source);
        case 4:
            return new PlaceholderPanel("Personal Radio Panel", "Personal radio details show here", name);
        case 5:
            return new PlaceholderPanel("Playlist Panel", "Playlist tracks show here", name);
        default:
            return nullptr;
    }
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
