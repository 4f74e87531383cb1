#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
/** Tells a component when the mouse enters or leaves it together with all its nested children, once,
    without the exit and enter that JUCE sends whenever the pointer crosses into a child.
    [[ message_thread ]]
*/
class MouseEnterGroup
{
public:
    /** The group is the component and everything inside it; usually the object itself. */
    explicit MouseEnterGroup(juce::Component& component);
    virtual ~MouseEnterGroup();

    virtual void onMouseEnterGroup(const juce::MouseEvent&) {}
    virtual void onMouseExitGroup(const juce::MouseEvent&) {}

    bool isMouseOverGroup() const { return isOver; }

    /** Reports the state the mouse events left behind, if it differs from the one last reported. */
    void updateState();

private:
    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup&);
        ~Helper() override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void handleAsyncUpdate() override;

    private:
        void seen(const juce::MouseEvent&, bool over);
        MouseEnterGroup& group;
    };

    juce::Component& component;
    bool isOver = false;
    bool pendingState = false;
    std::unique_ptr<juce::MouseEvent> lastEvent;
    std::unique_ptr<Helper> helper;

    JUCE_DECLARE_NON_COPYABLE(MouseEnterGroup)
};
} // namespace kt
