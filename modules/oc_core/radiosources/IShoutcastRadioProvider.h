#pragma once

#include <kt_concurrent/threads/CallQueue.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Imports the outside station directory into the local table ShoutcastRadio on a thread of its own. */
class IShoutcastRadioProvider : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IShoutcastRadioProvider>;

    class Listener
    {
    public:
        /** What the import does now; the two numbers are always 0. */
        virtual void OnShoutcastRadioImportProgress(int done, int total, const juce::String& text) = 0;

    protected:
        ~Listener() = default;
    };

    /** A new importer, not started. */
    static Ptr New();

    virtual void AddListener(Listener* listener, kt::CallQueue* queue) = 0;
    virtual void RemoveListener(Listener* listener) = 0;
    /** Starts the worker; the first import begins at once. */
    virtual void Start() = 0;
    virtual void Refresh() = 0;
    /** Ends the worker after the import in progress and waits for it. */
    virtual void Stop() = 0;
    virtual void Close() = 0;
};
} // namespace oc
