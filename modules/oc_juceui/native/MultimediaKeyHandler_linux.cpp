// The media keys of a Linux desktop: an MPRIS2 player on the session bus, served through sd-bus on the
// message thread.
#include <oc_juceui/general/MultimediaKeyHandler.h>

#include <oc_basics/tracer/CTracer.h>

#include <juce_events/juce_events.h>

#include <systemd/sd-bus.h>

#include <poll.h>

#include <cstring>
#include <ctime>

namespace oc
{
namespace
{
// Both interfaces are served on this one path, which MPRIS prescribes for players.
constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
// The path MPRIS reserves for "no track"; getMetadata sends it when the track id is empty.
constexpr const char* noTrackPath = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
/** A burst of requests is served in slices, so that the message thread never stays here for long. */
constexpr int messagesPerSlice = 64;

const char* statusText(MultimediaKeyHandler::PlaybackStatus status)
{
    switch (status)
    {
        case MultimediaKeyHandler::PlaybackStatus::playing: return "Playing";
        case MultimediaKeyHandler::PlaybackStatus::paused: return "Paused";
        // Leaves the switch for the shared return, which also catches a value outside the
        // enumeration.
        case MultimediaKeyHandler::PlaybackStatus::stopped: break;
    }
    return "Stopped";
}

/** A D-Bus object path for a track id: only letters, digits and '_' may follow the prefix. */
juce::String trackPath(const juce::String& id)
{
    // The id "ab-12" becomes "/org/orvane/track/tab_12". Letters beyond ASCII turn into '_' as
    // well, since D-Bus does not allow them in a path.
    juce::String safe;
    for (auto c : id)
        safe << (juce::CharacterFunctions::isLetterOrDigit(c) && c < 128 ? juce::String::charToString(c)
                                                                          : juce::String("_"));
    // The fixed 't' keeps the last path element from being empty, which D-Bus would reject.
    return "/org/orvane/track/t" + safe;
}
} // namespace

// Holds the bus connection and the state that the player shows to the desktop. Incoming data
// reaches serve through the socket callback, everything else through the timer; sd-bus then calls
// the static handlers with this object as userdata. The setters store their values even without a
// connection, so a later start offers the current state.
class MultimediaKeyHandler::Pimpl : private juce::Timer
{
public:
    // The socket callback and the bus both hold a raw pointer to this object, so they must go
    // before it does.
    ~Pimpl() override { stop(); }

    bool start()
    {
        if (bus != nullptr)
            return true;
        // sd-bus returns negative errno values, hence the -r in the messages. The member is set
        // only after success, because a non-null bus means started.
        sd_bus* opened = nullptr;
        if (const int r = sd_bus_open_user_with_description(&opened, "orvane-media-keys"); r < 0)
        {
            CTracer::Instance().Write(CTracer::WARNING, "Media keys are off: no session bus (%s)",
                                      std::strerror(-r));
            return false;
        }
        bus = opened;
        // The null slot ties each registration to the life of the bus, so closing the bus removes
        // it. After a failure the remaining steps are skipped and the connection is closed.
        int r = sd_bus_add_object_vtable(bus, nullptr, objectPath, rootInterface, rootTable, this);
        if (r >= 0)
            r = sd_bus_add_object_vtable(bus, nullptr, objectPath, playerInterface, playerTable, this);
        // The request does not wait for the daemon; nameReplied hears the answer later. Until then
        // isStarted is true while ownsName is still false.
        if (r >= 0)
            r = sd_bus_request_name_async(bus, nullptr, MultimediaKeyHandler::busName, 0, &Pimpl::nameReplied,
                                          this);
        if (r < 0)
        {
            CTracer::Instance().Write(CTracer::WARNING, "Media keys are off: the player cannot be offered (%s)",
                                      std::strerror(-r));
            closeBus();
            return false;
        }
        fd = sd_bus_get_fd(bus);
        juce::LinuxEventLoop::registerFdCallback(fd, [this](int) { serve(); }, POLLIN);
        // The opening messages are already queued, and the callback waits for input only, so they
        // are pushed out here.
        serve();
        // serve closes the bus when the connection fails, so the result is read after it.
        return bus != nullptr;
    }

