#pragma once

#include <kt_gui/layout/ResizableChild.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
/** Limits a resizable top-level window to the minimum size its content gathers when a resize starts.
    [[ message_thread ]]
*/
class TopLevelConstrainer
{
public:
    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit Constrainer(ResizableChild& c) : child(c) {}
        void resizeStart() override;

    private:
        ResizableChild& child;
    };

    explicit TopLevelConstrainer(ResizableChild& child) : constrainer(child) {}

    void setAsConstrainerFor(juce::ResizableWindow& window) { window.setConstrainer(&constrainer); }
    Constrainer& getConstrainer() { return constrainer; }

private:
    Constrainer constrainer;
};
} // namespace kt
