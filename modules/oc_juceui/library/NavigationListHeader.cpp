/*
 * Places a title, a strip of buttons beside it and a separator below, all measured from the
 * title's font and text. A change of the title's text therefore needs another call of resized.
 */
#include <oc_juceui/library/NavigationListHeader.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
NavigationListHeader::NavigationListHeader()
{
    setInterceptsMouseClicks(false, true);
    title.setEditable(false);
    addAndMakeVisible(title);
    addAndMakeVisible(strip);
    addAndMakeVisible(separator);
    lookAndFeelChanged();
}

void NavigationListHeader::lookAndFeelChanged()
{
    if (auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
    {
        lf->prepareLabel(title, lf->getPrimaryHeaderFont(), lf->getPrimaryHeaderColour());
        separator.setColour(lf->getSeparatorColour());
    }
    resized();
}

void NavigationListHeader::resized()
{
    const int h = (int) std::ceil(title.getFont().getHeight());
    const int w = juce::jmin(getWidth(), title.getFont().getStringWidth(title.getText()) + 4);
    title.setBounds(0, (getHeight() - h) / 2, w, h);
    // With the title ending at 100 in a 400 px header, the strip starts at 116 and is 276 wide,
    // leaving 8 px free at the right.
    const int stripX = title.getRight() + 16;
    const int stripHeight = juce::jmax(0, h - 4);
    strip.setBounds(stripX, (getHeight() - stripHeight) / 2, juce::jmax(0, getWidth() - 8 - stripX),
                    stripHeight);
    separator.setBounds(0, title.getBottom(), getWidth(), juce::jmax(0, getHeight() - title.getBottom()));
}
} // namespace oc
