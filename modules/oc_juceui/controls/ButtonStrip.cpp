/*
 * Lays out a row of items from left to right and tells them when the mouse enters or leaves the
 * strip as a group. An item reports its width for a given strip height, and both the preferred
 * width and the actual layout are built from those answers. The item classes below keep the group
 * state in overGroup; the title bar button uses it to decide whether its symbol is drawn. Items
 * and their components are held by plain pointer, so they must outlive their time in the strip.
 */
#include <oc_juceui/controls/ButtonStrip.h>

namespace oc
{
ButtonStrip::ButtonStrip(int g) : kt::MouseEnterGroup(static_cast<juce::Component&>(*this)), gap(g)
{
}

ButtonStrip::~ButtonStrip() = default;

void ButtonStrip::addItem(IButtonStripItemComponent* item, juce::Component* component)
{
    item->setOwner(this);
    items.push_back(item);
    addAndMakeVisible(component);
    resized();
}

void ButtonStrip::clearAllItems()
{
    // Detaches the children without deleting them.
    removeAllChildren();
    items.clear();
}

int ButtonStrip::getPreferedWidth(int height) const
{
    if (items.empty())
        return 0;
    int total = 0;
    for (auto* item : items)
    {
        // Stays 1 if an item leaves the size unset, since the returned flag is not looked at.
        int size = 1;
        item->getItemSize(height, false, size);
        total += size;
    }
    // Gaps lie between items only: widths 20, 10 and 40 with a gap of 5 give 70 + 10 = 80.
    return total + gap * ((int) items.size() - 1);
}

void ButtonStrip::resized()
{
    updateItemPositions();
}

void ButtonStrip::updateItemPositions()
{
    if (getWidth() < 1 || getHeight() < 1 || items.empty())
        return;
    int x = 0;
    for (auto* item : items)
    {
        int size = 1;
        item->getItemSize(getHeight(), false, size);
        // An item is square unless it is wider than the strip is high. In a strip 30 high, size 15
        // gives 15 x 15 at y 7, and size 80 gives 80 x 30 at y 0.
        const auto itemHeight = juce::jmin(size, getHeight());
        item->setNewBounds(x, (getHeight() - itemHeight) / 2, size, itemHeight);
        x += size + gap;
    }
}

void ButtonStrip::onMouseEnterGroup(const juce::MouseEvent&)
{
    for (auto* item : items)
        item->onMouseIsOverGroupChanged(true);
}

void ButtonStrip::onMouseExitGroup(const juce::MouseEvent&)
{
    for (auto* item : items)
        item->onMouseIsOverGroupChanged(false);
}

bool ButtonStripLabelButton::getItemSize(int, bool, int& size)
{
    size = getFont().getStringWidth(getButtonText()) + 4;
    return true;
}

void ButtonStripLabelButton::onMouseIsOverGroupChanged(bool isOver)
{
    overGroup = isOver;
    // The button's own mouse state has not changed, so the update has to be started by hand.
    buttonStateChanged();
}

bool ButtonStripAnimatedButton::getItemSize(int stripHeight, bool, int& size)
{
    size = stripHeight;
    return true;
}

void ButtonStripAnimatedButton::onMouseIsOverGroupChanged(bool isOver)
{
    overGroup = isOver;
    buttonStateChanged();
}

ButtonStripTitlebarButton::ButtonStripTitlebarButton(const juce::String& name, int s, int k)
    : juce::Button(name), shape(s), kind(k)
{
}

void ButtonStripTitlebarButton::setIsFillVisible(bool visible)
{
    if (visible == fillVisible)
        return;
    fillVisible = visible;
    repaint();
}

bool ButtonStripTitlebarButton::getItemSize(int stripHeight, bool, int& size)
{
    size = stripHeight;
    return true;
}

void ButtonStripTitlebarButton::onMouseIsOverGroupChanged(bool isOver)
{
    if (isOver == overGroup)
        return;
    overGroup = isOver;
    repaint();
}

void ButtonStripTitlebarButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // A press counts only while the mouse is still over the button. The outline is then darkened
    // twice, once for each test below.
    const auto pressed = isMouseOver && isButtonDown;
    const auto glyphColour = juce::Colours::black.withAlpha(pressed ? 0.6f : isMouseOver ? 0.4f : 0.3f);
    auto outline = outlineColour;
    if (isMouseOver)
        outline = outline.darker(0.4f);
    if (pressed)
        outline = outline.darker(0.4f);