    void stop()
    {
        // Listeners, track, status and volume stay, so the player can be started again with them.
        stopTimer();
        closeBus();
    }

    bool isStarted() const { return bus != nullptr; }
    bool ownsName() const { return named; }

    void addListener(Listener* l)
    {
        if (l != nullptr)
            listeners.add(l);
    }
    void removeListener(Listener* l) { listeners.remove(l); }

    void setPlaybackStatus(PlaybackStatus s)
    {
        if (s == status)
            return;
        // Stored before the announcement, because sd-bus calls getStatus for the value while it
        // builds the signal. The other setters keep the same order.
        status = s;
        announce("PlaybackStatus");
    }

    void setTrack(const Track& t)
    {
        if (t == track)
            return;
        track = t;
        announce("Metadata");
    }

    void setCanGoNextAndPrevious(bool can)
    {
        if (can == canGoNextAndPrevious)
            return;
        canGoNextAndPrevious = can;
        // One flag answers both properties, so one signal names both.
        announce("CanGoNext", "CanGoPrevious");
    }

    void setVolume(double v)
    {
        if (v == volume)
            return;
        volume = v;
        announce("Volume");
    }

private:
    void closeBus()
    {
        if (bus == nullptr)
            return;
        // Unregistered before the close: afterwards the system may give the same number to another
        // file, and the callback would watch that one.
        juce::LinuxEventLoop::unregisterFdCallback(fd);
        fd = -1;
        named = false;
        // The daemon sees the socket close and drops the name: nothing to wait for.
        sd_bus_flush_close_unref(bus);
        bus = nullptr;
    }

    /** Runs what the socket holds, a slice at a time; a lost bus ends the player. */
    void serve()
    {
        // A timer or socket call may still arrive after the bus was closed.
        if (bus == nullptr)
            return;
        for (int i = 0; i < messagesPerSlice; ++i)
        {
            // Each call does one step of work: a positive result means that there may be more, 0
            // that nothing is left, and a negative one that the connection failed.
            const int r = sd_bus_process(bus, nullptr);
            if (r < 0)
            {
                CTracer::Instance().Write(CTracer::WARNING, "Media keys are off: the session bus is gone (%s)",
                                          std::strerror(-r));
                stop();
                // stop has set bus to null, so the loop may not go on.
                return;
            }
            if (r == 0)
            {
                scheduleHousekeeping(false);
                return;
            }
        }
        // The slice is used up and more may be waiting: 200 steps run as 64, 64, 64 and 8, with
        // the message loop free to run in between.
        scheduleHousekeeping(true);
    }

    /** The socket callback hears incoming data only; output the socket did not take at once, reply
        time-outs and the rest of a burst are served from a timer. */
    void scheduleHousekeeping(bool moreToRead)
    {
        if (bus == nullptr)
            return;
        // sd-bus asks for POLLOUT while it has unsent output. Without the short timer that output
        // would wait until the next incoming message.
        if (moreToRead || (sd_bus_get_events(bus) & POLLOUT) != 0)
        {
            startTimer(1);
            return;
        }
        // The time is absolute, in microseconds of the monotonic clock, so it has to be compared
        // with that same clock. UINT64_MAX means that nothing is due.
        uint64_t due = 0;
        if (sd_bus_get_timeout(bus, &due) >= 0 && due != UINT64_MAX)
        {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const auto nowUs = (uint64_t) now.tv_sec * 1000000u + (uint64_t) now.tv_nsec / 1000u;
            // Rounded up so that the timer does not fire early: 2500 microseconds ahead gives 2 +
            // 1 = 3 ms. A time already past gives 1 ms. The cap of 60000 keeps the value within
            // int, and a timer that fires before the due time merely calculates the wait again.
            const auto waitMs = due > nowUs ? (int) juce::jmin<uint64_t>((due - nowUs) / 1000u + 1u, 60000u) : 1;
            startTimer(waitMs);
            return;
        }
        // Nothing is pending, so the next wake-up can be left to the socket callback.
        stopTimer();
    }

