/*
 * Shows one text twice, a front label over its offset shadow, and passes text, font, justification
 * and scale to both so that the glyphs line up.
 */
#include <oc_juceui/controls/ShadowLabel.h>

namespace oc
{
ShadowLabel::ShadowLabel()
{
    shadow.setColour(juce::Label::textColourId, juce::Colours::black);
    // The shadow is added first, so it lies behind the label.
    for (auto* l : {&shadow, &label})
    {
        l->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(l);
    }
}

void ShadowLabel::setText(const juce::String& text, juce::NotificationType notification)
{
    // The shadow changes silently, so one new text is not announced twice.
    shadow.setText(text, juce::dontSendNotification);
    label.setText(text, notification);
}

void ShadowLabel::setJustificationType(juce::Justification j)
{
    shadow.setJustificationType(j);
    label.setJustificationType(j);
}

void ShadowLabel::setFont(const juce::Font& f)
{
    shadow.setFont(f);
    label.setFont(f);
}

void ShadowLabel::setMinimumHorizontalScale(float scale)
{
    shadow.setMinimumHorizontalScale(scale);
    label.setMinimumHorizontalScale(scale);
}

void ShadowLabel::setColour(int colourId, juce::Colour colour)
{
    label.setColour(colourId, colour);
}

void ShadowLabel::resized()
{
    // One pixel is left for the offset: at 100 by 20 both labels are 99 by 19, and the shadow ends
    // exactly at the edge.
    const juce::Rectangle<int> area(0, 0, getWidth() - 1, getHeight() - 1);
    label.setBounds(area);
    shadow.setBounds(area.translated(1, 1));
}

void BackgroundPanel::paint(juce::Graphics& g)
{
    g.setColour(backgroundColour);
    g.fillRect(getLocalBounds());
    g.setColour(strokeColour);
    g.drawRect(getLocalBounds(), 1);
}
} // namespace oc
