/*
 * Draws a button as bare text whose underline, cursor and pressed colour depend on whether it is
 * clickable. Setters store a value and repaint, and painting derives the font afresh, so the
 * stored font is not altered by hovering.
 */
#include <oc_juceui/controls/LabelButton.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
LabelButton::LabelButton(const juce::String& name, const juce::String& tooltip) : juce::Button(name)
{
    setButtonText(name);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setTooltip(tooltip);
}

void LabelButton::setFont(const juce::Font& f)
{
    if (f == font)
        return;
    font = f;
    repaint();
}

void LabelButton::setJustificationType(juce::Justification j)
{
    if (j == justification)
        return;
    justification = j;
    repaint();
}

void LabelButton::setBorderSize(const juce::BorderSize<int>& b)
{
    border = b;
    repaint();
}

void LabelButton::setMinimumHorizontalScale(float scale)
{
    if (scale == minimumHorizontalScale)
        return;
    minimumHorizontalScale = scale;
    repaint();
}

void LabelButton::setClickable(bool b)
{
    if (b == clickable)
        return;
    clickable = b;
    // The cursor is set here because painting does not touch it; the text's look follows from the
    // repaint.
    setMouseCursor(clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

juce::Font LabelButton::withUnderline(const juce::Font& f, bool underlined)
{
    // The underline bit is cleared first and then added if wanted, so bold and italic survive
    // either way.
    const auto styles = f.getStyleFlags() & ~juce::Font::underlined;
    return f.withStyle(underlined ? styles | juce::Font::underlined : styles);
}

juce::Font LabelButton::getFontToUse(bool isMouseOver) const
{
    return withUnderline(font, isMouseOver && clickable);
}

void LabelButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    auto colour = findColour(OVLookAndFeelBase::labelButtonTextColourId);
    if (clickable && isMouseOver && isButtonDown)
        colour = colour.darker(0.4f);

    const auto fontToUse = getFontToUse(isMouseOver);
    g.setColour(colour);
    g.setFont(fontToUse);
    const auto area = border.subtractedFrom(getLocalBounds());
    // As many lines as the full height holds, but at least one: height 40 with a font 15 high
    // gives 2, height 10 still gives 1.
    const auto lines = juce::jmax(1, (int) ((float) getHeight() / fontToUse.getHeight()));
    g.drawFittedText(getButtonText(), area, justification, lines, minimumHorizontalScale);
}

void LabelButton::colourChanged()
{
    repaint();
}
} // namespace oc
