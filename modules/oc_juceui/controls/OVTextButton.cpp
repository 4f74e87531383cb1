#include <oc_juceui/controls/OVTextButton.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
OVTextButton::OVTextButton(const juce::String& name) : OVButton(name)
{
    addAndMakeVisible(label);
}

float OVTextButton::padding() const
{
    return label.getFont().getHeight() / 5.0f;
}

void OVTextButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    themeOf(*this).drawOVButton(g, *this, isMouseOver, isButtonDown);
}

void OVTextButton::resized()
{
    const auto p = padding();
    // A button narrowed below its text (a narrow panel) keeps the text inside it, condensed and then cut
    // with an ellipsis, rather than clipped at both ends.
    const auto natural = themeOf(*this).getWidthToFitText(label);
    const auto labelWidth = juce::jlimit(0, natural, getWidth() - (int) (2 * p));
    label.setMinimumHorizontalScale(labelWidth < natural ? 0.75f : 1.0f);
    label.setBounds((getWidth() - labelWidth) / 2, (int) (2 * p), labelWidth,
                    (int) label.getFont().getHeight());
}

void OVTextButton::sizeToFitContent()
{
    const auto p = padding();
    setSize((int) ((float) themeOf(*this).getWidthToFitText(label) + 6 * p),
            (int) (label.getFont().getHeight() + 4 * p));
}

void OVTextButton::buttonStateChanged()
{
    repaint();
    label.setEnabled(isEnabled());
    resized();
}

void OVTextButton::enablementChanged()
{
    OVButton::enablementChanged();
    buttonStateChanged();
}

void OVTextButton::colourChanged()
{
    repaint();
}
} // namespace oc
