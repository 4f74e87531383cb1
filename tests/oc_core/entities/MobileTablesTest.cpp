/*
 * Checks that the mobile layer's tables can share a database with the desktop rows. One test fills
 * both sides, clears the mobile repositories one after another and compares the desktop count
 * before and after. The other follows genre images from JSON through insert, update, lookup and
 * clear. Each repository works on the connection of the MobileDatabase member, so plain SQL on
 * that handle sees what the repositories wrote.
 */
#include "MobileDatabase.h"

#include <oc_core/entities/GenreImageRepository.h>
#include <oc_core/entities/MediaRepository.h>
#include <oc_core/entities/PlaylistRepository.h>
#include <oc_core/radiosources/ShoutcastRadioRepository.h>

#include <gtest/gtest.h>

namespace
{
using oc::GenreImage;

class MobileTablesTest : public ::testing::Test
{
protected:
    orvane_test::MobileDatabase mobile;
};

TEST_F(MobileTablesTest, EveryMobileClearLeavesTheDesktopRows)
{
    auto& db = *mobile.db;
    db.ExecNonQuery("INSERT INTO Playlist (Name, CurrentEntryID) VALUES ('Desktop Mix', 4)");
    db.ExecNonQuery("INSERT INTO PersonalRadio (Name) VALUES ('Desktop Personal')");
    const auto desktopRows = [&]
    {
        return db.ExecGetCount(
            "SELECT (SELECT COUNT(*) FROM Playlist) + (SELECT COUNT(*) FROM PersonalRadio) + "
            "(SELECT COUNT(*) FROM Artist)");
    };

    // The mobile tables come once however often the script runs, and a mobile playlist has ids of its own.
    oc::MobileSchema::Create(db);
    oc::PlaylistRepository playlists;
    playlists.Init(mobile.db);
    oc::Playlist::Ptr playlist = new oc::Playlist();
    playlists.Insert(playlist);
    auto media = mobile.media("Mill Pond", "Ripples");
    playlists.Medias().Insert(media);
    playlist->Append(playlists, media);
    const auto before = desktopRows();
    // One Playlist row, one PersonalRadio row and the artist that mobile.media() stored make
    // three. Without this floor the comparison after the clears could pass on empty tables.
    ASSERT_GE(before, 3);

    playlists.Clear();
    playlists.Medias().Clear();
    oc::GenreImageRepository genres(mobile.db);
    genres.Clear();
    oc::ShoutcastRadioRepository stations;
    stations.Init(mobile.db);
    stations.Clear();
    EXPECT_EQ(desktopRows(), before);
    // The 4 names no entry made here; it is a marker showing that the row was left unchanged and
    // not merely still counted.
    EXPECT_EQ(db.ExecGetCount("SELECT CurrentEntryID FROM Playlist WHERE Name = 'Desktop Mix'"), 4);
    EXPECT_EQ(db.ExecGetCount("SELECT COUNT(*) FROM MobilePlaylist"), 0);
    playlists.Close();
    stations.Close();
    media->MediaID(0);
}

TEST_F(MobileTablesTest, GenreImagesFromJsonAreStoredUnderTheirOwnIds)
{
    const auto json = juce::JSON::parse(R"({"giid": 5, "gid": 3, "ti": "thumb-5.jpg"})");
    auto image = GenreImage::FromJson(json);
    EXPECT_EQ(image.GenreImageID(), 5);
    EXPECT_EQ(image.GenreID(), 3);
    EXPECT_EQ(image.ThumbImage(), "thumb-5.jpg");
    // Joined strings are empty only if each part is, so one check covers the seven fields the JSON
    // leaves out.
    EXPECT_EQ(image.BigImagePortrait() + image.BigImagePortraitUrl() + image.BigImageLandscape() +
                  image.BigImageLandscapeUrl() + image.ThumbImageUrl() + image.Attribution() +
                  image.AttributionUrl(),
              "");

    oc::GenreImageRepository genres(mobile.db);
    genres.InsertOrUpdate(image);
    image.Attribution("Photo by Ada Example");
    image.AttributionUrl("http://127.0.0.1/ada");
    genres.InsertOrUpdate(image);
    const auto stored = genres.GetByGenreImageID(5);
    EXPECT_EQ(stored.GenreID(), 3);
    EXPECT_EQ(stored.Attribution(), "Photo by Ada Example");
    EXPECT_EQ(stored.ThumbImage(), "thumb-5.jpg");

    // Image ids and genre ids overlap: genres 7 and 9 belong to images 6 and 7, whereas a search
    // by image id would find image 7 alone.
    for (const auto& [id, genre] : {std::pair<int, int>{6, 7}, {7, 9}, {8, 12}})
    {
        auto other = GenreImage::FromJson(
            juce::JSON::parse("{\"giid\": " + juce::String(id) + ", \"gid\": " + juce::String(genre) + "}"));
        genres.Insert(other);
    }
    std::set<juce::int64> found;
    for (const auto& g : genres.GetByGenreIDs({7, 9}))
        found.insert(g.GenreID());
    EXPECT_EQ(found, (std::set<juce::int64>{7, 9}));
    EXPECT_TRUE(genres.GetByGenreIDs({}).empty());

    genres.LastSyncVersion(42);
    EXPECT_EQ(genres.LastSyncVersion(), 42);
    // Clearing also takes the sync version back to 0, and a lookup of a cleared id yields an image
    // with id 0.
    genres.Clear();
    EXPECT_EQ(genres.LastSyncVersion(), 0);
    EXPECT_EQ(genres.GetByGenreImageID(5).GenreImageID(), 0);
}
} // namespace
