#pragma once

#include "../entities/MobileDatabase.h"
#include "common/Eventually.h"

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/IAudioSource.h>
#include <oc_core/entities/RadioSourceQueueRepository.h>
#include <oc_core/tracksources/IRadioSource.h>
#include <oc_core/tracksources/MediaTrackRef.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <oc_basics/native/ReachabilityMonitor.h>
#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>
#include <oc_data/radio/RadioRepository.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>

namespace orvane_test
{
/** A stream the fake mixer reports as playing: it names the entry it plays and nothing else. */
class EntryStream : public oc::IAudioStream2
{
public:
    EntryStream(juce::int64 entryID, oc::Media::Ptr media) : ref(new oc::MediaTrackRef(entryID, media)) {}
    void setPlayPos(juce::int64) override {}
    oc::ITrackRef::Ptr getITrackRef() override { return ref; }
    void addListener(Listener*, kt::CallQueue*) override {}
    void removeListener(Listener*) override {}

private:
    oc::ITrackRef::Ptr ref;
};

/** A mixer without a device: it records what it is told and answers a new listener with its current
    stream and play state, as the real one does. */
class FakeMixer : public oc::IAudioMixer
{
public:
    void SetPlay(bool play) override
    {
        playing = play;
        ++setPlayCalls;
        listeners.queue(&oc::IAudioMixerListener::OnPlayChanged, play);
    }
    void SetVolume(float, bool) override {}
    void setVolumeFadeFactor(float) override {}
    void SetCurrentSource(oc::IAudioSource::Ptr source, float fadeIn, float) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sources.push_back(source);
        lastFadeIn = fadeIn;
    }
    void StopDevice() override { ++stopDeviceCalls; }
    juce::AudioDeviceManager* getDeviceManager() override { return nullptr; }
    juce::String dumpDeviceInfo() override { return {}; }
    void AddListener(oc::IAudioMixerListener* listener, kt::CallQueue* queue) override
    {
        listeners.add(listener, *queue);
        ++listenerCount;
        std::lock_guard<std::mutex> lock(mutex);
        listeners.queue1(listener, &oc::IAudioMixerListener::OnCurrentStreamChanged, current);
        listeners.queue1(listener, &oc::IAudioMixerListener::OnPlayChanged, playing.load());
    }
    void RemoveListener(oc::IAudioMixerListener* listener) override
    {
        listeners.remove(listener);
        --listenerCount;
    }

    /** What the mixer reports as playing from now on (and to listeners that register later). */
    void reportStream(oc::IAudioStream2::Ptr stream)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = stream;
        }
        listeners.queue(&oc::IAudioMixerListener::OnCurrentStreamChanged, stream);
    }
    size_t sourceCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sources.size();
    }
    oc::IAudioSource::Ptr lastSource()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sources.empty() ? nullptr : sources.back();
    }

    std::atomic<bool> playing{false};
    std::atomic<int> setPlayCalls{0};
    std::atomic<int> stopDeviceCalls{0};
    std::atomic<int> listenerCount{0};
    std::atomic<float> lastFadeIn{-1.0f};

private:
    std::mutex mutex;
    oc::IAudioStream2::Ptr current;
    std::vector<oc::IAudioSource::Ptr> sources;
    kt::Listeners<oc::IAudioMixerListener> listeners;
};

/** The foreground state, set by the test. */
class FakeEnvironment : public oc::IEnvironmentTracker
{
public:
    void addListener(Listener* listener, kt::CallQueue* queue) override
    {
        listeners.add(listener, *queue);
        ++listenerCount;
        listeners.queue1(listener, &Listener::onForegroundStatusChanged, foreground.load());
    }
    void removeListener(Listener* listener) override
    {
        listeners.remove(listener);
        --listenerCount;
    }
    void setForeground(bool value)
    {
        foreground = value;
        listeners.queue(&Listener::onForegroundStatusChanged, value);
    }

    std::atomic<bool> foreground{true};
    std::atomic<int> listenerCount{0};

private:
    kt::Listeners<Listener> listeners;
};

/** A reachability watcher whose state the test sets; the provider is the real one. */
class FakeMonitor : public oc::IReachabilityMonitor
{
public:
    explicit FakeMonitor(Status initial) : status(initial) {}
    void Start(std::function<void()> handler) override { onChange = std::move(handler); }
    void Stop() override { onChange = nullptr; }
    Status CurrentStatus() override { return status; }

    void change(Status value)
    {
        status = value;
        if (onChange)
            onChange();
    }

private:
    std::atomic<Status> status;
    std::function<void()> onChange;
};

/** A radio source handing out the media the test gives it, oldest first. */
class FakeRadioSource : public oc::IRadioSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FakeRadioSource>;

    explicit FakeRadioSource(juce::int64 id) : id(id) {}

    juce::int64 radioSourceID() const override { return id; }
    eType typeID() const override { return eRadio; }
    oc::Media::Ptr nextMedia() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++asked;
        if (media.empty())
            return nullptr;
        auto next = media.front();
        media.pop_front();
        return next;
    }
    void addListener(Listener* listener, kt::CallQueue& queue) override
    {
        listeners.remove(listener);
        listeners.add(listener, queue);
        ++listenerAdds;
        std::lock_guard<std::mutex> lock(mutex);
        registered.insert(listener);
    }
    void removeListener(Listener* listener) override
    {
        listeners.remove(listener);
        std::lock_guard<std::mutex> lock(mutex);
        registered.erase(listener);
    }
    /** How many listeners are registered now. */
    size_t listenerCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return registered.size();
    }
    void start() override { running = true; }
    void stop() override { running = false; }

    /** Queues the media and tells the listeners, as a recorder would. */
    void give(oc::Media::Ptr m)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            media.push_back(m);
        }
        wake();
    }
    void wake() { listeners.queue(&Listener::OnRadioSourceNewMedia, oc::IRadioSource::Ptr(this)); }

    const juce::int64 id;
    std::atomic<bool> running{false};
    std::atomic<int> asked{0};
    std::atomic<int> listenerAdds{0};

private:
    std::mutex mutex;
    std::deque<oc::Media::Ptr> media;
    kt::Listeners<Listener> listeners;
    std::set<Listener*> registered;
};

/** Stores a station row with a distinct server id and returns it. */
inline oc::Radio::Ptr storedStation(oc::RadioRepository& radios, const juce::String& name,
                                    juce::int64 serverID)
{
    auto radio = oc::Radio::New();
    radio->setName(name);
    radio->setServerID(serverID);
    radios.Insert(radio);
    return radio;
}

/** Number of rows a count query gives. */
inline int countOf(oc::Database& db, const juce::String& sql)
{
    return db.ExecGetCount(sql);
}
} // namespace orvane_test
