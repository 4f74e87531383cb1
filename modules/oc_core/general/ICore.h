#pragma once

#include <oc_core/tracksources/ITrackSource.h>
#include <oc_core/tracksources/PersonalRadio.h>

namespace kt
{
class CallQueue;
}

namespace oc
{
/** The mobile layer's service hub as its followers see it: which track source and which personal radio
    are current. Every event is queued on the call queue the listener registered with. */
class ICore
{
public:
    class Listener
    {
    public:
        /** The current track source is now this one (null: none). */
        virtual void onCurrentTrackSourceChanged(ITrackSource::Ptr source) = 0;
        /** The current personal radio is now this one (null while a personal playlist or nothing plays). */
        virtual void onCurrentPersonalRadioChanged(PersonalRadio::Ptr radio) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~ICore() = default;

    /** Registers the listener on the queue; the hub then sends it alone the current track source and the
        current personal radio, in this order. */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    /** Events already queued are still delivered. */
    virtual void removeListener(Listener* listener) = 0;
};
} // namespace oc