    // JUCE timers repeat, but each run ends with the timer restarted, or stopped when no work is
    // left.
    void timerCallback() override { serve(); }

    template <typename... Names>
    void announce(Names... names)
    {
        if (bus == nullptr)
            return;
        // The null pointer ends the variable list of names. The names must be properties that
        // playerTable marks with EMITS_CHANGE.
        sd_bus_emit_properties_changed(bus, objectPath, playerInterface, names..., nullptr);
        // The signal may still be queued in whole or in part, and no incoming data is expected to
        // flush it.
        scheduleHousekeeping(false);
    }

    /** Listeners hear a request after it was answered, from the message queue, so that one of them may
        stop or delete the handler. */
    void post(std::function<void(Listener&)> call)
    {
        // The weak reference turns the call into nothing if this object is deleted before the
        // message queue reaches it.
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<Pimpl>(this), call = std::move(call)]
            {
                if (auto* self = weak.get())
                    self->listeners.call(call);
            });
    }

    void press(KeyType key)
    {
        // A D-Bus call has no key release, so each request gives listeners one call with these
        // fixed flags.
        post([key](Listener& l) { l.mediaKeyPressed(key, true, false); });
    }

    //==============================================================================================
    static int nameReplied(sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // sd-bus takes plain C functions, so the object comes back through userdata, as in the
        // handlers below.
        auto& self = *static_cast<Pimpl*>(userdata);
        if (const auto* error = sd_bus_message_get_error(reply))
        {
            CTracer::Instance().Write(CTracer::WARNING, "Media keys are off: the player name %s is refused (%s)",
                                      MultimediaKeyHandler::busName, error->message != nullptr ? error->message : "");
            return 0;
        }
        uint32_t result = 0;
        // Any other result leaves named false, yet the connection stays open and isStarted remains
        // true.
        if (sd_bus_message_read(reply, "u", &result) >= 0 && result == 1) // primary owner
            self.named = true;
        else
            CTracer::Instance().Write(CTracer::WARNING, "Media keys are off: another program holds %s",
                                      MultimediaKeyHandler::busName);
        return 0;
    }

    static int replyEmpty(sd_bus_message* m) { return sd_bus_reply_method_return(m, nullptr); }

    static int onRaise(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        // The request is only queued here, so the reply below still goes out before a listener
        // runs.
        static_cast<Pimpl*>(userdata)->post([](Listener& l) { l.mediaPlayerRaiseRequested(); });
        return replyEmpty(m);
    }

    /** CanQuit is false: the desktop may not end the program, so the request has no effect. */
    static int onQuit(sd_bus_message* m, void*, sd_bus_error*) { return replyEmpty(m); }

    // Each key gets its own instance, so the table can hold plain function pointers and userdata
    // stays free for the object.
    template <KeyType key>
    static int onKey(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        // The key press is posted even if the reply fails; the error still goes back to sd-bus.
        const int r = replyEmpty(m);
        static_cast<Pimpl*>(userdata)->press(key);
        return r;
    }

    /** CanSeek is false: seeking requests have no effect. */
    static int onIgnored(sd_bus_message* m, void*, sd_bus_error*) { return replyEmpty(m); }

    static int onOpenUri(sd_bus_message*, void*, sd_bus_error* error)
    {
        // Returns a negative value with the error filled in, from which sd-bus makes the error
        // reply; no reply is sent here.
        return sd_bus_error_set(error, SD_BUS_ERROR_NOT_SUPPORTED, "Orvane opens no addresses");
    }

    //==============================================================================================
    static int getTrue(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                       sd_bus_error*)
    {
        return sd_bus_message_append(reply, "b", 1);
    }
    static int getFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                        sd_bus_error*)
    {
        return sd_bus_message_append(reply, "b", 0);
    }
    static int getIdentity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                           sd_bus_error*)
    {
        return sd_bus_message_append(reply, "s", "Orvane");
    }
    static int getNoStrings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                            sd_bus_error*)
    {
        // For an array the first argument is the element count, so 0 writes an empty list.
        return sd_bus_message_append(reply, "as", 0);
    }
    static int getRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                       sd_bus_error*)
    {
        // Also used for the minimum and maximum rate, which tells clients that the speed is fixed.
        return sd_bus_message_append(reply, "d", 1.0);
    }
    static int getPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                           sd_bus_error*)
    {
        // The cast matters: "x" reads 64 bits from the variable arguments, and a plain 0 would
        // pass only an int.
        return sd_bus_message_append(reply, "x", (int64_t) 0);
    }
    static int getStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                         sd_bus_error*)
    {
        return sd_bus_message_append(reply, "s", statusText(static_cast<Pimpl*>(userdata)->status));
    }
    static int getCanGo(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*)
    {
        return sd_bus_message_append(reply, "b", static_cast<Pimpl*>(userdata)->canGoNextAndPrevious ? 1 : 0);
    }
    static int getVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                         sd_bus_error*)
    {
        return sd_bus_message_append(reply, "d", static_cast<Pimpl*>(userdata)->volume);
    }
    // Writes a dictionary of name and variant pairs. Each step runs only while the previous result
    // is not negative, and the first error is returned to sd-bus.
    static int getMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* userdata, sd_bus_error*)
    {
        const auto& t = static_cast<Pimpl*>(userdata)->track;
        int r = sd_bus_message_open_container(reply, 'a', "{sv}");
        if (r < 0)
            return r;
        // The track id is sent in every case; with an empty id it is the only entry.
        const auto path = t.id.isEmpty() ? juce::String(noTrackPath) : trackPath(t.id);
        r = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", path.toRawUTF8());
        if (r >= 0 && t.id.isNotEmpty())
        {
            r = sd_bus_message_append(reply, "{sv}", "xesam:title", "s", t.title.toRawUTF8());
            // Artists are a list in this format, so the single name is preceded by the count 1.
            if (r >= 0 && t.artist.isNotEmpty())
                r = sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, t.artist.toRawUTF8());
            if (r >= 0 && t.album.isNotEmpty())
                r = sd_bus_message_append(reply, "{sv}", "xesam:album", "s", t.album.toRawUTF8());
            // MPRIS wants microseconds: 215.4 s becomes 215400 ms and then 215400000. The cast
            // applies before the last multiplication, which would overflow an int after about 35
            // minutes. An unknown length of 0 is left out.
            if (r >= 0 && t.lengthSeconds > 0.0)
                r = sd_bus_message_append(reply, "{sv}", "mpris:length", "x",
                                          (int64_t) juce::roundToInt(t.lengthSeconds * 1000.0) * 1000);
            // Checked at each query, so a picture deleted in the meantime is not offered.
            if (r >= 0 && t.artFile != juce::File() && t.artFile.existsAsFile())
                r = sd_bus_message_append(reply, "{sv}", "mpris:artUrl", "s",
                                          juce::URL(t.artFile).toString(false).toRawUTF8());
        }
        if (r < 0)
            return r;
        return sd_bus_message_close_container(reply);
    }

    // sd-bus keeps pointers to these tables instead of copying them, so they have to be static.
    static const sd_bus_vtable rootTable[];
    static const sd_bus_vtable playerTable[];

    sd_bus* bus = nullptr;
    // Belongs to the bus, which closes it; kept here only to unregister the callback.
    int fd = -1;
    // True only after the daemon has confirmed this program as the primary owner of the name.
    bool named = false;
    juce::ListenerList<Listener> listeners;
    PlaybackStatus status = PlaybackStatus::stopped;
    Track track;
    bool canGoNextAndPrevious = false;
    double volume = 1.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Pimpl)
};

