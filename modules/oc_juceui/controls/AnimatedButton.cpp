/*
 * Shows one of up to eight drawables for the button's state and fades between them. The images are
 * child components; getCurrentImage picks one by enablement, press, hover and toggle state, with
 * fallbacks for empty slots. On a change, buttonStateChanged brings the new image to the front and
 * either swaps at once or starts a fade on the desktop's shared animator. That animator's change
 * message later lets the images left underneath be hidden.
 */
#include <oc_juceui/controls/AnimatedButton.h>

namespace oc
{
namespace
{
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

AnimatedButton::AnimatedButton(const juce::String& name) : juce::Button(name)
{
    animator().addChangeListener(this);
}

AnimatedButton::~AnimatedButton()
{
    animator().removeChangeListener(this);
    // The animator outlives this button, so fades on its images are cancelled before the images
    // are destroyed.
    for (auto& image : images)
        if (image != nullptr)
            animator().cancelAnimation(image.get(), false);
}

void AnimatedButton::setImages(const juce::Drawable* normalImage, const juce::Drawable* overImage,
                               const juce::Drawable* downImage, const juce::Drawable* disabledImage,
                               const juce::Drawable* normalOnImage, const juce::Drawable* overOnImage,
                               const juce::Drawable* downOnImage, const juce::Drawable* disabledOnImage)
{
    const juce::Drawable* given[numSlots] = {normalImage,   overImage,   downImage,   disabledImage,
                                             normalOnImage, overOnImage, downOnImage, disabledOnImage};
    for (size_t i = 0; i < numSlots; ++i)
    {
        // A null argument leaves whatever image the slot already had.
        if (given[i] == nullptr)
            continue;
        if (images[i] != nullptr)
            animator().cancelAnimation(images[i].get(), false);
        images[i] = given[i]->createCopy();
        images[i]->setAlpha(0.0f);
        images[i]->setInterceptsMouseClicks(false, false);
        addChildComponent(images[i].get());
    }
    // This may point at an image just replaced, so it is cleared before buttonStateChanged
    // compares with it.
    shown = nullptr;
    // Fitting comes before the state change, because a fade takes the image's current bounds as
    // its target.
    resized();
    buttonStateChanged();
    repaint();
}

void AnimatedButton::setEdgeIndent(int indent)
{
    edgeIndent = indent;
    resized();
}

juce::Drawable* AnimatedButton::getNormalImage() const
{
    if (getToggleState() && slot(normalOn) != nullptr)
        return slot(normalOn);
    return slot(normal);
}

juce::Drawable* AnimatedButton::getOverImage() const
{
    if (getToggleState())
    {
        if (slot(overOn) != nullptr)
            return slot(overOn);
        // A toggled button without an overOn image keeps its on look under the mouse, ahead of the
        // plain over image.
        if (slot(normalOn) != nullptr)
            return slot(normalOn);
    }
    return slot(over) != nullptr ? slot(over) : slot(normal);
}

juce::Drawable* AnimatedButton::getDownImage() const
{
    // A toggled button without downOn falls back to its hover image, not to the untoggled down
    // image.
    if (auto* d = slot(getToggleState() ? downOn : down))
        return d;
    return getOverImage();
}

juce::Drawable* AnimatedButton::getDisabledImage() const
{
    return slot(disabled);
}

juce::Drawable* AnimatedButton::getCurrentImage() const
{
    if (!isEnabled())
        return slot(disabled) != nullptr ? slot(disabled) : getNormalImage();
    if (isDown())
        return getDownImage();
    if (isOver())
        return getOverImage();
    return getNormalImage();
}

void AnimatedButton::resized()
{
    // A width of 20 with an indent of 10 leaves 0, an empty area, and the images then keep their
    // last transform.
    const auto area = juce::Rectangle<int>(edgeIndent, edgeIndent, getWidth() - 2 * edgeIndent,
                                           getHeight() - 2 * edgeIndent)
                          .toFloat();
    // A fade started before this size was known would end on the old bounds: finish it first.
    for (auto& image : images)
        if (image != nullptr && !area.isEmpty())
        {
            animator().cancelAnimation(image.get(), true);
            image->setTransformToFit(area, juce::RectanglePlacement::centred);
        }
}

// Alpha returns to 0 so that the image's next fade starts from transparent.
void AnimatedButton::hide(juce::Drawable* d)
{
    d->setVisible(false);
    d->setAlpha(0.0f);
    d->toBack();
}

void AnimatedButton::buttonStateChanged()
{
    auto* next = getCurrentImage();
    // Repeated calls for the same image must not restart its fade.
    if (next == shown)
        return;

    // Either image may still be in an earlier fade, which would go on changing its alpha after the
    // values set below.
    if (next != nullptr)
        animator().cancelAnimation(next, false);
    if (shown != nullptr)
        animator().cancelAnimation(shown, false);

    const auto isInstant = [this](juce::Drawable* d)
    { return d != nullptr && (d == slot(down) || d == slot(disabled)); };
    // Going to or from the images in the down and disabled slots is immediate, so a click shows
    // without delay.
    const auto instant = isInstant(next) || isInstant(shown);

    if (shown != nullptr)
    {
        // In a fade the old image stays visible behind the new one, so the button does not blink
        // empty in between.
        if (instant)
            hide(shown);
        else
            shown->toBack();
    }

    shown = next;
    if (shown == nullptr)
        return;

    shown->toFront(false);
    shown->setVisible(true);
    if (instant)
        shown->setAlpha(1.0f);
    else
        animator().animateComponent(shown, shown->getBounds(), 1.0f, transitionLength, false, 1.0, 1.0);
}

void AnimatedButton::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The animator serves the whole desktop, so this message may concern another component. While
    // the shown image is still fading, the one beneath it has to stay.
    if (shown == nullptr || animator().isAnimating(shown))
        return;
    for (auto* other : {getDownImage(), getOverImage(), getNormalImage(), getDisabledImage()})
        if (other != nullptr && other != shown)
            hide(other);
}

void AnimatedButton::enablementChanged()
{
    juce::Button::enablementChanged();
    buttonStateChanged();
}
} // namespace oc
