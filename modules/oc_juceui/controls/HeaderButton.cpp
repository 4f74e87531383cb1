/*
 * Paints a header button from theme colours: the panel first, then the text over it in the
 * button's own font.
 */
#include <oc_juceui/controls/HeaderButton.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
HeaderButton::HeaderButton(const juce::String& name, const juce::String& tooltip)
    : juce::TextButton(name, tooltip)
{
}

void HeaderButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    auto text = findColour(OVLookAndFeelBase::headerButtonTextColourId);
    auto outline = findColour(OVLookAndFeelBase::labelButtonTextColourId);
    const auto top = findColour(OVLookAndFeelBase::headerButtonGradientStartColourId);
    const auto bottom = findColour(OVLookAndFeelBase::headerButtonGradientStopColourId);
    // The two darkenings add up, so a button pressed under the mouse is darkened twice. The
    // gradient colours stay as they are.
    if (isMouseOver)
    {
        text = text.darker(0.4f);
        outline = outline.darker(0.4f);
    }
    if (isButtonDown)
    {
        text = text.darker(0.4f);
        outline = outline.darker(0.4f);
    }

    themeOf(*this).drawHeaderButtonPanel(g, getLocalBounds(), outline, top, bottom);

    g.setFont(font);
    // Disabling halves only the text's opacity; the panel looks the same.
    g.setColour(text.withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    OVLookAndFeelBase::drawButtonTextInIndents(g, *this, font, 1, 1.0f);
}
} // namespace oc
