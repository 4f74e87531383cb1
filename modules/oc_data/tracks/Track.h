#pragma once

#include <oc_data/library/detail/Guarded.h>
#include <oc_data/tracks/ITrack.h>

#include <kt_core/containers/LeakChecked.h>
#include <oc_basics/db/Database.h>

#include <atomic>
#include <memory>
#include <vector>

namespace oc
{
class TrackMedia;

/** A song with the recordings of it. The library thread changes it; any thread may read it, and texts,
    the artist, the album and the list of recordings are copied in and out under the object's lock. */
class Track : public ITrack, public kt::LeakChecked<Track>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Track>;
    using MediaPtr = juce::ReferenceCountedObjectPtr<TrackMedia>;
    /** A pointer to the track that reads null once the track is gone; recordings hold one of these
        rather than the track itself, so the track can go while its recordings live on. */
    using Link = std::shared_ptr<std::atomic<Track*>>;

    Track();
    ~Track() override;

    juce::int64 getTrackID() const override { return trackID.load(); }
    juce::String getTitle() const override { return title.get(); }
    Artist::Ptr getArtist() const override { return artist.get(); }
    Album::Ptr getAlbum() const override { return album.get(); }
    int getTrackNumber() const override { return trackNumber.load(); }
    juce::String getGenre() const override { return genre.get(); }
    juce::String getMBID() const override { return mbid.get(); }
    juce::String getShopUrl() const override { return shopUrl.get(); }
    juce::String getColumnString(int column) const override;

    void setTrackID(juce::int64 value) { trackID.store(value); }
    void setTitle(const juce::String& value) { title.set(value); }
    void setGenre(const juce::String& value) { genre.set(value); }
    void setTrackNumber(int value) { trackNumber.store(value); }
    void setMBID(const juce::String& value) { mbid.set(value); }
    void setArtist(Artist::Ptr value) { artist.set(std::move(value)); }
    void setAlbum(Album::Ptr value) { album.set(std::move(value)); }
    void setShopUrl(const juce::String& value) { shopUrl.set(value); }

    /** Appends a recording. [[ library_thread ]] */
    void addTrackMedia(MediaPtr media);
    /** Removes every occurrence of the recording. [[ library_thread ]] */
    void removeTrackMedia(MediaPtr media);
    int getTrackMediaCount() const;
    /** The first recording with that ID, or null. */
    MediaPtr getTrackMediaByID(juce::int64 id) const;
    /** A copy of the recordings, in the order they were added. */
    std::vector<MediaPtr> getTrackMedias() const;

    /** Binds Title, TrackNumber, MBID, ArtistID, AlbumID (0 without artist or album), Genre and
        ShopUrl from `index` on. */
    void toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index);

    const Link& getLink() const { return link; }

private:
    std::atomic<juce::int64> trackID{0};
    detail::Guarded<juce::String> title;
    detail::Guarded<juce::String> genre;
    std::atomic<int> trackNumber{0};
    detail::Guarded<juce::String> mbid;
    detail::Guarded<Artist::Ptr> artist;
    detail::Guarded<Album::Ptr> album;
    detail::Guarded<juce::String> shopUrl;
    std::vector<MediaPtr> media;
    /** Guards the recordings. */
    mutable juce::SpinLock lock;
    const Link link;

    JUCE_DECLARE_NON_COPYABLE(Track)
};

} // namespace oc
