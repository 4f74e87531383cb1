#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** Shows the licences of the program and of every library it links, read from the resources'
    LICENSES.txt. [[ message_thread ]] */
class LicencesPanel : public juce::Component
{
public:
    LicencesPanel();

    /** The licences file the panel shows. */
    static juce::File licencesFile();
    /** Opens the panel in its own window, owned by the window and deleted when it closes. */
    static void showInWindow(juce::Component* opener);

    void resized() override;
    juce::String getText() const { return text.getText(); }

private:
    juce::TextEditor text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LicencesPanel)
};
} // namespace oc
