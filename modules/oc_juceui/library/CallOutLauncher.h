#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** Shows a popup panel in a call-out box inside its opener's window, so the box can draw its arrow and take
    the keyboard focus on desktops without a compositor. [[ message_thread ]] */
class CallOutLauncher
{
public:
    /** The box points at the area, given in the opener's coordinates (the opener's bounds when empty),
        and owns the panel; the panel is returned. */
    template <class Panel>
    static Panel* launch(std::unique_ptr<Panel> panel, juce::Component& opener,
                         juce::Rectangle<int> areaInOpener)
    {
        auto* shown = panel.get();
        launchComponent(std::move(panel), opener, areaInOpener);
        return shown;
    }

    static void launchComponent(std::unique_ptr<juce::Component> panel, juce::Component& opener,
                                juce::Rectangle<int> areaInOpener);

    CallOutLauncher() = delete;
};
} // namespace oc
