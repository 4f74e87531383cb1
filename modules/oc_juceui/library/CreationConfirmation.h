#pragma once

#include <oc_engine/public/ILibrary.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** Waits for the library's answer to one create request and then tells the user: the confirmation when
    the new item is announced, the failure when the request failed. It outlives the popup that asked (that
    popup is gone by then) and deletes itself after its answer. [[ message_thread ]] */
class CreationConfirmation : private ILibrary::Listener
{
public:
    struct Texts
    {
        juce::String title, message;
    };

    /** Starts listening; the caller then sends the request. kind is the new item's payload kind, name its
        name; failedOperation the library's name of the request. */
    static void watch(ILibrary::Ptr library, kt::GuiCallQueue& queue, int kind, const juce::String& name,
                      const juce::String& failedOperation, Texts confirmation);

private:
    CreationConfirmation(ILibrary::Ptr library, kt::GuiCallQueue& queue, int kind, juce::String name,
                         juce::String failedOperation, Texts confirmation);
    ~CreationConfirmation() override = default;

    void onLibraryDataAdded(IOVNode::Ptr parent, IOVNodeData::Ptr data) override;
    void onLibraryRequestFailed(juce::String operation, juce::String message) override;
    void finish(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    ILibrary::Ptr library;
    kt::GuiCallQueue& queue;
    const int kind;
    const juce::String name, failedOperation;
    const Texts confirmation;
    bool done = false;
};
} // namespace oc
