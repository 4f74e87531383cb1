#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** The keyboard's media keys as presses for the program. Linux desktops send media keys to the media
    players on the session bus (MPRIS2), never to a window, so the handler is such a player: it registers
    the name "org.mpris.MediaPlayer2.orvane", turns the player requests into key presses for its listeners
    and publishes the playback status and the playing track that the program tells it, so that the
    desktop's player controls show and address this program. The bus is served on the message thread from
    its socket's readiness; nothing here waits for the bus. [[ message_thread ]] */
class MultimediaKeyHandler
{
public:
    /** play is the play/pause key; the last three are player requests without a key of their own. */
    enum KeyType
    {
        play = 0,
        previous,
        next,
        fastForward,
        rewind,
        playOnly,
        pauseOnly,
        stopPlayback
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Called on the message thread, after the request was answered. */
        virtual void mediaKeyPressed(KeyType key, bool isDown, bool isRepeat) = 0;
        /** The desktop asks to bring the program's window to the front. */
        virtual void mediaPlayerRaiseRequested() {}
    };

    enum class PlaybackStatus
    {
        stopped,
        playing,
        paused
    };

    /** What the desktop shows of the playing track; an empty id means no track. */
    struct Track
    {
        juce::String id, title, artist, album;
        juce::File artFile;
        double lengthSeconds = 0.0;

        bool operator==(const Track&) const = default;
    };

    static constexpr const char* busName = "org.mpris.MediaPlayer2.orvane";

    MultimediaKeyHandler();
    ~MultimediaKeyHandler();

    /** Connects to the session bus and asks for the player's name; false, after one log line, when there is
        no session bus. True at once when started already. */
    bool start();
    void stop();
    bool isStarted() const;
    /** Whether the bus has given the player its name (a while after start). */
    bool ownsName() const;

    /** A null listener is ignored; a listener is added once. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Each setter tells the desktop (a PropertiesChanged signal) only when the value changed. */
    void setPlaybackStatus(PlaybackStatus status);
    void setTrack(const Track& track);
    void setCanGoNextAndPrevious(bool can);
    void setVolume(double volume);

    class Pimpl;

private:
    Pimpl& impl();

    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE(MultimediaKeyHandler)
};
} // namespace oc
