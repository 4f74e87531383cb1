#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The explanation both export conflict dialogs start with: a headline, then the file relative to the
    export folder and the folder itself. [[ message_thread ]] */
struct ExportConflictText
{
    static juce::AttributedString make(const juce::String& headlineKey, const juce::File& target,
                                       juce::Colour headlineColour, juce::Colour textColour,
                                       const juce::Font& regular);
    /** Lays the text out in width; answers the height it takes. */
    static int layOut(const juce::AttributedString& text, juce::TextLayout& layout, int width);
    /** Closes the dialog window around the component with code. */
    static void closeWith(juce::Component& content, int code);
};
} // namespace oc
