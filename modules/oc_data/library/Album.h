#pragma once

#include <oc_data/library/Artist.h>

#include <oc_basics/db/Database.h>

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>

namespace oc
{

/** A release, stored once in table Album and shared by every track that names it, with the cover
    images written under "albums" in the storage folder.

    The library thread sets the fields while other threads read them; texts and the artist are copied
    in and out under the object's lock so a reader never sees one half replaced. */
class Album : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Album>;

    Album() = default;
    ~Album() override = default;

    juce::int64 getAlbumID() const { return albumID.load(); }
    void setAlbumID(juce::int64 value) { albumID.store(value); }
    /** May be null. */
    Artist::Ptr getArtist() const { return artist.get(); }
    void setArtist(Artist::Ptr value) { artist.set(std::move(value)); }
    juce::String getMBID() const { return mbid.get(); }
    void setMBID(const juce::String& value) { mbid.set(value); }
    juce::String getName() const { return name.get(); }
    void setName(const juce::String& value) { name.set(value); }
    /** 0 when the year is missing. */
    int getYear() const { return year.load(); }
    void setYear(int value) { year.store(value); }
    juce::String getShopUrl() const { return shopUrl.get(); }
    void setShopUrl(const juce::String& value) { shopUrl.set(value); }
    bool getAlbumArtSearchPerformed() const { return albumArtSearchPerformed.load(); }
    void setAlbumArtSearchPerformed(bool value) { albumArtSearchPerformed.store(value); }

    juce::File getSlideshowPortraitImagePath() const { return imagePath("_slideshow_portrait.jpg"); }
    juce::File getSlideshowLandscapeImagePath() const { return imagePath("_slideshow_landscape.jpg"); }
    /** 256 by 256, written by the album-art resizer. */
    juce::File getNowPlayingImagePath() const { return imagePath("_nowplaying.jpg"); }
    /** 109 by 109, written by the album-art resizer. */
    juce::File getPlaylistImagePath() const { return imagePath("_playlist.jpg"); }

    /** Deletes the four image files; missing files are no error. */
    void removeFiles();

    /** Reads AlbumID, MBID, Name, Year, ShopUrl and AlbumArtSearchPerformed from `column` on; the
        repository resolves the artist. */
    void fromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& column);
    /** Binds ArtistID (0 without artist), MBID, Name, Year, ShopUrl and AlbumArtSearchPerformed from
        `column` on. */
    void toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& column);

private:
    juce::File imagePath(const char* suffix) const;

    std::atomic<juce::int64> albumID{0};
    detail::Guarded<Artist::Ptr> artist;
    detail::Guarded<juce::String> mbid;
    detail::Guarded<juce::String> name;
    std::atomic<int> year{0};
    detail::Guarded<juce::String> shopUrl;
    std::atomic<bool> albumArtSearchPerformed{false};

    JUCE_DECLARE_NON_COPYABLE(Album)
};

} // namespace oc
