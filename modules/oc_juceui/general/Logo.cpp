/*
 * Draws the logo through a child button that fills the component and lets mouse clicks through.
 */
#include <oc_juceui/general/Logo.h>

#include <oc_juceui/general/OVIcons.h>

namespace oc
{
Logo::Logo()
{
    const auto image = OVIcons().createLogo(juce::Colours::white);
    // The button keeps its own copy of the drawable.
    button.setImages(image.get());
    button.setEdgeIndent(0);
    button.setInterceptsMouseClicks(false, false);
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(button);
}

void Logo::resized()
{
    button.setBounds(getLocalBounds());
}
} // namespace oc
