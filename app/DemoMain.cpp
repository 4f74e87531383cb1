// Console demo of the concurrency library: a station worker announces title changes and progress through a
// listener list; a recorder worker listens on its own queue and announces each finished recording through
// its own list; the console listens to both on the GUI call queue, drained on the JUCE message thread.
#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/threads/GuiCallQueue.h>
#include <kt_concurrent/threads/ThreadWithCallQueue.h>

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{

juce::String currentThreadName()
{
    if (auto* t = juce::Thread::getCurrentThread())
        return t->getThreadName();
    return juce::MessageManager::getInstance()->isThisTheMessageThread() ? "message thread" : "main";
}

class Station : private kt::ThreadWithCallQueue::EntryPoints
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void onTitleChanged(int number, juce::String title) {}
        virtual void onProgress(int percent) {}
        virtual void onFinished(int titles) {}
    };

    Station() { thread.start(this); }
    ~Station() { thread.stop(true); }

    void addListener(Listener* l, kt::CallQueue& q) { listeners.add(l, q); }
    void removeListener(Listener* l) { listeners.remove(l); }

    /** [[ any_thread ]] */
    void play(juce::StringArray titles) { thread.queue(&Station::doPlay, this, titles); }

private:
    void doPlay(const juce::StringArray& titles)
    {
        for (int i = 0; i < titles.size(); ++i)
        {
            listeners.queue(&Listener::onTitleChanged, i + 1, titles[i]);
            // Progress comes in bursts; listeners see only the latest value of each burst.
            for (int step = 1; step <= 10; ++step)
            {
                listeners.update(&Listener::onProgress, (i * 10 + step) * 100 / (titles.size() * 10));
                juce::Thread::sleep(5);
            }
            if (thread.interruptionPoint())
                break; // a call is waiting (the stop request): end early
        }
        listeners.queue(&Listener::onFinished, titles.size());
    }

    kt::ThreadWithCallQueue thread{"Station Worker"};
    kt::Listeners<Listener> listeners;
};

class Recorder : public Station::Listener, private kt::ThreadWithCallQueue::EntryPoints
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void onRecorded(juce::String title, juce::String recordedOn) {}
    };

    explicit Recorder(Station& s) : station(s)
    {
        thread.start(this);
        station.addListener(this, thread);
    }

    ~Recorder() override
    {
        station.removeListener(this);
        thread.stop(true);
    }

    void addListener(Listener* l, kt::CallQueue& q) { listeners.add(l, q); }
    void removeListener(Listener* l) { listeners.remove(l); }

private:
    void onTitleChanged(int, juce::String title) override
    {
        juce::Thread::sleep(20); // writing the recording
        listeners.queue(&Listener::onRecorded, title, currentThreadName());
    }

    Station& station;
    kt::ThreadWithCallQueue thread{"Recorder Worker"};
    kt::Listeners<Listener> listeners;
};

class Console : public Station::Listener, public Recorder::Listener
{
public:
    Console(Station& s, Recorder& r, kt::GuiCallQueue& q) : station(s), recorder(r), gui(q)
    {
        station.addListener(this, gui);
        recorder.addListener(this, gui);
    }

    void aboutToClose()
    {
        station.removeListener(this);
        recorder.removeListener(this);
        gui.flush();
    }

    bool isDone() const { return finished && recorded == expected; }
    int expected = 0;

private:
    void onTitleChanged(int number, juce::String title) override
    {
        std::printf("[%s] now playing #%d: %s\n", currentThreadName().toRawUTF8(), number, title.toRawUTF8());
    }
    void onProgress(int percent) override
    {
        std::printf("[%s] progress %d%%\n", currentThreadName().toRawUTF8(), percent);
    }
    void onFinished(int titles) override
    {
        std::printf("[%s] station finished after %d titles\n", currentThreadName().toRawUTF8(), titles);
        finished = true;
    }
    void onRecorded(juce::String title, juce::String recordedOn) override
    {
        ++recorded;
        std::printf("[%s] recorded \"%s\" (on %s)\n", currentThreadName().toRawUTF8(), title.toRawUTF8(),
                    recordedOn.toRawUTF8());
    }

    Station& station;
    Recorder& recorder;
    kt::GuiCallQueue& gui;
    bool finished = false;
    int recorded = 0;
};

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::printf("Orvane demo: worker threads exchanging events through listener lists.\n");

    const juce::StringArray titles{"Morning Rain", "Blue Hour", "Static Lines", "Northern Radio"};
    int result = 0;
    {
        kt::GuiCallQueue gui;
        Station station;
        Recorder recorder(station);
        Console console(station, recorder, gui);
        console.expected = titles.size();

        station.play(titles);

        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (!console.isDone() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

        if (!console.isDone())
        {
            std::printf("the demo did not finish in time\n");
            result = 1;
        }
        console.aboutToClose();
    }
    std::printf("done.\n");
    return result;
}
