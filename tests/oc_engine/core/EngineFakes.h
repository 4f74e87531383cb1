#pragma once

#include "oc_engine/recording/RecordingLibrary.h"

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/IAudioSource.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackList.h>

#include <oc_basics/native/ReachabilityMonitor.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace orvane_test
{
/** A mixer that notes what it is told and lets the test speak for it to its one listener. */
class ScriptedMixer : public oc::IAudioMixer
{
public:
    struct Call
    {
        juce::String operation; // "source", "play", "stopDevice"
        oc::IAudioSource::Ptr source;
        bool play = false;
        float fadeIn = 0, fadeOut = 0;
    };
    void SetPlay(bool play) override { note({"play", nullptr, play}); }
    void SetVolume(float, bool) override {}
    void setVolumeFadeFactor(float) override {}
    void SetCurrentSource(oc::IAudioSource::Ptr source, float fadeIn, float fadeOut) override
    {
        note({"source", source, false, fadeIn, fadeOut});
    }
    void StopDevice() override { note({"stopDevice"}); }
    juce::AudioDeviceManager* getDeviceManager() override { return nullptr; }
    juce::String dumpDeviceInfo() override { return {}; }
    void AddListener(oc::IAudioMixerListener* l, kt::CallQueue* q) override
    {
        listener = l;
        listenerQueue = q;
    }
    void RemoveListener(oc::IAudioMixerListener* l) override
    {
        if (listener == l)
            listener = nullptr;
    }

    std::vector<Call> take()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(calls, {});
    }
    /** Delivers an event on the listener's own queue, as the mixer does. */
    template <class Fn>
    void deliver(Fn&& fn)
    {
        listenerQueue->queuef(
            [this, fn]
            {
                if (listener != nullptr)
                    fn(*listener);
            });
    }
    oc::IAudioMixerListener* listener = nullptr;
    kt::CallQueue* listenerQueue = nullptr;

private:
    void note(Call call)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(std::move(call));
    }
    std::mutex mutex;
    std::vector<Call> calls;
};

/** A library that notes what transport and the stream manager ask of it, and lets the test speak for it
    to its listener. */
class ScriptedLibrary : public RecordingLibrary
{
public:
    struct Request
    {
        juce::String operation; // "setActive", "delete", "remove", "playStatus", "currentlyPlaying"
        oc::OVTrackSource::Ptr source;
        oc::IAudioSource::Ptr audioSource;
        bool play = false;
        std::vector<oc::ITrackRef::Ptr> refs;
        int status = 0;
    };
    void addListener(Listener* l, kt::CallQueue& q) override
    {
        listener = l;
        listenerQueue = &q;
    }
    void removeListener(Listener* l) override
    {
        if (listener == l)
            listener = nullptr;
    }
    void setActive(oc::OVTrackSource::Ptr source, bool play, oc::IAudioSource::Ptr audioSource, bool,
                   bool) override
    {
        note({"setActive", source, audioSource, play});
    }
    void setActive(oc::IOVNode::Ptr, bool play, bool, bool) override
    {
        note({"setActive", nullptr, nullptr, play});
    }
    void deleteTrackRefsFromPlaylist(std::vector<oc::ITrackRef::Ptr> refs) override
    {
        note({"delete", nullptr, nullptr, false, refs});
    }
    void removeTrackRefsFromPlaylist(std::vector<oc::ITrackRef::Ptr> refs) override
    {
        note({"remove", nullptr, nullptr, false, refs});
    }
    void updateTrackMediaPlayStatus(oc::ITrackMedia::Ptr, int status) override
    {
        note({"playStatus", nullptr, nullptr, false, {}, status});
    }
    std::vector<Request> take()
    {
        const std::lock_guard<std::mutex> lock(requestMutex);
        return std::exchange(requests, {});
    }
    /** Delivers an event on the listener's own queue, as the library does. */
    template <class Fn>
    void deliver(Fn&& fn)
    {
        listenerQueue->queuef(
            [this, fn]
            {
                if (listener != nullptr)
                    fn(*listener);
            });
    }
    Listener* listener = nullptr;
    kt::CallQueue* listenerQueue = nullptr;

private:
    void note(Request r)
    {
        const std::lock_guard<std::mutex> lock(requestMutex);
        requests.push_back(std::move(r));
    }
    std::mutex requestMutex;
    std::vector<Request> requests;
};

/** A reachability monitor the test switches by hand. */
class SwitchedMonitor : public oc::IReachabilityMonitor
{
public:
    struct Network
    {
        std::atomic<Status> status{eReachableViaWiFi};
        std::function<void()> onChange;
        /** Switches the network and tells the provider, as the system would. [[ message_thread ]] */
        void set(Status s)
        {
            status = s;
            if (onChange)
                onChange();
        }
    };
    explicit SwitchedMonitor(std::shared_ptr<Network> n) : network(std::move(n)) {}
    void Start(std::function<void()> onChange) override { network->onChange = std::move(onChange); }
    void Stop() override { network->onChange = nullptr; }
    Status CurrentStatus() override { return network->status.load(); }
    std::shared_ptr<Network> network;
};

/** A radio's now-playing list of n entries, each with a medium whose file does not exist. */
struct ScriptedList
{
    explicit ScriptedList(int n, oc::OVTrackSource::Ptr owner = oc::Radio::New().get())
        : source(owner), list(new oc::TrackList(owner))
    {
        for (int i = 0; i < n; ++i)
        {
            oc::Track::Ptr track = new oc::Track();
            auto medium = oc::TrackMedia::New(oc::Radio::Ptr(dynamic_cast<oc::Radio*>(owner.get())),
                                              "medias/missing" + juce::String(i) + ".mp3", "audio/mpeg");
            refs.push_back(list->addTrack(track, medium));
        }
    }
    oc::ITrackRef::Ptr ref(int i) const { return oc::ITrackRef::Ptr(refs[(size_t) i].get()); }
    oc::OVTrackSource::Ptr source;
    oc::TrackList::Ptr list;
    std::vector<oc::TrackRef::Ptr> refs;
};
} // namespace orvane_test