    const auto w = (float) getWidth();
    // Both measures come from the width. At 20 wide, e is 1 and f is 18; the rounded shape is then
    // 15.3 high with its top at 2.35.
    const auto e = 0.05f * w, f = 0.9f * w;
    juce::Path outlineShape;
    if (shape == 0)
        outlineShape.addEllipse(e, e, f, f);
    else
        outlineShape.addRoundedRectangle(e, e + (f - 0.85f * f) / 2, f, 0.85f * f, 3.0f);

    if (fillVisible)
    {
        g.setColour(fillColour);
        g.fillPath(outlineShape);
    }

    if (overGroup && kind < noGlyph)
    {
        juce::Path glyph;
        // The symbol is built in a unit square, so this is a share of its size, not pixels.
        // Scaling later fits it into the middle half of the shape: at width 20, a 9 x 9 box at
        // 5.5.
        const auto thickness = 0.25f * 1.4f;
        const auto line = [&](float x0, float y0, float x1, float y1)
        {
            juce::Path l;
            l.startNewSubPath(x0, y0);
            l.lineTo(x1, y1);
            // Turns the line into an outline, because the finished symbol is filled rather than
            // stroked.
            juce::PathStrokeType(thickness).createStrokedPath(l, l);
            glyph.addPath(l);
        };
        switch (kind)
        {
            case closeKind:
                line(0, 0, 1, 1);
                line(1, 0, 0, 1);
                break;
            case minimiseKind:
                line(0, 0.5f, 1, 0.5f);
                break;
            case maximiseKind:
                line(0.5f, 0, 0.5f, 1);
                line(0, 0.5f, 1, 0.5f);
                break;
            default:
                glyph.addRoundedRectangle(0.0f, 0.25f, 1.0f, 0.75f, 0.1f);
                break;
        }
        g.setColour(glyphColour);
        g.fillPath(glyph,
                   glyph.getTransformToScaleToFit(e + 0.25f * f, e + 0.25f * f, 0.5f * f, 0.5f * f, true));
    }

    // Drawn last so that the fill does not cover the inner half of the stroke.
    g.setColour(outline);
    g.strokePath(outlineShape, juce::PathStrokeType(1.0f));
}

VerticalSeparator::VerticalSeparator(bool shouldDrawLine) : juce::Button({}), drawLine(shouldDrawLine)
{
    setInterceptsMouseClicks(false, false);
}

bool VerticalSeparator::getItemSize(int stripHeight, bool, int& size)
{
    // At a strip height of 32 this is 16 with a line and 8 as a mere space.
    size = drawLine ? stripHeight / 2 : stripHeight / 4;
    return true;
}

void VerticalSeparator::paintButton(juce::Graphics& g, bool, bool)
{
    if (!drawLine)
        return;
    const juce::Colour grey(106, 106, 106);
    // Transparent at both ends and solid grey in the middle, so the line fades out towards top and
    // bottom.
    juce::ColourGradient gradient(grey.withAlpha((juce::uint8) 0), 0.5f, 0.0f,
                                  grey.withAlpha((juce::uint8) 0), 0.5f, (float) getHeight(), false);
    gradient.addColour(0.5, grey);
    g.setGradientFill(gradient);
    g.fillRect(juce::Rectangle<float>((float) getWidth() * 0.5f, 0.5f, 0.5f, (float) getHeight() - 1.0f));
}
} // namespace oc
