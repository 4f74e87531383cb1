#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The close protocol of a panel that listens to the engine: before the panel is removed or deleted, it
    removes its listeners, tells its engine views that they close and flushes the GUI call queue, so no
    event queued for it runs afterwards.
    [[ message_thread ]]
*/
class IListeningComponent
{
public:
    virtual void aboutToClose() = 0;

protected:
    ~IListeningComponent() = default;
};

/** The base of the content panels that the main panel swaps and the stacks hold. */
class ListeningComponent : public juce::Component,
                           public juce::ReferenceCountedObject,
                           public IListeningComponent
{
public:
    ListeningComponent() = default;
};
} // namespace oc
