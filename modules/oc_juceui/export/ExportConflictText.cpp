/*
 * Builds the text an export conflict dialog starts with, measures it and closes the dialog. The
 * caller keeps the string from make, passes it to layOut whenever its width changes and draws the
 * TextLayout that layOut filled.
 */
#include <oc_juceui/export/ExportConflictText.h>

#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
juce::AttributedString ExportConflictText::make(const juce::String& headlineKey, const juce::File& target,
                                                juce::Colour headlineColour, juce::Colour textColour,
                                                const juce::Font& regular)
{
    // Read once, so the relative file name and the folder shown below it belong together.
    const auto folder = Options::ExportDirectory();
    juce::AttributedString text;
    text.setJustification(juce::Justification::topLeft);
    text.setWordWrap(juce::AttributedString::byWord);
    text.append(Resources::Translate(headlineKey) + ":\n\n", OVLookAndFeel::getBigTextFont(), headlineColour);
    text.append(Resources::Translate("File") + ": " + target.getRelativePathFrom(folder) + "\n", regular,
                textColour);
    text.append(Resources::Translate("Folder") + ": " + folder.getFullPathName() + "\n", regular, textColour);
    return text;
}

int ExportConflictText::layOut(const juce::AttributedString& text, juce::TextLayout& layout, int width)
{
    layout.createLayoutWithBalancedLineLengths(text, (float) width);
    // Rounded up: a height of 61.2 reserves 62 pixels, so what follows does not touch the last
    // line.
    return (int) std::ceil(layout.getHeight());
}

void ExportConflictText::closeWith(juce::Component& content, int code)
{
    // Without a DialogWindow around the content nothing happens.
    if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(code);
}
} // namespace oc
