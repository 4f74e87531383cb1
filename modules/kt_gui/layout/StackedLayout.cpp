/*
 * Places the visible bands one after another along one axis and stretches them across the other.
 * Adding a band, or a change in a band's bounds or visibility, posts an async update, so several
 * changes merge into one pass. A resize of the layout itself places the bands directly, but not
 * before the first async update has set active. resizeStart goes through the same visible bands to
 * work out the minimum size.
 */
#include <kt_gui/layout/StackedLayout.h>

namespace kt
{
StackedLayout::StackedLayout(bool isVertical, juce::BorderSize<int> b, int g)
    : vertical(isVertical), border(b), gap(g)
{
}

StackedLayout::~StackedLayout()
{
    // The bands are deleted after this body, together with the vector. Unregistering first keeps
    // their deletion from calling back into the layout.
    cancelPendingUpdate();
    for (auto& band : bands)
        band.component->removeComponentListener(this);
}

void StackedLayout::addBand(juce::Component* band)
{
    addAndMakeVisible(band);
    band->addComponentListener(this);
    // Ownership passes to the layout here. child is null for a band that is not a ResizableChild,
    // and resizeStart then uses the band's current size.
    bands.push_back({std::unique_ptr<juce::Component>(band), dynamic_cast<ResizableChild*>(band)});
    triggerAsyncUpdate();
}

void StackedLayout::setBandVisible(int index, bool visible)
{
    if (juce::isPositiveAndBelow(index, getNumBands()))
        bands[(size_t) index].component->setVisible(visible);
}

void StackedLayout::componentBeingDeleted(juce::Component& c)
{
    // A band deleted by someone else leaves the layout; the layout must not delete it again.
    for (auto it = bands.begin(); it != bands.end(); ++it)
        if (it->component.get() == &c)
        {
            it->component.release();
            bands.erase(it);
            break;
        }
    triggerAsyncUpdate();
}

void StackedLayout::handleAsyncUpdate()
{
    active = true;
    recalculateLayout();
}

void StackedLayout::resized()
{
    recalculateLayout();
}

void StackedLayout::recalculateLayout()
{
    if (!active || laying)
        return;
    // Placing the bands moves them, which would ask for this again.
    const juce::ScopedValueSetter<bool> guard(laying, true);
    const auto inner = border.subtractedFrom(getLocalBounds());
    std::vector<juce::Component*> visible;
    for (auto& band : bands)
        if (band.component->isVisible())
            visible.push_back(band.component.get());

    auto position = vertical ? inner.getY() : inner.getX();
    for (size_t i = 0; i < visible.size(); ++i)
    {
        auto* c = visible[i];
        const auto last = i + 1 == visible.size();
        if (vertical)
        {
            // The last band takes the rest: in an inner area from 0 to 300 with gap 5, after bands
            // of 40 and 60 it starts at 110 and gets 190. When nothing is left, the size is
            // clamped to 0 below.
            const auto height = last ? inner.getBottom() - position : c->getHeight();
            c->setBounds(inner.getX(), position, juce::jmax(0, inner.getWidth()), juce::jmax(0, height));
            position += height + gap;
        }
        else
        {
            const auto width = last ? inner.getRight() - position : c->getWidth();
            c->setBounds(position, inner.getY(), juce::jmax(0, width), juce::jmax(0, inner.getHeight()));
            position += width + gap;
        }
    }
}

void StackedLayout::resizeStart()
{
    int along = 0, across = 0, count = 0;
    for (auto& band : bands)
    {
        if (band.child != nullptr)
            band.child->resizeStart();
        // Hidden bands have their resizeStart called too, but add neither size nor gap.
        if (!band.component->isVisible())
            continue;
        ++count;
        if (vertical)
        {
            along += band.child != nullptr ? band.child->getMinimumHeight() : band.component->getHeight();
            if (band.child != nullptr)
                across = juce::jmax(across, band.child->getMinimumWidth());
        }
        else
        {
            along += band.child != nullptr ? band.child->getMinimumWidth() : band.component->getWidth();
            if (band.child != nullptr)
                across = juce::jmax(across, band.child->getMinimumHeight());
        }
    }
    // Gaps lie between visible bands: three bands count two gaps, and no band counts none instead
    // of minus one.
    along += gap * juce::jmax(0, count - 1);
    if (vertical)
    {
        setMinimumHeight(border.getTop() + along + border.getBottom());
        setMinimumWidth(across);
    }
    else
    {
        setMinimumWidth(border.getLeft() + along + border.getRight());
        setMinimumHeight(across);
    }
}
} // namespace kt
