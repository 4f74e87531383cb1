/*
 * Exercises artist, album and genre storage against a real database in a temp folder. The
 * fixture's two repositories share one connection, and the album repository is built on the artist
 * one. Tests write through them and then read back in different ways: through the same
 * repositories to see cached objects, through newly built ones to force a read of the rows, or
 * through plain SQL to see what a table holds. The paths of artist and album files follow the
 * storage directory option, which the fixture redirects for the length of a test.
 */
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/library/Genre.h>

#include <oc_basics/settings/Options.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

using namespace oc;
using orvane_test::TempFolder;

namespace
{
/** A library database made from the bundle schema in a temp folder, which is also the storage folder. */
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the redirect, because the option is static and outlives the test; TearDown
        // puts this value back.
        previousStorage = Options::StorageDirectory();
        Options::StorageDirectory(temp.getFile());
        db = Database::Init(temp.getChild("library.db"));
        // The album repository is built on *artists, so the artist repository has to exist first
        // and live longer.
        artists = std::make_unique<ArtistRepository>(db);
        albums = std::make_unique<AlbumRepository>(*artists, db);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the albums go before the artist repository they were built on,
        // then the database reference is dropped while the temp folder still exists.
        albums.reset();
        artists.reset();
        db = nullptr;
        Options::StorageDirectory(previousStorage);
    }

    // Inserts through the shared repository, so the returned object carries the new row's ID and
    // is the one the repository caches.
    Artist::Ptr newArtist(const juce::String& name, const juce::String& mbid = {})
    {
        Artist::Ptr a = new Artist();
        a->Name(name);
        a->MBID(mbid);
        artists->insert(a);
        return a;
    }
    // A null artist is allowed; such an album's ArtistID reads back as 0.
    Album::Ptr newAlbum(Artist::Ptr artist, const juce::String& name)
    {
        Album::Ptr a = new Album();
        a->setArtist(artist);
        a->setName(name);
        albums->insert(a);
        return a;
    }
    // Plain SQL is enough here, since the isInUse checks only need a row that names the artist or
    // album. Tests pass 0 for the side they don't care about.
    void addTrackRow(juce::int64 artistID, juce::int64 albumID)
    {
        db->ExecNonQuery("INSERT INTO Track (Title, ArtistID, AlbumID) VALUES ('t', " +
                         juce::String(artistID) + ", " + juce::String(albumID) + ")");
    }

    TempFolder temp;
    juce::File previousStorage;
    Database::Ptr db;
    std::unique_ptr<ArtistRepository> artists;
    std::unique_ptr<AlbumRepository> albums;
};
} // namespace

TEST_F(LibraryFixture, ArtistRoundTripAndCaches)
{
    // The literal is split after \x91 because a hex escape swallows every hex digit that follows
    // it, and the "a" of "and" would be taken as one.
    const juce::String accented = juce::String::fromUTF8("\xc3\x91"
                                                         "and\xc3\xba");
    Artist::Ptr a = newArtist(accented, "mb-1");
    a->FacebookID("fb");
    a->FacebookLink("https://example.invalid/x");
    a->ImageSearchPerformed(true);
    // Too large for 32 bits, so a setter, column or getter that narrows the value would fail the
    // comparison below.
    a->StorageSize(1234567890123);
    artists->update(a);
    EXPECT_GT(a->ArtistID(), 0);
    EXPECT_EQ(artists->getByArtistID(a->ArtistID()), a) << "the inserted object is cached";

    // A fresh repository reads the row back.
    ArtistRepository fresh(db);
    // This repository starts with an empty cache, so the object must come from the table. Asking
    // again for the same ID has to give the same object, and an unknown ID gives null.
    Artist::Ptr loaded = fresh.getByArtistID(a->ArtistID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Name(), accented);
    EXPECT_EQ(loaded->MBID(), "mb-1");
    EXPECT_EQ(loaded->FacebookID(), "fb");
    EXPECT_EQ(loaded->FacebookLink(), "https://example.invalid/x");
    EXPECT_TRUE(loaded->ImageSearchPerformed());
    EXPECT_EQ(loaded->StorageSize(), 1234567890123);
    EXPECT_EQ(fresh.getByArtistID(a->ArtistID()), loaded);
    EXPECT_EQ(fresh.getByArtistID(999), nullptr);

    // getByName is never cached: a new object every time.
    auto byName1 = fresh.getByName(accented);
    auto byName2 = fresh.getByName(accented);
    ASSERT_NE(byName1, nullptr);
    EXPECT_NE(byName1, byName2);
    EXPECT_NE(byName1, loaded);
    EXPECT_EQ(fresh.getByName(""), nullptr);
}

