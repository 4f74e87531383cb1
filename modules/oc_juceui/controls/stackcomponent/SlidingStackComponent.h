#pragma once

#include <oc_juceui/controls/stackcomponent/StackComponent.h>

namespace oc
{
/** The stack every panel builds: focus changes slide the pages sideways, popped pages fade out.

    Every animation runs on a snapshot of its page (the animator's proxy), so a page can be deleted the
    moment it leaves the stack and no animation callback ever reaches a deleted page.
    [[ message_thread ]]
*/
class SlidingStackComponent : public StackComponent
{
public:
    SlidingStackComponent() = default;
    ~SlidingStackComponent() override;

    void setSlideDuration(int milliseconds, double startSpeed, double endSpeed);
    /** Where the page at that index lies: one stack width per index away from the focused page. */
    juce::Rectangle<int> getBoundsForContent(int index) const;

    void refreshLayout() override;
    void handleContentComponentAdded(juce::Component* content, int index, bool animate) override;
    void handleContentComponentRemoved(juce::Component* content, int index, bool animate) override;
    void handleStackFocusChange(juce::Component* newFocusContent, int newIndex, int oldIndex,
                                bool animate) override;

private:
    int slideDuration = 400;
    double startSpeed = 0.0, endSpeed = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlidingStackComponent)
};
} // namespace oc
