#pragma once

#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>

#include <kt_concurrent/threads/CallQueue.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** The capture of one radio station: the recorder, the live streamer or the simulator. Every event goes to
    each listener's own call queue. */
class IShoutcastStreamer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IShoutcastStreamer>;

    /** Every body is empty, so a listener overrides only what it needs. */
    class Listener
    {
    public:
        virtual void onShoutcastStreamerStarted(juce::String url) {}
        virtual void onShoutcastStreamerConnected(juce::String url, juce::String icyName, juce::String icyUrl,
                                                  juce::String icyGenre, int bitrate, int metaint)
        {
        }
        virtual void onShoutcastStreamerNewMedia(juce::String url, TrackMedia::Ptr media) {}
        virtual void onShoutcastStreamerMediaFinished(juce::String url, TrackMedia::Ptr media) {}
        virtual void onShoutcastStreamerFinished(juce::String url) {}
        virtual void onShoutcastStreamerMessage(juce::String url, juce::String text) {}

    protected:
        ~Listener() = default;
    };

    ~IShoutcastStreamer() override = default;

    /** [[ any_thread ]] Starts capturing. */
    virtual void start() = 0;
    /** [[ any_thread ]] The station captured. */
    virtual Radio::Ptr getFeed() = 0;
    /** [[ any_thread ]] */
    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    /** [[ any_thread ]] */
    virtual void removeListener(Listener* listener) = 0;
};
} // namespace oc