TEST_F(LibraryFixture, ArtistByMBIDOrName)
{
    // A row with both texts empty is the trap: a query that compared MBID or Name with an empty
    // argument would return it.
    newArtist("", "");
    auto named = newArtist("Named", "");
    auto tagged = newArtist("Other", "mb-9");
    EXPECT_EQ(artists->GetByMBIDOrName("mb-9", "nobody")->ArtistID(), tagged->ArtistID());
    EXPECT_EQ(artists->GetByMBIDOrName("", "Named")->ArtistID(), named->ArtistID());
    // A failed search gives an artist with ID 0 instead of null, so callers have to test the ID
    // and not the pointer.
    auto none = artists->GetByMBIDOrName("", "");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->ArtistID(), 0) << "empty texts never match the empty row";
    EXPECT_NE(artists->GetByMBIDOrName("mb-9", ""), tagged) << "not cached";
}

TEST_F(LibraryFixture, ArtistDeleteClearAndUse)
{
    auto a = newArtist("A");
    auto b = newArtist("B");
    // An image row for A, so the count further down shows that Delete takes the artist's images
    // along.
    db->ExecNonQuery("INSERT INTO ArtistImage (ArtistID) VALUES (" + juce::String(a->ArtistID()) + ")");
    addTrackRow(b->ArtistID(), 0);
    EXPECT_FALSE(artists->isInUse(a->ArtistID()));
    EXPECT_TRUE(artists->isInUse(b->ArtistID()));

    // Kept because Delete sets the object's ID to 0, after which the object can't name its old
    // row.
    const auto id = a->ArtistID();
    artists->Delete(*a);
    EXPECT_EQ(a->ArtistID(), 0);
    EXPECT_EQ(artists->getByArtistID(id), nullptr);
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM ArtistImage"), 0);

    // B still has a track row at this point; Clear removes it from the table and the cache all the
    // same.
    artists->Clear();
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM Artist"), 0);
    EXPECT_EQ(artists->getByArtistID(b->ArtistID()), nullptr);
}

TEST_F(LibraryFixture, ArtistFolderIsRemovedWithItsFiles)
{
    auto a = newArtist("A");
    const juce::File folder = a->Folder();
    EXPECT_EQ(folder, temp.getFile().getChildFile("artists").getChildFile(juce::String(a->ArtistID())));
    // create() also makes the missing parent folders, so the removal has a subfolder with a file
    // in it to deal with.
    ASSERT_TRUE(folder.getChildFile("thumbs/1.jpg").create().wasOk());
    a->removeFiles();
    EXPECT_FALSE(folder.exists());
    a->removeFiles(); // missing folder: no error
}

TEST_F(LibraryFixture, AlbumRoundTripWithArtist)
{
    auto artist = newArtist("Band");
    Album::Ptr album = newAlbum(artist, "First");
    album->setMBID("mb-a");
    album->setYear(1999);
    album->setShopUrl("https://shop.invalid/a");
    album->setAlbumArtSearchPerformed(true);
    // These fields were set after the insert, so the row gets them only through this update; the
    // fresh repositories below would otherwise read the values from the insert.
    albums->update(album);

    ArtistRepository freshArtists(db);
    AlbumRepository fresh(freshArtists, db);
    auto loaded = fresh.getByAlbumID(album->getAlbumID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getName(), "First");
    EXPECT_EQ(loaded->getMBID(), "mb-a");
    EXPECT_EQ(loaded->getYear(), 1999);
    EXPECT_EQ(loaded->getShopUrl(), "https://shop.invalid/a");
    EXPECT_TRUE(loaded->getAlbumArtSearchPerformed());
    ASSERT_NE(loaded->getArtist(), nullptr);
    EXPECT_EQ(loaded->getArtist(), freshArtists.getByArtistID(artist->ArtistID())) << "the artist is shared";
    EXPECT_EQ(fresh.getByName(loaded->getArtist(), "First"), loaded) << "cached under its key after loading";
    EXPECT_EQ(fresh.getByAlbumID(12345), nullptr);
}

