#pragma once

#include <oc_core/audio/IAudioStream2.h>
#include <oc_core/entities/Playlist.h>

#include <oc_basics/audio/BufferPoolHolder.h>

#include <sqlite3.h>

#include <vector>

namespace kt
{
class CallQueue;
}

namespace oc
{
class IAudioMixer;
class TrackSourceRepository;

/** The mobile edition's unit of listening: something that owns a playlist of recorded media and can be
    started, played and stopped. Personal radios and personal playlists are its two kinds. */
class ITrackSource : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackSource>;

    /** Stored as TypeID in table TrackSource. */
    enum eType : int
    {
        ePersonalRadio = 0,
        ePersonalPlaylist = 1
    };

    /** Every event is queued on the call queue given with the listener. */
    class Listener
    {
    public:
        /** The first current stream arrived after start. */
        virtual void onTrackSourceStarted(Ptr source) {}
        /** playlist is a copy the receiver may keep. */
        virtual void onTrackSourcePlaylistChanged(Ptr source, Playlist::Ptr playlist) {}
        virtual void onTrackSourcePlaylistEntryChanged(Ptr source, Playlist::Ptr playlist,
                                                       PlaylistEntry entry)
        {
        }
        virtual void onTrackSourceNextStreamChanged(Ptr source, IAudioStream2::Ptr current,
                                                    IAudioStream2::Ptr next)
        {
        }

    protected:
        ~Listener() = default;
    };

    virtual void addListener(Listener* listener, kt::CallQueue& queue) = 0;
    virtual void removeListener(Listener* listener) = 0;

    virtual void start(bool play) = 0;
    virtual void stop() = 0;

    virtual void play(PlaylistEntry entry) = 0;
    virtual void playNext() = 0;
    virtual void playPrevious() = 0;
    virtual void setPlay(bool play) = 0;

    virtual void insert(PlaylistEntry entry, PlaylistEntry position) = 0;
    virtual void insert(std::vector<PlaylistEntry> entries, PlaylistEntry position) = 0;
    virtual void remove(PlaylistEntry entry) = 0;
    virtual void remove(std::vector<PlaylistEntry> entries) = 0;

    /** Reads the kind's own rows after the common columns were read. */
    virtual void loadFromDB(TrackSourceRepository& repository, sqlite3_stmt* stmt) = 0;
    /** Stores the kind's own rows after the common row was written. */
    virtual void insertOrUpdateDB(TrackSourceRepository& repository) = 0;
    /** Removes the track source and everything it owns from the database. */
    virtual void deleteTrackSource() = 0;

    virtual void trackSourceID(juce::int64 id) = 0;
    virtual juce::int64 trackSourceID() const = 0;
    virtual eType typeID() const = 0;
    virtual void playlistID(juce::int64 id) = 0;
    virtual juce::int64 playlistID() const = 0;
    virtual void title(const juce::String& text) = 0;
    virtual juce::String title() const = 0;
    virtual void subtitle(const juce::String& text) = 0;
    virtual juce::String subtitle() const = 0;
    virtual void favorite(bool value) = 0;
    virtual bool favorite() const = 0;
    virtual bool isUserCreated() const = 0;
    virtual void isUserCreated(bool value) = 0;
    virtual juce::Time lastActivity() const = 0;
    virtual void lastActivity(const juce::Time& time) = 0;

    /** Both must be set before start. */
    virtual void setBufferPool(BufferPoolHolder::Ptr pool) = 0;
    virtual void setMixer(IAudioMixer* mixer) = 0;

    /** Equal track source ids. */
    bool operator==(const ITrackSource& other) const { return trackSourceID() == other.trackSourceID(); }
    bool operator!=(const ITrackSource& other) const { return !(*this == other); }
    /** Ordered by the time they were last started. */
    bool operator<(const ITrackSource& other) const { return lastActivity() < other.lastActivity(); }
    bool operator>(const ITrackSource& other) const { return lastActivity() > other.lastActivity(); }
};
} // namespace oc
