#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The gradient button of panel headers; its colours are the program's header-button colour ids.
    [[ message_thread ]]
*/
class HeaderButton : public juce::TextButton
{
public:
    HeaderButton(const juce::String& name, const juce::String& tooltip);

    void setFont(const juce::Font& f) { font = f; }
    const juce::Font& getFont() const { return font; }

protected:
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Font font{14.0f, juce::Font::bold};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeaderButton)
};
} // namespace oc
