#pragma once

#include <kt_gui/layout/ResizableChild.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kt
{
/** Keeps the owner's children anchored to points given in percent of the owner's size, with the margins
    they had when the layout was recorded; gathers the children's minimum sizes into its own.
    [[ message_thread ]]
*/
class ResizableLayout : public ResizableChild, private juce::ComponentListener, private juce::AsyncUpdater
{
public:
    static const juce::Point<int> anchorNone, anchorTopLeft, anchorTopCenter, anchorTopRight, anchorMidLeft,
        anchorMidCenter, anchorMidRight, anchorBottomLeft, anchorBottomCenter, anchorBottomRight;

    /** Stretch between the anchors; keep the recorded aspect ratio, centred in the anchored area. */
    enum Style
    {
        styleStretch = 0,
        styleFixedAspect = 1
    };

    explicit ResizableLayout(juce::Component* owner);
    ~ResizableLayout() override;

    void addToLayout(juce::Component* component, juce::Point<int> topLeft,
                     juce::Point<int> bottomRight = anchorNone, int style = styleStretch);
    void removeFromLayout(juce::Component* component);

    /** Records the states now (when an update is pending) and turns the layout on or off. */
    void activateLayout(bool shouldBeActive = true);
    bool isLayoutActive() const { return active; }

    /** Places every recorded component for the owner's current size. */
    void recalculateLayout();

    void resizeStart() override;

    static juce::Rectangle<int> calcBoundsOfChildren(juce::Component* component);

private:
    struct Anchor
    {
        int style;
        juce::Component* component;
        ResizableChild* child;
        juce::Point<int> topLeft, bottomRight;
    };

    struct State
    {
        juce::Component* component;
        double aspect;
        int top, left, bottom, right;
    };

    void updateLayout();
    void addStateFor(const Anchor&);
    void removeStateFor(juce::Component*);
    const State* findState(juce::Component*) const;
    Anchor* findAnchor(juce::Component*);

    void handleAsyncUpdate() override;
    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentBeingDeleted(juce::Component&) override;

    juce::Component* owner;
    std::vector<Anchor> anchors;
    std::vector<State> states;
    bool updatePending = true;
    bool active = false;
    bool laying = false;
};
} // namespace kt
