/*
 * Lays out an icon and a label side by side, with every margin derived from the button's padding.
 * The same sums appear in resized() and sizeToFitContent(), so a change to one must be matched in
 * the other.
 */
#include <oc_juceui/controls/DrawableTextButton.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
DrawableTextButton::DrawableTextButton(ButtonStyle s, const juce::String& name) : OVTextButton(name), style(s)
{
    icon.setEdgeIndent(0);
    icon.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(icon);
}

void DrawableTextButton::resized()
{
    const auto p = padding();
    const auto side = (int) ((float) getHeight() - 4 * p);
    icon.setBounds((int) (3 * p), (int) (2 * p), side, side);
    auto& label = getLabel();
    label.setBounds(icon.getRight() + 4, (int) (2 * p), themeOf(*this).getWidthToFitText(label),
                    (int) label.getFont().getHeight());
}

void DrawableTextButton::sizeToFitContent()
{
    const auto p = padding();
    const auto& label = getLabel();
    const auto iconSide = (float) getHeight() - 4 * p;
    // With height 32, padding 4 and text 50 wide, the icon side is 16 and the width 50 + 16 + 12 +
    // 4 + 12 = 94.
    setSize((int) ((float) themeOf(*this).getWidthToFitText(label) + iconSide + 3 * p + 4 + 3 * p),
            (int) (label.getFont().getHeight() + 4 * p));
}

void DrawableTextButton::buttonStateChanged()
{
    repaint();
    getLabel().setEnabled(isEnabled());
    icon.setEnabled(isEnabled());
    icon.setToggleState(getToggleState(), juce::dontSendNotification);
    resized();
}
} // namespace oc
