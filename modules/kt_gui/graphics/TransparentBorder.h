#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
/** Lets a component with a see-through border keep an opaque middle: an opaque backing component sits in
    the parent directly behind it, over the area inside the border, so the parent need not be repainted
    beneath that area.
    [[ message_thread ]]
*/
class TransparentBorder : private juce::ComponentListener
{
public:
    /** Opaque, paints nothing: only tells the renderer that what lies behind it need not be drawn. */
    class OpaqueComponent : public juce::Component
    {
    public:
        OpaqueComponent();
        void paint(juce::Graphics&) override {}
    };

    static const juce::BorderSize<int> fullyOpaque;
    static const juce::BorderSize<int> fullyTransparent;

    TransparentBorder() = default;
    ~TransparentBorder() override;

    void setComponent(juce::Component* component, juce::BorderSize<int> border = fullyOpaque);
    void setAlpha(float alpha);
    bool isAttached() const;

    juce::Component* getBacking() const { return backing.get(); }

private:
    void detach();
    void updateBounds();
    void updateVisibility();
    void keepBehind();
    void attachToParent();

    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentParentHierarchyChanged(juce::Component&) override;
    void componentChildrenChanged(juce::Component&) override;
    void componentBeingDeleted(juce::Component&) override;

    juce::Component* component = nullptr;
    juce::Component* parent = nullptr;
    std::unique_ptr<OpaqueComponent> backing;
    juce::BorderSize<int> border;
    bool opaque = true;
};
} // namespace kt
