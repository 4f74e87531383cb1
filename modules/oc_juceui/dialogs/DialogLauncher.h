#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** Opens a panel in a dialog window of the program's kind: native title bar, fixed size, the look's dialog
    background, closed by the panel's own buttons rather than Escape. [[ message_thread ]] */
class DialogLauncher
{
public:
    /** The window owns the panel, sized beforehand; it is centred on centreAround when given, and its
        background comes from look (the default look when null). Returns the window, shown and modal. */
    static juce::DialogWindow* launch(std::unique_ptr<juce::Component> panel, const juce::String& title,
                                      juce::Component* centreAround = nullptr,
                                      juce::LookAndFeel* look = nullptr);

    DialogLauncher() = delete;
};
} // namespace oc
