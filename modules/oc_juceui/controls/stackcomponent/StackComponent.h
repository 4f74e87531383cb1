#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
namespace StackComponentHelpers
{
/** The page property that makes the stack delete the page when it is popped. */
extern const juce::Identifier deletionFlagId;
} // namespace StackComponentHelpers

/** A navigation stack of pages that shows the focused one over its whole area. Pages pushed with the
    delete-on-pop flag are deleted by the stack when popped; the others stay alive. The stack never runs the
    close protocol of its pages by itself: owners call `aboutToClearStack` or `aboutToCloseComponent` first.
    [[ message_thread ]]
*/
class StackComponent : public juce::Component
{
public:
    enum AutoFocusOrder
    {
        focusBeforeRemoval = 0,
        focusAfterRemoval = 1
    };

    class Listener
    {
    public:
        virtual void stackComponentContentChanged(StackComponent*) = 0;
        virtual void stackComponentFocusChanged(StackComponent*) = 0;

    protected:
        ~Listener() = default;
    };

    /** A header that follows one stack: it learns of both kinds of change and shows the state at once. */
    class Controller : public juce::Component, public Listener
    {
    public:
        Controller() = default;
        ~Controller() override;

        void stackComponentContentChanged(StackComponent*) override = 0;
        void stackComponentFocusChanged(StackComponent*) override = 0;

        void setTargetStack(StackComponent*);
        StackComponent* getTargetStack() const { return targetStack.getComponent(); }
        void refreshFocus();

    private:
        juce::Component::SafePointer<StackComponent> targetStack;
    };

    StackComponent() = default;
    ~StackComponent() override;

    void push(juce::Component* content, bool deleteOnPop, bool setFocus, bool animate);
    void pushAfterExisting(juce::Component* existing, juce::Component* content, bool deleteOnPop,
                           bool animate, bool setFocus);
    void pop(int count, bool changeFocus, bool animate);
    void popComponentsAbove(juce::Component* content, bool changeFocus, bool animate);
    void popComponentsAboveIndex(int index, bool changeFocus, bool animate);
    void clearStack(bool animate);

    /** Runs the close protocol of every page, bottom to top. */
    void aboutToClearStack();
    /** Runs the close protocol of a page that listens to the engine; nothing for other components. */
    void aboutToCloseComponent(juce::Component* content);

    int getStackSize() const { return contentStack.size(); }
    juce::Component* getContentComponentAtIndex(int index) const;
    int indexOfContentComponent(juce::Component* content) const;
    int getStackFocusIndex() const { return focusIndex; }
    juce::Component* getStackFocusContent() const { return getContentComponentAtIndex(focusIndex); }

    void setStackFocusIndex(int index, bool animate);
    void setStackFocusRelative(int delta, bool animate);
    void setStackFocusContent(juce::Component* content, bool animate);
    void setStackFocusToTop(bool animate);

    static bool shouldContentComponentBeDeleted(juce::Component* content);

    void addListener(Listener*);
    void removeListener(Listener*);
    /** Tells the listeners that the focused page changed what they show of it (its title, say), although
        the focus itself stayed. */
    void notifyFocusChanged() { stackFocusChanged(); }
    void setPopAutoFocusOrder(AutoFocusOrder order) { popAutoFocusOrder = order; }

    /** The nearest stack among the content's parents, or null. */
    static StackComponent* findForContent(juce::Component* content);

    void resized() override;

    virtual void refreshLayout();
    virtual void handleContentComponentAdded(juce::Component* content, int index, bool animate);
    virtual void handleContentComponentRemoved(juce::Component* content, int index, bool animate);
    virtual void handleStackFocusChange(juce::Component* newFocusContent, int newIndex, int oldIndex,
                                        bool animate);

protected:
    void stackChanged();
    void stackFocusChanged();
    /** Removes the page from the children and deletes it when it carries the deletion flag. */
    void removeAndDeleteIfFlagged(juce::Component* content);

private:
    juce::Array<juce::WeakReference<juce::Component>> contentStack;
    int focusIndex = 0;
    AutoFocusOrder popAutoFocusOrder = focusBeforeRemoval;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StackComponent)
};
} // namespace oc
