/*
 * Draws and lays out a strip with a title label on the left and two icon buttons at the right
 * edge. The constructor wires the children, then calls lookAndFeelChanged, which does the
 * theme-dependent work and ends in resized, because the label's width follows from its font and
 * text. With a look and feel that is not an OVLookAndFeelBase, theming and painting are skipped
 * and the layout falls back to a fixed label width.
 */
#include <oc_juceui/library/TrackListTracksHeader.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
TrackListTracksHeader::TrackListTracksHeader(CoreView& view) : coreView(view)
{
    syncButton.setEdgeIndent(0);
    syncButton.setTooltip(Resources::Translate("Show the currently playing Track"));
    searchButton.setEdgeIndent(0);
    for (auto* button : {&syncButton, &searchButton})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // Clicks on the title pass through to the component beneath the label.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    // Called by hand so that icons, font and text are set before a theme change ever arrives.
    lookAndFeelChanged();
}

void TrackListTracksHeader::lookAndFeelChanged()
{
    auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    if (lf == nullptr)
        return;
    icons.clear();
    const auto setIcons =
        [&](ButtonStripAnimatedButton& button, const char* name, const IconCache::Factory& make)
    {
        button.setImages(icons.get(name, lf->getTitlebarButtonNormalFillColour(), make),
                         icons.get(name, lf->getTitlebarButtonMouseOverFillColour(), make),
                         icons.get(name, lf->getTitlebarButtonMouseDownFillColour(), make));
    };
    setIcons(syncButton, "PlaylistSync",
             [](const OVIcons& i, juce::Colour c) { return i.createPlaylistSyncIcon(c); });
    setIcons(searchButton, "Search", [](const OVIcons& i, juce::Colour c) { return i.createSearchIcon(c); });
    lf->prepareLabel(label, lf->getTableHeaderFont(), lf->getTableHeaderTextColour());
    auto title = Resources::Translate("Tracks");
    label.setText(lf->getCapitalizeTableHeaders() ? StringUtils::toUpperCase(title) : title,
                  juce::dontSendNotification);
    resized();
    repaint();
}

void TrackListTracksHeader::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    if (lf == nullptr)
        return;
    // The bar covers the column's own title; a see-through header colour must not show it through.
    g.fillAll(lf->getBackgroundColor());
    g.fillAll(lf->getTableHeaderBackgroundColour());
    g.setColour(lf->getTableHeaderHorizontalSeparatorColour());
    // A one pixel line centred half a pixel above the bottom edge fills exactly the last row: for
    // a height of 30 it covers 29 to 30.
    g.drawLine(0.0f, (float) getHeight() - 0.5f, (float) getWidth(), (float) getHeight() - 0.5f);
}

void TrackListTracksHeader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int labelHeight = (int) std::ceil(label.getFont().getHeight());
    auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    const int fit = lf != nullptr ? lf->getWidthToFitText(label) : 67;
    label.setBounds(0, (h - labelHeight) / 2, juce::jmin(fit, 67), labelHeight);
    // Centres the 18 pixel buttons on the label's middle. With h = 30 and a label height of 14,
    // the label starts at 8 and the buttons at 8 - 2 = 6.
    const int y0 = (h - labelHeight) / 2 + (labelHeight - 18) / 2;
    syncButton.setBounds(w - 33, y0, 18, 18);
    searchButton.setBounds(w - 59, y0, 18, 18);
}
} // namespace oc
