#include <oc_juceui/controls/stackcomponent/SlidingStackComponent.h>

namespace oc
{
SlidingStackComponent::~SlidingStackComponent()
{
    // Slides still running show snapshots; end them so none outlives the stack.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    for (int i = 0; i < getStackSize(); ++i)
        if (auto* page = getContentComponentAtIndex(i))
            animator.cancelAnimation(page, false);
}

void SlidingStackComponent::setSlideDuration(int milliseconds, double start, double end)
{
    slideDuration = milliseconds;
    startSpeed = start;
    endSpeed = end;
}

juce::Rectangle<int> SlidingStackComponent::getBoundsForContent(int index) const
{
    return {getWidth() * (index - getStackFocusIndex()), 0, getWidth(), getHeight()};
}

void SlidingStackComponent::refreshLayout()
{
    for (int i = 0; i < getStackSize(); ++i)
        if (auto* page = getContentComponentAtIndex(i))
        {
            if (i == getStackFocusIndex())
            {
                page->setBounds(getLocalBounds());
                // A slide or fade away ends at alpha 0: a page shown again must not stay see-through.
                page->setAlpha(1.0f);
            }
            page->setVisible(i == getStackFocusIndex());
        }
}

void SlidingStackComponent::handleContentComponentAdded(juce::Component* content, int index, bool)
{
    addAndMakeVisible(content);
    content->setAlpha(1.0f); // a kept page pushed again may still carry the alpha its last slide ended at
    content->setBounds(getBoundsForContent(index));
}

void SlidingStackComponent::handleContentComponentRemoved(juce::Component* content, int, bool animate)
{
    if (content == nullptr)
        return;
    // Every animation of a page runs on the animator's snapshot of it, so the page itself goes now; a page
    // still sliding away keeps its slide.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    if (animate && content->isVisible() && !animator.isAnimating(content) && !content->getBounds().isEmpty())
        animator.animateComponent(content, content->getBounds(), 0.0f, 200, true, 1.0, 1.0);
    removeAndDeleteIfFlagged(content);
}

void SlidingStackComponent::handleStackFocusChange(juce::Component*, int newIndex, int oldIndex, bool animate)
{
    if (!animate)
    {
        refreshLayout();
        return;
    }

    auto& animator = juce::Desktop::getInstance().getAnimator();
    const auto w = getWidth(), h = getHeight();
    if (auto* oldPage = getContentComponentAtIndex(oldIndex))
    {
        animator.cancelAnimation(oldPage, false);
        oldPage->setVisible(true);
        oldPage->setBounds(0, 0, w, h);
        animator.animateComponent(oldPage, {oldIndex < newIndex ? -w : w, 0, w, h}, 0.0f, slideDuration, true,
                                  startSpeed, endSpeed);
    }
    if (auto* newPage = getContentComponentAtIndex(newIndex))
    {
        animator.cancelAnimation(newPage, false);
        newPage->setVisible(true);
        newPage->setBounds(newIndex >= oldIndex ? w : -w, 0, w, h);
        animator.animateComponent(newPage, {0, 0, w, h}, 1.0f, slideDuration, true, startSpeed, endSpeed);
    }
}
} // namespace oc
