/*
 * Draws a captioned group box and a rounded picture with a shadow. The setters of both components
 * compare first and repaint only on a change, so setting the same value again costs nothing. Each
 * paint works out its geometry from the current size, so a resize needs no extra step here.
 */
#include <oc_juceui/controls/OpaqueGroupComponent.h>

namespace oc
{
OpaqueGroupComponent::OpaqueGroupComponent(const juce::String& name, const juce::String& t)
    : juce::Component(name), text(t)
{
    setInterceptsMouseClicks(false, true);
}

void OpaqueGroupComponent::setText(const juce::String& t)
{
    if (t != text)
    {
        text = t;
        repaint();
    }
}

void OpaqueGroupComponent::setOutlineColour(juce::Colour c)
{
    if (c != outlineColour)
    {
        outlineColour = c;
        repaint();
    }
}

void OpaqueGroupComponent::setTextColour(juce::Colour c)
{
    if (c != textColour)
    {
        textColour = c;
        repaint();
    }
}

void OpaqueGroupComponent::setBackgroundColour(juce::Colour c)
{
    if (c != backgroundColour)
    {
        backgroundColour = c;
        repaint();
    }
}

void OpaqueGroupComponent::setTextLabelPosition(juce::Justification j)
{
    if (j != textPosition)
    {
        textPosition = j;
        repaint();
    }
}

void OpaqueGroupComponent::paint(juce::Graphics& g)
{
    const juce::Font font(15.0f);
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto y = font.getAscent() - 3.0f;
    const auto x = 3.0f;
    const auto boxW = juce::jmax(0.0f, w - 6.0f);
    const auto boxH = juce::jmax(0.0f, h - y - 3.0f);
    // A corner takes at most half the box, so opposite curves cannot cross: a box 6 high gets
    // corners of 3, and one without height gets 0, which skips the curves.
    const auto c = juce::jmin(5.0f, boxW / 2.0f, boxH / 2.0f);

    // With w = 200 and a centred text 52 wide, boxW is 194, c is 5 and maxGap is 176, so gapWidth
    // is 60 and gapStart 67: the gap runs from 70 to 130.
    const auto maxGap = juce::jmax(0.0f, boxW - 2 * c - 8.0f);
    const auto gapWidth =
        text.isEmpty() ? 0.0f : juce::jlimit(0.0f, maxGap, (float) font.getStringWidth(text) + 8.0f);
    float gapStart;
    if (textPosition.testFlags(juce::Justification::horizontallyCentred))
        gapStart = c + (boxW - 2 * c - gapWidth) / 2;
    else if (textPosition.testFlags(juce::Justification::right))
        gapStart = boxW - c - gapWidth - 4;
    else
        gapStart = c + 4;

    // The outline starts after the caption's gap and runs round clockwise back to its start.
    juce::Path p;
    p.startNewSubPath(x + gapStart + gapWidth, y);
    p.lineTo(x + boxW - c, y);
    if (c > 0)
        p.quadraticTo(x + boxW, y, x + boxW, y + c);
    p.lineTo(x + boxW, y + boxH - c);
    if (c > 0)
        p.quadraticTo(x + boxW, y + boxH, x + boxW - c, y + boxH);
    p.lineTo(x + c, y + boxH);
    if (c > 0)
        p.quadraticTo(x, y + boxH, x, y + boxH - c);
    p.lineTo(x, y + c);
    if (c > 0)
        p.quadraticTo(x, y, x + c, y);
    p.lineTo(x + gapStart, y);

    // Filling closes the open path across the gap, so the background has no notch there, while the
    // stroke leaves the gap free for the caption.
    g.setColour(backgroundColour);
    g.fillPath(p);
    g.setColour(outlineColour);
    g.strokePath(p, juce::PathStrokeType(0.5f));

    g.setColour(textColour);
    g.setFont(font);
    g.drawText(text, juce::roundToInt(x + gapStart), 0, juce::roundToInt(gapWidth), 15,
               juce::Justification::centred, true);
}

RoundImageComponent::RoundImageComponent(const juce::String& name) : juce::Component(name)
{
    shadow.setShadowProperties(juce::DropShadow(juce::Colours::black, 3, {0, 0}));
    setComponentEffect(&shadow);
}

void RoundImageComponent::setImage(const juce::Image& newImage, float radius)
{
    // Image equality tests for the same shared pixel data, not for equal contents.
    if (newImage == image && radius == cornerRadius)
        return;
    image = newImage;
    cornerRadius = radius;
    repaint();
}

void RoundImageComponent::paint(juce::Graphics& g)
{
    // The margin of 4 leaves room for the shadow of radius 3 around the picture.
    const auto area = getLocalBounds().reduced(4).toFloat();
    if (area.isEmpty() || !image.isValid())
        return;
    juce::Path clip;
    clip.addRoundedRectangle(area, cornerRadius);
    g.reduceClipRegion(clip);
    g.drawImage(image, area, juce::RectanglePlacement::centred);
}
} // namespace oc
