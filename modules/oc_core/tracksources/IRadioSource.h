#pragma once

#include <oc_core/entities/Media.h>

#include <kt_concurrent/threads/CallQueue.h>

namespace oc
{
/** A source of recorded media for a personal radio: a station that records songs and hands them out
    one by one. Two sources are the same when their id and kind are equal. */
class IRadioSource : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IRadioSource>;

    /** The kind of a source, stored beside its id. */
    enum eType : int
    {
        eRadio = 0 ///< a row of table Radio
    };

    /** The state of a source; a source that reports eStopped is no longer listened to. */
    enum eState : int
    {
        eStopped = 0,
        eStarted = 1
    };

    class Listener
    {
    public:
        virtual void OnRadioSourceNewMedia(Ptr source) = 0;
        virtual void OnRadioSourceMediaFinished(Media::Ptr media) = 0;
        virtual void OnRadioSourceStateChanged(Ptr source, eState oldState, eState newState) = 0;

    protected:
        ~Listener() = default;
    };

    virtual juce::int64 radioSourceID() const = 0;
    virtual eType typeID() const = 0;
    /** The next media not handed out yet, or null. */
    virtual Media::Ptr nextMedia() = 0;
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removeListener(Listener* listener) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;

    bool isSameSource(const IRadioSource& other) const
    {
        return radioSourceID() == other.radioSourceID() && typeID() == other.typeID();
    }
};
} // namespace oc