TEST_F(LibraryFixture, AlbumsOfTheSameNameByTwoArtistsStayApart)
{
    auto first = newArtist("First Artist");
    auto second = newArtist("Second Artist");
    auto hitsOfFirst = newAlbum(first, "Greatest Hits");
    auto hitsOfSecond = newAlbum(second, "Greatest Hits");
    auto loose = newAlbum(nullptr, "Greatest Hits");
    // The key is artist name, underscore, album name. Without an artist the part before the
    // underscore is empty, which keeps the loose album apart from the other two.
    EXPECT_EQ(AlbumRepository::getArtistAlbumCacheKey(nullptr, "Greatest Hits"), "_Greatest Hits");
    EXPECT_EQ(AlbumRepository::getArtistAlbumCacheKey(first, "Greatest Hits"), "First Artist_Greatest Hits");

    // With empty caches every artist finds its own album in the table.
    ArtistRepository freshArtists(db);
    AlbumRepository fresh(freshArtists, db);
    auto f = fresh.getByName(freshArtists.getByArtistID(first->ArtistID()), "Greatest Hits");
    auto s = fresh.getByName(freshArtists.getByArtistID(second->ArtistID()), "Greatest Hits");
    auto n = fresh.getByName(nullptr, "Greatest Hits");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(f->getAlbumID(), hitsOfFirst->getAlbumID());
    EXPECT_EQ(s->getAlbumID(), hitsOfSecond->getAlbumID());
    EXPECT_EQ(n->getAlbumID(), loose->getAlbumID());
    // ExecGetCount serves here to fetch one number, not to count: it returns the ArtistID column
    // of the loose album.
    EXPECT_EQ(
        db->ExecGetCount("SELECT ArtistID FROM Album WHERE AlbumID = " + juce::String(loose->getAlbumID())),
        0);
    // Later lookups hit the key cache, and an album loaded by ID is the same object.
    EXPECT_EQ(fresh.getByName(freshArtists.getByArtistID(second->ArtistID()), "Greatest Hits"), s);
    EXPECT_EQ(fresh.getByAlbumID(s->getAlbumID()), s);
    EXPECT_EQ(fresh.getByName(first, ""), nullptr);
    // Three albums have this name, but an artist without albums must not be given one of them.
    EXPECT_EQ(fresh.getByName(newArtist("Third"), "Greatest Hits"), nullptr);
}

TEST_F(LibraryFixture, AlbumRemoveUseAndImages)
{
    auto album = newAlbum(nullptr, "Gone");
    const auto id = album->getAlbumID();
    EXPECT_FALSE(albums->isInUse(id));
    addTrackRow(0, id);
    EXPECT_TRUE(albums->isInUse(id));

    const juce::File folder = temp.getFile().getChildFile("albums");
    const juce::String prefix = juce::String(id);
    EXPECT_EQ(album->getNowPlayingImagePath(), folder.getChildFile(prefix + "_nowplaying.jpg"));
    EXPECT_EQ(album->getPlaylistImagePath(), folder.getChildFile(prefix + "_playlist.jpg"));
    EXPECT_EQ(album->getSlideshowPortraitImagePath(),
              folder.getChildFile(prefix + "_slideshow_portrait.jpg"));
    EXPECT_EQ(album->getSlideshowLandscapeImagePath(),
              folder.getChildFile(prefix + "_slideshow_landscape.jpg"));
    // The landscape image isn't created, so removeFiles also has to cope with a missing file.
    for (auto f : {album->getNowPlayingImagePath(), album->getPlaylistImagePath(),
                   album->getSlideshowPortraitImagePath()})
        ASSERT_TRUE(f.create().wasOk());
    // For album ID 1 this is 11_nowplaying.jpg, which begins with the same digit but belongs to
    // album 11. A removal that matched on the bare ID would delete it too.
    const juce::File unrelated = folder.getChildFile(prefix + "1_nowplaying.jpg");
    ASSERT_TRUE(unrelated.create().wasOk());
    album->removeFiles();
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_TRUE(unrelated.exists());

    // Both lookups must come back empty, so the album has to leave the ID cache and the key cache
    // as well as the table.
    albums->remove(album);
    EXPECT_EQ(albums->getByAlbumID(id), nullptr);
    EXPECT_EQ(albums->getByName(nullptr, "Gone"), nullptr);
}

TEST_F(LibraryFixture, GenresOrderedInTheUserLanguage)
{
    // The values are ID, parent, English name, German name and importance. The two rows sort in
    // opposite ways: Blues before Zouk in English, but Afro before Zydeco-Blues in German, which
    // puts genre 2 in front.
    db->ExecNonQuery("INSERT INTO Genre VALUES (1, 0, 'Blues', 'Zydeco-Blues', 1)");
    db->ExecNonQuery("INSERT INTO Genre VALUES (2, 1, 'Zouk', 'Afro', 0)");
    const juce::String previous = Options::Lang();
    // Here first is the GenreID expected in front. French has no name of its own in these rows and
    // sorts like English.
    const struct
    {
        const char* lang;
        juce::int64 first;
    } cases[] = {{"de", 2}, {"en", 1}, {"fr", 1}};
    for (const auto& c : cases)
    {
        Options::Lang(c.lang);
        const auto genres = Genre::Get(db);
        ASSERT_EQ(genres.size(), 2u) << c.lang;
        EXPECT_EQ(genres[0].GenreID(), c.first) << c.lang;
    }
    Options::Lang(previous);
    const auto genres = Genre::Get(db);
    // The order now depends on the restored language, so Zouk is picked by its ID and not by a
    // fixed position.
    const Genre& zouk = genres[0].GenreID() == 2 ? genres[0] : genres[1];
    EXPECT_EQ(zouk.ParentGenreID(), 1);
    EXPECT_EQ(zouk.Name_en(), "Zouk");
    EXPECT_EQ(zouk.Name_de(), "Afro");
    EXPECT_FALSE(zouk.Important());
}
