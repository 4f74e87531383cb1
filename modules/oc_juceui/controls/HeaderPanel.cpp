/*
 * Draws header backgrounds through the theme and fits a title between two optional buttons.
 */
#include <oc_juceui/controls/HeaderPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
void Panel::paint(juce::Graphics& g)
{
    if (style != 0)
        themeOf(*this).drawRectHeader(g, getLocalBounds());
    else
        themeOf(*this).drawRoundHeader(g, getLocalBounds());
}

HeaderPanel::HeaderPanel(int style) : Panel(style)
{
    const auto headerColour = themeOf(*this).getPrimaryHeaderColour();
    title.setFont(juce::Font(16.0f, juce::Font::bold));
    title.setColour(juce::Label::textColourId, headerColour);
    title.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(title);
    for (auto* b : {&left, &right})
    {
        b->setColour(juce::TextButton::textColourOffId, headerColour);
        b->setColour(juce::TextButton::textColourOnId, headerColour);
        addChildComponent(b);
    }
}

void HeaderPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Widths must be fitted before positioning, because the right button is placed by its right
    // edge and the title uses both sizes.
    for (auto* b : {&left, &right})
        b->changeWidthToFitText(h - 12);
    left.setTopLeftPosition(6, 6);
    right.setTopRightPosition(w - 6, 6);

    const auto a = left.isVisible() ? left.getRight() : 0;
    const auto d = right.isVisible() ? w - a - right.getWidth() - 8 : w - a - 4;
    // The title is centred unless the left button is in the way. At width 300, with a = 126 and a
    // right button of 50, d is 116; a title of 112 would centre at 94 but starts at 126.
    const auto titleWidth = juce::jmin(title.getFont().getStringWidth(title.getText()) + 12, d);
    const auto titleHeight = (int) (title.getFont().getHeight() + 0.5f);
    title.setBounds(juce::jmax(a, (w - titleWidth) / 2), (h - titleHeight) / 2, titleWidth, titleHeight);
}
} // namespace oc