// The strings are D-Bus type signatures and must match what the getters append. CONST promises
// that a value does not change while the object is offered, so clients may cache it. UNPRIVILEGED
// lets ordinary callers use the methods.
const sd_bus_vtable MultimediaKeyHandler::Pimpl::rootTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", &Pimpl::onRaise, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Quit", "", "", &Pimpl::onQuit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("CanQuit", "b", &Pimpl::getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanRaise", "b", &Pimpl::getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("HasTrackList", "b", &Pimpl::getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Identity", "s", &Pimpl::getIdentity, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", &Pimpl::getNoStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", &Pimpl::getNoStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

// PlayPause sends the play key, while Play and Pause have keys of their own. Volume is declared
// read-only, so clients see it but cannot set it. Position has no change flag: clients have to ask
// for it.
const sd_bus_vtable MultimediaKeyHandler::Pimpl::playerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("PlayPause", "", "", &Pimpl::onKey<MultimediaKeyHandler::play>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Play", "", "", &Pimpl::onKey<MultimediaKeyHandler::playOnly>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Pause", "", "", &Pimpl::onKey<MultimediaKeyHandler::pauseOnly>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", &Pimpl::onKey<MultimediaKeyHandler::stopPlayback>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Next", "", "", &Pimpl::onKey<MultimediaKeyHandler::next>, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Previous", "", "", &Pimpl::onKey<MultimediaKeyHandler::previous>,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Seek", "x", "", &Pimpl::onIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "ox", "", &Pimpl::onIgnored, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("OpenUri", "s", "", &Pimpl::onOpenUri, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("PlaybackStatus", "s", &Pimpl::getStatus, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Rate", "d", &Pimpl::getRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MinimumRate", "d", &Pimpl::getRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MaximumRate", "d", &Pimpl::getRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Metadata", "a{sv}", &Pimpl::getMetadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Volume", "d", &Pimpl::getVolume, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Position", "x", &Pimpl::getPosition, 0, 0),
    SD_BUS_PROPERTY("CanGoNext", "b", &Pimpl::getCanGo, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("CanGoPrevious", "b", &Pimpl::getCanGo, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("CanPlay", "b", &Pimpl::getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPause", "b", &Pimpl::getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanSeek", "b", &Pimpl::getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanControl", "b", &Pimpl::getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

//==================================================================================================
MultimediaKeyHandler::MultimediaKeyHandler() = default;
// Defined here because the unique_ptr needs the complete Pimpl to delete it.
MultimediaKeyHandler::~MultimediaKeyHandler() = default;

MultimediaKeyHandler::Pimpl& MultimediaKeyHandler::impl()
{
    // Created on first use, so listeners and state can be set before start. stop and the two
    // queries do not come through here and treat a missing object as not started.
    if (pimpl == nullptr)
        pimpl = std::make_unique<Pimpl>();
    return *pimpl;
}

bool MultimediaKeyHandler::start()
{
    return impl().start();
}

void MultimediaKeyHandler::stop()
{
    // The object itself is kept, and with it the listeners and the last state.
    if (pimpl != nullptr)
        pimpl->stop();
}

bool MultimediaKeyHandler::isStarted() const
{
    return pimpl != nullptr && pimpl->isStarted();
}

bool MultimediaKeyHandler::ownsName() const
{
    return pimpl != nullptr && pimpl->ownsName();
}

void MultimediaKeyHandler::addListener(Listener* listener)
{
    impl().addListener(listener);
}

void MultimediaKeyHandler::removeListener(Listener* listener)
{
    impl().removeListener(listener);
}

void MultimediaKeyHandler::setPlaybackStatus(PlaybackStatus status)
{
    impl().setPlaybackStatus(status);
}

void MultimediaKeyHandler::setTrack(const Track& track)
{
    impl().setTrack(track);
}

void MultimediaKeyHandler::setCanGoNextAndPrevious(bool can)
{
    impl().setCanGoNextAndPrevious(can);
}

void MultimediaKeyHandler::setVolume(double volume)
{
    impl().setVolume(volume);
}
} // namespace oc
