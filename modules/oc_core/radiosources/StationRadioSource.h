#pragma once

#include <oc_core/entities/RadioSourceQueueRepository.h>
#include <oc_core/tracksources/IRadioSource.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <oc_data/radio/Radio.h>

#include <atomic>

namespace oc
{
/** A station as a personal radio's source: it hands out the media recorded for the station, oldest first,
    from the station's queue (table RadioSourceQueue). The recorder that fills the queue tells the source
    through mediaQueued(), and the source passes that on to its listeners.

    nextMedia runs on the thread of the personal radio that holds the source, on a connection of the
    source's own opened on first use. */
class StationRadioSource : public IRadioSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<StationRadioSource>;

    explicit StationRadioSource(Radio::Ptr station);
    ~StationRadioSource() override;

    const Radio::Ptr& station() const { return radio; }

    juce::int64 radioSourceID() const override { return radio->getID(); }
    eType typeID() const override { return eRadio; }
    /** Takes the oldest queued media out of the queue; null when the queue is empty. */
    Media::Ptr nextMedia() override;
    /** A listener added again replaces its entry (and takes the new queue). */
    void addListener(IRadioSource::Listener* listener, kt::CallQueue& queue) override;
    void removeListener(IRadioSource::Listener* listener) override;
    void start() override { running = true; }
    void stop() override { running = false; }
    /** Whether the source was started and not stopped since. [[ any_thread ]] */
    bool isRunning() const { return running; }

    /** A media was queued for the station: the listeners hear of it. [[ any_thread ]] */
    void mediaQueued();

private:
    Radio::Ptr radio;
    std::atomic<bool> running{false};
    kt::Listeners<IRadioSource::Listener> listeners;
    Database::Ptr database;
    RadioSourceQueueRepository queue;
};
} // namespace oc
