#pragma once

#include <oc_core/tracksources/IRadioSource.h>
#include <oc_core/tracksources/ITrackSource.h>

#include <vector>

namespace oc
{
/** The personal-radio side of a track source: its radio sources and its recording state. */
class IPersonalRadio
{
public:
    /** The recording state. */
    enum State : int
    {
        eNoNetwork = 0,     ///< no network usable for recording
        eNoStorage = 1,     ///< free storage below the minimum
        eRecordingOff = 2,  ///< recording mode off
        eSourcesPaused = 3, ///< sources paused
        eRecording = 4,     ///< sources recording
        eNotEvaluated = 5   ///< before the first evaluation; never computed
    };

    /** Every event is queued on the listener's call queue. */
    class Listener
    {
    public:
        virtual void onPersonalRadioSourcesChanged(ITrackSource::Ptr radio,
                                                   std::vector<IRadioSource::Ptr> sources)
        {
        }
        virtual void onPersonalRadioStateChanged(ITrackSource::Ptr radio, State state) {}

    protected:
        ~Listener() = default;
    };

    virtual void addPersonalRadioListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removePersonalRadioListener(Listener* listener) = 0;

protected:
    ~IPersonalRadio() = default;
};
} // namespace oc
