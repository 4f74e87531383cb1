/*
 * Stacks four labels inside a button and fits the button's height to them. Changing a text runs
 * resized directly, because the new text alters the layout while the button's own bounds stay the
 * same. Fonts and colours come from the look-and-feel through styleLabels, and the layout measures
 * with those fonts.
 */
#include <oc_juceui/controls/AttributedStringButton.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
AttributedStringButton::AttributedStringButton(const juce::String& name) : juce::Button(name)
{
    for (auto* label : {&caption, &description1, &description2, &description3})
    {
        label->setBorderSize(juce::BorderSize<int>(1, 0, 1, 0));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setMinimumHorizontalScale(0.99f);
        // Clicks on the text must reach the button underneath.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(label);
    }
    styleLabels();
}

void AttributedStringButton::lookAndFeelChanged()
{
    styleLabels();
}

void AttributedStringButton::styleLabels()
{
    // Built before it has a parent, the button already sees the default look-and-feel: the program's theme.
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    // Under another kind of look-and-feel the labels keep the fonts and colours they have.
    if (theme == nullptr)
        return;
    for (auto* label : {&caption, &description1, &description2, &description3})
        label->setColour(juce::Label::textColourId, theme->getPrimaryTextColor());
    caption.setFont(theme->getBoldBigTextFont());
    description1.setFont(theme->getRegularTextFont().withPointHeight(10.0f));
    description2.setFont(theme->getRegularTextFont());
    description3.setFont(theme->getRegularTextFont());
}

const juce::Label& AttributedStringButton::getDescriptionLabel(int index) const
{
    // Any index other than 1 or 2 gives the third label.
    return index == 1 ? description1 : index == 2 ? description2 : description3;
}

void AttributedStringButton::setCaption(const juce::String& text)
{
    caption.setText(text, juce::dontSendNotification);
    resized();
}

void AttributedStringButton::setDescription1(const juce::String& text)
{
    description1.setText(text, juce::dontSendNotification);
    resized();
}

void AttributedStringButton::setDescription2(const juce::String& text)
{
    description2.setText(text, juce::dontSendNotification);
    resized();
}

void AttributedStringButton::setDescription3(const juce::String& text)
{
    description3.setText(text, juce::dontSendNotification);
    resized();
}

int AttributedStringButton::widthOf(const juce::Label& label)
{
    const auto border = label.getBorderSize();
    // The 4 pixels are slack beyond the measured text: with side borders of 0, a text 100 wide
    // gets a label 104 wide.
    return label.getFont().getStringWidth(label.getText()) + border.getLeft() + border.getRight() + 4;
}

void AttributedStringButton::resized()
{
    const auto heightOf = [](const juce::Label& l) { return (int) l.getFont().getHeight(); };
    // With heights of 20 for the caption and 12, 14 and 14 for the descriptions, the tops are 8,
    // 32, 48 and 62. The last line ends at 76, so the button needs a height of 84.
    caption.setBounds(8, 8, widthOf(caption), heightOf(caption));
    auto y = caption.getHeight() + 12;

    description1.setBounds(8, y, widthOf(description1), heightOf(description1));
    if (description1.getText().isNotEmpty())
        y += description1.getHeight();

    if (description2.getText().isNotEmpty())
        description2.setBounds(8, y + 4, widthOf(description2), heightOf(description2));
    y = y + 4 + description2.getHeight();

    description3.setBounds(8, y, widthOf(description3), heightOf(description3));
    if (description3.getText().isNotEmpty())
        y += description3.getHeight();

    // setSize runs resized again; that pass finds the height sufficient and ends the recursion.
    // The width is left as it is.
    if (getHeight() < y + 8)
        setSize(getWidth(), y + 8);
}

void AttributedStringButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    getLookAndFeel().drawButtonBackground(g, *this, juce::Colour(106, 105, 106), isMouseOver, isButtonDown);
}
} // namespace oc
