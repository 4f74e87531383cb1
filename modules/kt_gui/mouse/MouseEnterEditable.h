#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
/** Shows editing controls while the mouse is over a component: entering it puts it in edit mode at once
    (and takes the mode from any other editable of the same container); leaving it ends the mode half a
    second later unless the mouse comes back.
    [[ message_thread ]]
*/
class MouseEnterEditable
{
public:
    /** The ancestor that holds the editables and the timer that ends the edit mode. */
    class Container : private juce::Timer
    {
    public:
        Container() = default;
        ~Container() override;

        MouseEnterEditable* getCurrentEditable() const { return current; }
        void exitCurrentEditMode();
        void mouseEnterEditableActivity(MouseEnterEditable*, bool entered);

    private:
        friend class MouseEnterEditable;
        void timerCallback() override { exitCurrentEditMode(); }
        MouseEnterEditable* current = nullptr;
    };

    explicit MouseEnterEditable(juce::Component& component);
    virtual ~MouseEnterEditable();

    /** True when entering edit mode, false when leaving it. */
    virtual void onMouseEnterEditMode(bool entering) = 0;

    bool isInMouseEnterEditMode() const;
    void exitMouseEnterEditMode();

private:
    class Helper : public juce::MouseListener
    {
    public:
        explicit Helper(MouseEnterEditable& e) : editable(e) {}
        void mouseEnter(const juce::MouseEvent&) override { editable.activity(true); }
        void mouseExit(const juce::MouseEvent&) override { editable.activity(false); }

    private:
        MouseEnterEditable& editable;
    };

    Container* findContainer() const;
    void activity(bool entered);

    juce::Component& component;
    std::unique_ptr<Helper> helper;

    JUCE_DECLARE_NON_COPYABLE(MouseEnterEditable)
};
} // namespace kt
