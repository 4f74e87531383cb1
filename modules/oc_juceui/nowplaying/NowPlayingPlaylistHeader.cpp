/*
 * Sets up the strip's caption, two icon buttons and separator once, in the constructor, and places
 * them in resized. The sync button acts through the command manager alone and the search button
 * through whoever listens to it, which is why the strip's own click handler is empty.
 */
#include <oc_juceui/nowplaying/NowPlayingPlaylistHeader.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
NowPlayingPlaylistHeader::NowPlayingPlaylistHeader(CoreView& coreView) : view(coreView)
{
    auto& lf = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    auto* icons = OVLookAndFeel::getIcons();
    // The strip itself lets clicks through to what lies behind it; its buttons still receive
    // theirs.
    setInterceptsMouseClicks(false, true);

    lf.prepareLabel(label, lf.getTableHeaderFont(), lf.getTableHeaderTextColour());
    auto caption = Resources::Translate("Tracks");
    label.setText(lf.getCapitalizeTableHeaders() ? StringUtils::toUpperCase(caption) : caption,
                  juce::dontSendNotification);
    addAndMakeVisible(label);

    for (auto* button : {&syncButton, &searchButton})
    {
        const auto icon = [&](juce::Colour c)
        { return button == &syncButton ? icons->createPlaylistSyncIcon(c) : icons->createSearchIcon(c); };
        auto normal = icon(lf.getTitlebarButtonNormalFillColour());
        auto over = icon(lf.getTitlebarButtonMouseOverFillColour());
        auto down = icon(lf.getTitlebarButtonMouseDownFillColour());
        button->setImages(normal.get(), over.get(), down.get());
        button->setEdgeIndent(0);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // False asks for no tooltip made from the command, as the next line sets its own.
    syncButton.setCommandToTrigger(view.getCommandManager(), showCurrentTrackCommand, false);
    syncButton.setTooltip(Resources::Translate("Show the currently playing Track"));

    separator.setColour(lf.getSeparatorColour());
    addAndMakeVisible(separator);
}

NowPlayingPlaylistHeader::~NowPlayingPlaylistHeader() = default;

bool NowPlayingPlaylistHeader::isShownAfterSearch(const OVTrackSource::Ptr& activeSource, bool live)
{
    return activeSource != nullptr && !live;
}

void NowPlayingPlaylistHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int t = (int) std::ceil(label.getFont().getHeight());
    const int tw = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel()).getWidthToFitText(label);
    // Buttons and caption share one centre line: with h = 30 and t = 14 the caption covers 8 to 22
    // and the buttons start at 8 - 2 = 6 and end at 24.
    const int y = (h - t) / 2 + (t - 18) / 2;
    syncButton.setBounds(w - 38, y, 18, 18);
    searchButton.setBounds(w - 64, y, 18, 18);
    // The cap of 72 pixels keeps a long translated caption from growing towards the buttons on the
    // right.
    label.setBounds(20, (h - t) / 2, juce::jmin(tw, 72), t);
    const int b = label.getBottom();
    separator.setBounds(20, b, w - 40, h - b);
}
} // namespace oc
