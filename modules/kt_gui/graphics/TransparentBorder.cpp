/*
 * Keeps an opaque backing component in step with a watched component by listening to that
 * component, its parent and the backing itself. setComponent starts from a clean state and creates
 * the backing only for a border that is neither empty nor fullyTransparent. attachToParent then
 * places it, and the listener calls repeat just the step that a change affects: bounds,
 * visibility, stacking order or parent.
 */
#include <kt_gui/graphics/TransparentBorder.h>

namespace kt
{
const juce::BorderSize<int> TransparentBorder::fullyOpaque{0};
// Four gaps of this size add up to 0x7ffffffc, which still fits a 32-bit int.
const juce::BorderSize<int> TransparentBorder::fullyTransparent{0x1fffffff};

TransparentBorder::OpaqueComponent::OpaqueComponent()
{
    setOpaque(true);
    setPaintingIsUnclipped(true);
}

TransparentBorder::~TransparentBorder()
{
    detach();
}

// The listeners go first, so that removing and destroying the backing does not call back into this
// object. With all pointers null afterwards, a second call does nothing.
void TransparentBorder::detach()
{
    if (component != nullptr)
        component->removeComponentListener(this);
    if (parent != nullptr)
        parent->removeComponentListener(this);
    if (backing != nullptr)
    {
        backing->removeComponentListener(this);
        if (auto* p = backing->getParentComponent())
            p->removeChildComponent(backing.get());
        backing.reset();
    }
    component = nullptr;
    parent = nullptr;
}

void TransparentBorder::setComponent(juce::Component* newComponent, juce::BorderSize<int> newBorder)
{
    detach();
    component = newComponent;
    border = newBorder;
    if (component == nullptr)
        return;
    if (border.isEmpty())
    {
        component->setOpaque(true);
        return;
    }
    if (border == fullyTransparent)
        return;

    backing = std::make_unique<OpaqueComponent>();
    backing->addComponentListener(this);
    component->addComponentListener(this);
    attachToParent();
}

void TransparentBorder::attachToParent()
{
    if (parent != nullptr)
        parent->removeComponentListener(this);
    // Without a parent the backing is kept but sits nowhere, until componentParentHierarchyChanged
    // reports a new parent.
    parent = component->getParentComponent();
    if (auto* oldParent = backing->getParentComponent(); oldParent != nullptr && oldParent != parent)
        oldParent->removeChildComponent(backing.get());
    if (parent == nullptr)
        return;
    // Inserting at the component's own index pushes the component one place up: at index 2, the
    // backing takes 2 and the component moves to 3. The parent is listened to only afterwards, so
    // this insertion does not trigger keepBehind.
    if (backing->getParentComponent() != parent)
        parent->addChildComponent(backing.get(), parent->getIndexOfChildComponent(component));
    parent->addComponentListener(this);
    updateBounds();
    updateVisibility();
    keepBehind();
}

void TransparentBorder::setAlpha(float alpha)
{
    // An exact comparison: even 0.999 counts as translucent. The result is remembered, so a
    // backing created later starts with the right visibility.
    opaque = alpha == 1.0f;
    if (backing == nullptr)
    {
        if (component != nullptr)
            component->setOpaque(opaque);
        return;
    }
    updateVisibility();
}

bool TransparentBorder::isAttached() const
{
    return component != nullptr && backing != nullptr && !border.isEmpty();
}

// Both bounds are relative to the same parent and need no conversion. A border of 10 around (50,
// 50, 200, 100) gives (60, 60, 180, 80).
void TransparentBorder::updateBounds()
{
    if (backing != nullptr && component != nullptr)
        backing->setBounds(border.subtractedFrom(component->getBounds()));
}

void TransparentBorder::updateVisibility()
{
    if (backing != nullptr && component != nullptr)
        backing->setVisible(opaque && component->isVisible());
}

void TransparentBorder::keepBehind()
{
    // toBehind does nothing when the backing already sits directly behind, which ends the recursion through
    // the parent's children-changed call.
    if (backing != nullptr && component != nullptr && parent != nullptr &&
        backing->getParentComponent() == parent)
        backing->toBehind(component);
}

void TransparentBorder::componentMovedOrResized(juce::Component& c, bool, bool)
{
    if (&c == component)
        updateBounds();
}

void TransparentBorder::componentVisibilityChanged(juce::Component& c)
{
    if (&c == component)
        updateVisibility();
}

// The call also comes when a more distant ancestor changes; comparing with the remembered parent
// skips those cases.
void TransparentBorder::componentParentHierarchyChanged(juce::Component& c)
{
    if (&c == component && backing != nullptr && component->getParentComponent() != parent)
        attachToParent();
}

void TransparentBorder::componentChildrenChanged(juce::Component& c)
{
    if (&c == parent)
        keepBehind();
}

void TransparentBorder::componentBeingDeleted(juce::Component& c)
{
    if (&c == component)
    {
        detach();
    }
    else if (backing != nullptr && &c == backing.get())
    {
        // Deleted by its parent: the pointer is no longer ours to delete.
        backing->removeComponentListener(this);
        (void) backing.release();
        if (component != nullptr)
            component->removeComponentListener(this);
        if (parent != nullptr)
            parent->removeComponentListener(this);
        component = nullptr;
        parent = nullptr;
    }
    else if (&c == parent)
    {
        // The component and the backing are kept. As parent is now null, the component's next
        // parent counts as new and attachToParent runs again.
        parent->removeComponentListener(this);
        parent = nullptr;
    }
}
} // namespace kt
