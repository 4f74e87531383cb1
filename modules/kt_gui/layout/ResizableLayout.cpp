/*
 * Keeps child components at fixed pixel distances from anchor points given in percent of the
 * owner's size. The anchors hold what the caller asked for, the states hold the margins measured
 * from actual bounds, and the two lists are matched by component pointer. Measuring waits for the
 * async update or an earlier activation. From then on a resize of the owner places the children
 * from their margins, while a child moved from outside is measured again. resizeStart works the
 * other way and turns the children's minimum sizes into one for the owner.
 */
#include <kt_gui/layout/ResizableLayout.h>

#include <algorithm>
#include <cmath>

namespace kt
{
// Points are x and y in percent of the owner's size. anchorNone lies outside 0 to 100 and marks a
// second anchor that was not given.
const juce::Point<int> ResizableLayout::anchorNone{-1, -1};
const juce::Point<int> ResizableLayout::anchorTopLeft{0, 0};
const juce::Point<int> ResizableLayout::anchorTopCenter{50, 0};
const juce::Point<int> ResizableLayout::anchorTopRight{100, 0};
const juce::Point<int> ResizableLayout::anchorMidLeft{0, 50};
const juce::Point<int> ResizableLayout::anchorMidCenter{50, 50};
const juce::Point<int> ResizableLayout::anchorMidRight{100, 50};
const juce::Point<int> ResizableLayout::anchorBottomLeft{0, 100};
const juce::Point<int> ResizableLayout::anchorBottomCenter{50, 100};
const juce::Point<int> ResizableLayout::anchorBottomRight{100, 100};

ResizableLayout::ResizableLayout(juce::Component* ownerComponent) : owner(ownerComponent)
{
    if (owner != nullptr)
        owner->addComponentListener(this);
    // The owner's children usually get their places after this constructor: record them once they have.
    triggerAsyncUpdate();
}

ResizableLayout::~ResizableLayout()
{
    cancelPendingUpdate();
    for (auto& anchor : anchors)
        anchor.component->removeComponentListener(this);
    if (owner != nullptr)
        owner->removeComponentListener(this);
}

void ResizableLayout::addToLayout(juce::Component* component, juce::Point<int> topLeft,
                                  juce::Point<int> bottomRight, int style)
{
    if (component == nullptr)
        return;
    // With one anchor for both corners, a stretched component moves with that point and keeps its
    // size.
    if (bottomRight == anchorNone)
        bottomRight = topLeft;
    // Adding a component again replaces its entry, so it has at most one anchor.
    removeFromLayout(component);
    anchors.push_back({style, component, dynamic_cast<ResizableChild*>(component), topLeft, bottomRight});
    component->addComponentListener(this);
    // While the first recording is still pending, updateLayout will measure this component along
    // with the others.
    if (active && !updatePending)
        addStateFor(anchors.back());
}

void ResizableLayout::removeFromLayout(juce::Component* component)
{
    const auto it = std::find_if(anchors.begin(), anchors.end(),
                                 [component](const Anchor& a) { return a.component == component; });
    if (it == anchors.end())
        return;
    component->removeComponentListener(this);
    anchors.erase(it);
    removeStateFor(component);
}

void ResizableLayout::activateLayout(bool shouldBeActive)
{
    // updatePending starts true and is cleared by the first recording, so switching the layout off
    // and on again keeps the margins already measured.
    if (shouldBeActive && updatePending)
        updateLayout();
    active = shouldBeActive;
}

void ResizableLayout::handleAsyncUpdate()
{
    activateLayout(true);
}

void ResizableLayout::updateLayout()
{
    updatePending = false;
    states.clear();
    for (auto& anchor : anchors)
        addStateFor(anchor);
}

void ResizableLayout::addStateFor(const Anchor& anchor)
{
    if (owner == nullptr)
        return;
    // The old entry goes first: findState returns the first match and would otherwise keep finding
    // outdated margins.
    removeStateFor(anchor.component);
    const auto w = owner->getWidth(), h = owner->getHeight();
    const auto b = anchor.component->getBounds();
    State s;
    s.component = anchor.component;
    // Each edge is stored as its distance from its own anchor point. With an owner 400 wide, a
    // right anchor at 100 and a right edge at 390, right becomes 390 - 400 = -10; at width 600
    // recalculateLayout puts that edge at 590.
    s.top = b.getY() - h * anchor.topLeft.y / 100;
    s.left = b.getX() - w * anchor.topLeft.x / 100;
    s.bottom = b.getBottom() - h * anchor.bottomRight.y / 100;
    s.right = b.getRight() - w * anchor.bottomRight.x / 100;
    // Width over height, with 0.0 keeping a zero height out of the division.
    s.aspect = b.getHeight() > 0 ? (double) b.getWidth() / b.getHeight() : 0.0;
    states.push_back(s);
}

void ResizableLayout::removeStateFor(juce::Component* component)
{
    states.erase(std::remove_if(states.begin(), states.end(),
                                [component](const State& s) { return s.component == component; }),
                 states.end());
}

const ResizableLayout::State* ResizableLayout::findState(juce::Component* component) const
{
    for (auto& s : states)
        if (s.component == component)
            return &s;
    return nullptr;
}

ResizableLayout::Anchor* ResizableLayout::findAnchor(juce::Component* component)
{
    for (auto& a : anchors)
        if (a.component == component)
            return &a;
    return nullptr;
}

void ResizableLayout::recalculateLayout()
{
    if (!active || owner == nullptr || laying)
        return;
    // Placing the children moves them, which must not be taken for a move by someone else.
    const juce::ScopedValueSetter<bool> guard(laying, true);
    const auto w = owner->getWidth(), h = owner->getHeight();
    for (auto& anchor : anchors)
    {
        const auto* s = findState(anchor.component);
        // A component without recorded margins, or with a style other than these two, keeps its
        // bounds.
        if (s == nullptr || (anchor.style != styleStretch && anchor.style != styleFixedAspect))
            continue;
        const auto left = s->left + anchor.topLeft.x * w / 100;
        const auto right = s->right + anchor.bottomRight.x * w / 100;
        const auto top = s->top + anchor.topLeft.y * h / 100;
        const auto bottom = s->bottom + anchor.bottomRight.y * h / 100;
        juce::Rectangle<int> box(left, top, right - left, bottom - top);
        // A component recorded without height has no aspect to keep: it is stretched.
        if (anchor.style == styleFixedAspect && s->aspect > 0.0 && box.getWidth() > 0 && box.getHeight() > 0)
        {
            // The recorded aspect is narrower than the box, so the height stays and the width
            // shrinks. Aspect 1.5 in a box of 400 by 200 gives width 300, centred with 50 free on
            // each side.
            if (s->aspect < (double) box.getWidth() / box.getHeight())
            {
                const auto width = (int) (box.getHeight() * s->aspect);
                box = box.withSizeKeepingCentre(width, box.getHeight()).withY(top);
            }
            else
            {
                // Here the width is the limit: aspect 2.0 in a box of 300 by 200 gives height 150,
                // with 25 free above and below.
                const auto height = (int) (box.getWidth() / s->aspect);
                box = box.withSizeKeepingCentre(box.getWidth(), height).withX(left);
            }
        }
        anchor.component->setBounds(box);
    }
}

void ResizableLayout::resizeStart()
{
    // Runs a pending async update at once, so that the margins used below have been recorded.
    handleUpdateNowIfNeeded();
    bool anyChild = false;
    // Starting from the layout's own minimum means that the children can raise it but not lower
    // it.
    auto minWidth = getMinimumWidth(), minHeight = getMinimumHeight();
    for (auto& anchor : anchors)
    {
        if (anchor.child == nullptr)
            continue;
        anyChild = true;
        // A nested layout works out its minimum in resizeStart, so this must come before its
        // minimum is read.
        anchor.child->resizeStart();
        const auto* s = findState(anchor.component);
        if (s == nullptr)
            continue;
        // Solves the placement formula for the owner's size. A child with minimum width 100 and
        // margins 10 and -10 that spans 50 percent needs (100 + 10 + 10) * 100 / 50 = 240. With a
        // span of zero the child's size does not depend on the owner's, and there is nothing to
        // divide by.
        const auto spanX = anchor.bottomRight.x - anchor.topLeft.x;
        const auto spanY = anchor.bottomRight.y - anchor.topLeft.y;
        if (spanX != 0)
            minWidth =
                juce::jmax(minWidth, (anchor.child->getMinimumWidth() + s->left - s->right) * 100 / spanX);
        if (spanY != 0)
            minHeight =
                juce::jmax(minHeight, (anchor.child->getMinimumHeight() + s->top - s->bottom) * 100 / spanY);
    }
    if (anyChild)
    {
        setMinimumWidth(minWidth);
        setMinimumHeight(minHeight);
    }
}

juce::Rectangle<int> ResizableLayout::calcBoundsOfChildren(juce::Component* component)
{
    juce::Rectangle<int> bounds;
    if (component == nullptr)
        return bounds;
    // The first child replaces the empty start rectangle, which would otherwise pull the origin
    // into the union.
    for (auto* child : component->getChildren())
        bounds = bounds.isEmpty() ? child->getBounds() : bounds.getUnion(child->getBounds());
    return bounds;
}

void ResizableLayout::componentMovedOrResized(juce::Component& c, bool, bool wasResized)
{
    if (&c == owner)
    {
        if (wasResized)
            recalculateLayout();
        return;
    }
    if (laying || !active)
        return;
    // A move by someone else becomes the new margin, so the next resize of the owner respects it.
    if (auto* anchor = findAnchor(&c))
        addStateFor(*anchor);
}

void ResizableLayout::componentBeingDeleted(juce::Component& c)
{
    if (&c == owner)
    {
        // The null owner makes addStateFor and recalculateLayout return early and keeps the
        // destructor from using a deleted component.
        owner = nullptr;
        return;
    }
    removeFromLayout(&c);
}
} // namespace kt
