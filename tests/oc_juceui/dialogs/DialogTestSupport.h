#pragma once

#include <common/TempFolder.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane_test
{
/** Settings in a temp data folder and the English translation table, for the test's lifetime; at its end
    every box or dialog still open is closed. */
class ScopedOptions
{
public:
    ScopedOptions();
    ~ScopedOptions();

private:
    TempFolder temp;
    ScopedEnv dataEnv;
};

/** Closes every modal window (boxes, dialogs) still open. */
void closeEveryModalWindow();

/** Launches the content at that size in an owned dialog window, as the application opens its dialogs, and
    returns it once it shows; null when it did not show. */
juce::DialogWindow* launchDialog(std::unique_ptr<juce::Component> content, const juce::String& title,
                                 int width, int height);

/** The text button of that text among the component's children (any depth), or null. */
juce::Button* findButton(juce::Component& parent, const juce::String& text);

/** The alert window in front of every other modal window when its title is the given one, or null. */
juce::AlertWindow* findAlert(const juce::String& title);
} // namespace orvane_test
