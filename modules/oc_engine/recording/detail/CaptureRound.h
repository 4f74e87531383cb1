#pragma once

#include <oc_engine/public/ILibrary.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/webservices/WebAPIResult.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <memory>

namespace oc::detail
{
/** What the recorder and the live streamer do around each connection on their capture thread. */
struct CaptureRound
{
    /** The pause before connecting again: 10 s in 500 ms steps. Returns false as soon as the thread is
        asked to stop (or any call waits for it). [[ capture_thread ]] */
    static bool waitBeforeReconnecting(kt::ThreadWithCallQueue& thread)
    {
        auto* self = kt::InterruptibleThread::getCurrentThread();
        for (int step = 0; step < 20; ++step)
        {
            // Waits on the thread's own interrupt, so a stop ends the pause at once, not after the step.
            if (self != nullptr ? self->wait(500) : (juce::Thread::sleep(500), false))
                return false;
            if (thread.interruptionPoint())
                return false;
        }
        return true;
    }

    /** The message that follows a successful connection. */
    static juce::String IcyInfo(const OCHttpShoutcast& c)
    {
        return "Icy info name \"" + c.IcyName() + "\", url \"" + c.IcyUrl() + "\", genre \"" + c.IcyGenre() +
               "\", br \"" + juce::String(c.IcyBr()) + "\", metaint \"" + juce::String(c.IcyMetaint()) + "\"";
    }

    static void logNoStreams(const Radio& radio, const WebAPIResult& result)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Unable to connect at all to %s, can't retrieve streams from %s: %s",
                                  radio.getName().toRawUTF8(),
                                  juce::URL(Options::HomePageUrl()).getDomain().toRawUTF8(),
                                  result.Message().toRawUTF8());
    }

    /** Logs how a connection ended; a connection that never brought audio counts as a failure to
        connect, which the library records as the station's activity 500. */
    template <class Connection>
    static void reportEnd(const Connection& connection, Radio::Ptr radio, ILibrary& library)
    {
        if (connection.HeadersReceived() && FeedFormat::IsAudio(connection.ContentType()))
        {
            CTracer::Instance().Write(CTracer::ERROR, "%s, %s disconnected", radio->getName().toRawUTF8(),
                                      OCHttp::UrlForLog(connection.Url()).toRawUTF8());
            return;
        }
        CTracer::Instance().Write(CTracer::ERROR, "Unable to connect at all to %s, %s", radio->getName().toRawUTF8(),
                                  OCHttp::UrlForLog(connection.Url()).toRawUTF8());
        library.trackActivity(UserActivityType::StreamConnectFailed, radio);
    }
};

/** The capture object of one radio on its own thread: the thread repeats connection rounds, with the
    pause between them, until the object is released. */
class CaptureThread : public IShoutcastStreamer, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    void start() override
    {
        if (thread != nullptr)
            thread->start(this);
    }
    Radio::Ptr getFeed() override { return radio; }
    void addListener(Listener* listener, kt::CallQueue& queue) override { listeners.add(listener, queue); }
    void removeListener(Listener* listener) override { listeners.remove(listener); }

protected:
    CaptureThread(kt::ThreadWithCallQueue* t, ILibrary::Ptr lib, Radio::Ptr r, TrackList::Ptr list)
        : thread(t), library(std::move(lib)), radio(std::move(r)), trackList(std::move(list))
    {
    }
    /** Every subclass calls it first in its destructor, before its own members go: interrupts a running
        transfer at its next callback and waits for the thread to end. */
    void stopThread()
    {
        if (thread != nullptr)
            thread->stop(true);
    }

    /** One round: streams, connection, transfer; false when the thread was asked to stop. */
    virtual bool connectOnce() = 0;

    std::unique_ptr<kt::ThreadWithCallQueue> thread;
    ILibrary::Ptr library;
    Radio::Ptr radio;
    TrackList::Ptr trackList;
    kt::Listeners<IShoutcastStreamer::Listener> listeners;

private:
    bool threadIdle() override
    {
        try
        {
            if (!connectOnce())
                return true; // stopping: the loop runs the stop request next
        }
        catch (const std::exception& e)
        {
            CTracer::Instance().Write(CTracer::ERROR, "Capturing %s failed: %s", radio->getName().toRawUTF8(),
                                      e.what());
        }
        CaptureRound::waitBeforeReconnecting(*thread);
        return true;
    }
};
} // namespace oc::detail
