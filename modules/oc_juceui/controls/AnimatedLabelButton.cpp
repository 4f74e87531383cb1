/*
 * Stacks three labels with the same text and shows a change of button state by moving opacity from
 * one to another. Most setters write to the three labels together, so the next one to appear is
 * already up to date. buttonStateChanged takes its target from currentLabel, stops running fades,
 * then switches or fades and records the result in shown. The fades run on the desktop's shared
 * animator, so resizing and destruction must deal with those still under way.
 */
#include <oc_juceui/controls/AnimatedLabelButton.h>

#include <oc_juceui/controls/LabelButton.h>

namespace oc
{
namespace
{
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

AnimatedLabelButton::AnimatedLabelButton(const juce::String& name, const juce::String& tooltip)
    : juce::Button(name)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setTooltip(tooltip);
    for (int i = 0; i < 3; ++i)
    {
        auto label = std::make_unique<juce::Label>();
        label->setJustificationType(justification);
        label->setBorderSize(border);
        label->setMinimumHorizontalScale(minimumHorizontalScale);
        label->setAlpha(0.0f);
        // The labels cover the button, so they let the mouse through to it.
        label->setInterceptsMouseClicks(false, false);
        addChildComponent(label.get());
        labels.push_back(std::move(label));
    }
    applyFonts();
    // The normal label is on show from here while shown stays null, which is how
    // buttonStateChanged recognises the first change.
    labels[0]->setVisible(true);
    labels[0]->setAlpha(1.0f);
}

AnimatedLabelButton::~AnimatedLabelButton()
{
    for (auto& label : labels)
        animator().cancelAnimation(label.get(), false);
}

juce::Font AnimatedLabelButton::getFontToUse(bool isMouseOver) const
{
    return LabelButton::withUnderline(font, isMouseOver && clickable);
}

void AnimatedLabelButton::applyFonts()
{
    labels[0]->setFont(getFontToUse(false));
    for (size_t i = 1; i < 3; ++i)
        labels[i]->setFont(clickable ? getFontToUse(true) : getFontToUse(false));
}

void AnimatedLabelButton::setColours(juce::Colour normal, juce::Colour over, juce::Colour down)
{
    labels[0]->setColour(juce::Label::textColourId, normal);
    labels[1]->setColour(juce::Label::textColourId, over);
    labels[2]->setColour(juce::Label::textColourId, down);
}

void AnimatedLabelButton::setButtonText(const juce::String& t)
{
    text = t;
    for (auto& label : labels)
        label->setText(t, juce::dontSendNotification);
}

void AnimatedLabelButton::setFont(const juce::Font& f)
{
    if (f == font)
        return;
    font = f;
    applyFonts();
}

void AnimatedLabelButton::setJustificationType(juce::Justification j)
{
    if (j == justification)
        return;
    justification = j;
    for (auto& label : labels)
        label->setJustificationType(j);
}

void AnimatedLabelButton::setMinimumHorizontalScale(float scale)
{
    if (scale == minimumHorizontalScale)
        return;
    minimumHorizontalScale = scale;
    for (auto& label : labels)
        label->setMinimumHorizontalScale(scale);
}

void AnimatedLabelButton::setBorderSize(const juce::BorderSize<int>& b)
{
    border = b;
    for (auto& label : labels)
        label->setBorderSize(b);
    repaint();
}

void AnimatedLabelButton::setClickable(bool b)
{
    if (b == clickable)
        return;
    clickable = b;
    applyFonts();
    setMouseCursor(clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void AnimatedLabelButton::resized()
{
    for (auto& label : labels)
    {
        // A running fade holds the bounds from its start and would pull the label back to them.
        // Finishing it first leaves the label at its target opacity, ready for the new bounds.
        animator().cancelAnimation(label.get(), true);
        label->setBounds(getLocalBounds());
    }
}

juce::Label* AnimatedLabelButton::currentLabel() const
{
    // isOver() is also true while the button is pressed, so the pressed test has to come first.
    if (isDown())
        return labels[2].get();
    if (isOver())
        return labels[1].get();
    return labels[0].get();
}

void AnimatedLabelButton::buttonStateChanged()
{
    auto* next = currentLabel();
    if (next == shown)
        return;
    auto* downLabel = labels[2].get();

    if (shown == nullptr)
    {
        // The first change shows its label at once; the normal label is already on show.
        if (next != downLabel)
        {
            for (auto& label : labels)
                if (label.get() != next)
                {
                    label->setVisible(false);
                    label->setAlpha(0.0f);
                }
            next->setVisible(true);
            next->setAlpha(1.0f);
            next->toFront(false);
            shown = next;
            return;
        }
    }

    // Stops both fades where they are, without a jump: if the mouse leaves halfway through, the
    // way back starts from the opacity reached so far.
    if (shown != nullptr)
        animator().cancelAnimation(shown, false);
    animator().cancelAnimation(next, false);

    // Normal to over fades; over to pressed and pressed to over do not. A null shown gets this far
    // only when the first change is a press.
    const auto instant = next == downLabel || shown == downLabel || shown == nullptr;
    if (instant)
    {
        if (shown != nullptr)
        {
            shown->setAlpha(0.0f);
            shown->toBack();
        }
        next->toFront(false);
        next->setAlpha(1.0f);
        next->setVisible(true);
    }
    else
    {
        next->toFront(false);
        next->setVisible(true);
        // The target bounds are the present ones, so only the opacity moves.
        animator().animateComponent(next, next->getBounds(), 1.0f, transitionLength, false, 1.0, 1.0);
        animator().animateComponent(shown, shown->getBounds(), 0.0f, transitionLength, false, 1.0, 1.0);
    }
    shown = next;
}

void AnimatedLabelButton::enablementChanged()
{
    juce::Button::enablementChanged();
    // If the base class has already reported the change, this call finds the label unchanged and
    // returns early.
    buttonStateChanged();
}
} // namespace oc
