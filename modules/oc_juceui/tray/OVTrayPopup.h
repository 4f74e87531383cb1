#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
/** The borderless window of the tray popup: a temporary window (no frame, no taskbar entry) that holds
    the mini player and takes the keyboard focus while it shows, so Escape reaches it. The content is not
    owned. [[ message_thread ]] */
class OVTrayPopup : public juce::Component
{
public:
    static constexpr int popupWidth = 320;
    static constexpr int popupHeight = 480;

    explicit OVTrayPopup(juce::Component& content);
    ~OVTrayPopup() override;

    /** Shows the window at these bounds, in front, with the keyboard focus. */
    void showAt(juce::Rectangle<int> bounds);
    void hide();

    /** Escape was pressed inside the popup. */
    std::function<void()> onEscape;

    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    juce::Component& content;
};
} // namespace oc
