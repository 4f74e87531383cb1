/*
 * Wraps JUCE's table rows in components that lay a normal, over or down picture on top. The table
 * hands a row to update, which has the base class make or refresh the inner row and listens to its
 * mouse events. Those events set two flags, and stateChanged turns the flags into a picture and a
 * fade or a switch. A header listener passes column changes on to the inner rows.
 */
#include <oc_juceui/controls/AnimatedTableListBox.h>

namespace oc
{
namespace
{
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

AnimatedTableListBoxRow::~AnimatedTableListBoxRow()
{
    for (auto* c : {normal.get(), over.get(), down.get()})
        if (c != nullptr)
            animator().cancelAnimation(c, false);
}

void AnimatedTableListBoxRow::replace(std::unique_ptr<juce::Component>& slot, juce::Component* next)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the component, so an
    // unchanged one is left alone.
    if (slot.get() == next)
        return;
    if (slot != nullptr)
        animator().cancelAnimation(slot.get(), false);
    slot.reset(next);
    if (next != nullptr)
    {
        next->setAlpha(0.0f);
        next->setInterceptsMouseClicks(false, false);
        addChildComponent(next);
    }
}

void AnimatedTableListBoxRow::setImages(juce::Component* n, juce::Component* o, juce::Component* d)
{
    replace(normal, n);
    replace(over, o);
    replace(down, d);
    // The old pointer may now refer to a deleted component. resized comes before stateChanged
    // because a fade records the bounds at its start.
    shown = nullptr;
    resized();
    stateChanged();
    repaint();
}

void AnimatedTableListBoxRow::update(int newRow, bool isSelected)
{
    row = newRow;
    selected = isSelected;
}

void AnimatedTableListBoxRow::update(juce::TableListBox& table, int newRow, bool isSelected)
{
    update(newRow, isSelected);
    // Ownership goes to the base method, which hands back the same row or a new one. The qualified
    // call avoids virtual dispatch, which would lead back here without end.
    auto* previous = tableRow.release();
    tableRow.reset(table.juce::TableListBox::refreshComponentForRow(newRow, isSelected, previous));
    if (tableRow.get() == previous)
        return;
    // Under the state components; its clicks select as in any table and are then heard here too.
    addAndMakeVisible(tableRow.get(), 0);
    tableRow->addMouseListener(this, true);
    tableRow->setBounds(getLocalBounds());
}

void AnimatedTableListBoxRow::resized()
{
    if (tableRow != nullptr)
        tableRow->setBounds(getLocalBounds());
    // A fade started before this size was known would end on the old bounds: finish it first.
    for (auto* c : {normal.get(), over.get(), down.get()})
        if (c != nullptr)
        {
            animator().cancelAnimation(c, true);
            c->setBounds(getLocalBounds());
        }
}

juce::Component* AnimatedTableListBoxRow::chooseImage() const
{
    // Missing pictures fall back: without a down component a press shows over, and without that,
    // normal.
    if (isDown)
        return down != nullptr ? down.get() : over != nullptr ? over.get() : normal.get();
    if (isOver)
        return over != nullptr ? over.get() : normal.get();
    return normal.get();
}

void AnimatedTableListBoxRow::stateChanged()
{
    auto* next = chooseImage();
    if (next == shown)
        return;
    // Must be worked out before shown changes. Normal to over fades, over to down switches at
    // once, and a first picture fades in unless it is the down one.
    const auto fade = (shown == nullptr || shown != down.get()) && next != down.get();

    if (shown != nullptr)
    {
        animator().cancelAnimation(shown, false);
        if (fade)
        {
            // fadeOut animates a snapshot and hides the component itself, so the component must be
            // visible and opaque beforehand.
            shown->setAlpha(1.0f);
            shown->setVisible(true);
            animator().fadeOut(shown, transitionLength);
        }
        else
        {
            shown->setAlpha(0.0f);
            shown->setVisible(false);
        }
    }

    shown = next;
    if (shown == nullptr)
        return;
    animator().cancelAnimation(shown, false);
    shown->toFront(false);
    if (fade)
    {
        shown->setAlpha(0.0f);
        shown->setVisible(true);
        animator().animateComponent(shown, shown->getBounds(), 1.0f, transitionLength, false, 1.0, 1.0);
    }
    else
    {
        shown->setAlpha(1.0f);
        shown->setVisible(true);
    }
}

void AnimatedTableListBoxRow::mouseEnter(const juce::MouseEvent&)
{
    isOver = true;
    stateChanged();
}

void AnimatedTableListBoxRow::mouseExit(const juce::MouseEvent&)
{
    isOver = false;
    stateChanged();
}

void AnimatedTableListBoxRow::mouseDown(const juce::MouseEvent&)
{
    isDown = true;
    stateChanged();
}

void AnimatedTableListBoxRow::mouseUp(const juce::MouseEvent&)
{
    isDown = false;
    stateChanged();
}

AnimatedTableListBox::AnimatedTableListBox(const juce::String& name, juce::TableListBoxModel* model)
    : juce::TableListBox(name, model)
{
    getHeader().addListener(&columnWatcher);
}

AnimatedTableListBox::~AnimatedTableListBox()
{
    // The watcher is a member and is destroyed before the base class and its header, so it is
    // unhooked here.
    getHeader().removeListener(&columnWatcher);
}

juce::Component* AnimatedTableListBox::refreshComponentForRow(int row, bool isSelected,
                                                              juce::Component* existing)
{
    // The cast gives null for a null or foreign component. A foreign one is deleted, as the table
    // passes ownership in and takes it back with the result.
    auto* animated = dynamic_cast<AnimatedTableListBoxRow*>(existing);
    if (animated == nullptr)
    {
        delete existing;
        animated = new AnimatedTableListBoxRow();
        animated->setTransitionLength(150);
    }
    animated->update(*this, row, isSelected);
    return animated;
}

void AnimatedTableListBox::layOutCells()
{
    const auto first = getRowContainingPosition(0, 0);
    // With first row 10 and 8 rows on screen, i runs from 19 down to 10. resized() is called
    // directly because new column widths need not change the row's bounds.
    for (int i = first + getNumRowsOnScreen() + 2; --i >= first;)
        if (auto* animated = dynamic_cast<AnimatedTableListBoxRow*>(getComponentForRowNumber(i)))
            if (auto* tableRow = animated->getTableRow())
                tableRow->resized();
}
} // namespace oc
