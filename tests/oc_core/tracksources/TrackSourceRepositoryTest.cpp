/*
 * Stores track sources in the database and reads them back, once through TrackSourceRepository and
 * once through the older PersonalRadioRepository, which keeps its links in a separate table. The
 * fixture supplies two stored stations, from which each test builds radios in memory before
 * handing them to a repository. A source's trackSourceID is usable after that store, so the insert
 * comes ahead of every lookup. Results are checked twice, through the repository's own readers and
 * through plain SQL row counts, so a reader and a writer that share a mistake cannot hide it from
 * the test.
 */
#include "TrackSourceFakes.h"

#include <oc_core/radiosources/StationRadioSource.h>
#include <oc_core/tracksources/PersonalPlaylist.h>
#include <oc_core/tracksources/PersonalRadio.h>
#include <oc_core/tracksources/PersonalRadioRepository.h>
#include <oc_core/tracksources/TrackSourceRepository.h>

#include <gtest/gtest.h>

namespace
{
using namespace orvane_test;
using oc::PersonalPlaylist;
using oc::PersonalRadio;
using oc::StationRadioSource;
using oc::TrackSourceRepository;

class TrackSourceStore : public ::testing::Test
{
protected:
    // Declared ahead of the repository because members are destroyed in reverse order: the
    // database outlives the objects that work on it.
    MobileDatabase data;
    oc::RadioRepository radios;
    oc::Radio::Ptr alpha, beta;

    void SetUp() override
    {
        // Init comes first, since storedStation inserts through this repository. The differing
        // server ids keep the two stations apart.
        radios.Init(data.db);
        alpha = storedStation(radios, "Station Alpha", 501);
        beta = storedStation(radios, "Station Beta", 502);
    }
    void TearDown() override { radios.Close(); }

    // Builds the radio in memory and leaves storing it to the test, so one helper serves both
    // repositories.
    PersonalRadio::Ptr radioWith(std::initializer_list<oc::Radio::Ptr> stations, bool userCreated = true,
                                 const juce::String& title = "Mix")
    {
        PersonalRadio::Ptr radio = new PersonalRadio();
        radio->title(title);
        radio->isUserCreated(userCreated);
        for (const auto& station : stations)
            radio->addSource(new StationRadioSource(station));
        return radio;
    }

    // Reads the link table directly, so the count does not depend on how a repository loads
    // sources.
    int links(juce::int64 id)
    {
        return countOf(*data.db, "SELECT COUNT(*) FROM PersonalRadioRadioSource WHERE TrackSourceID = " +
                                     juce::String(id));
    }
};

TEST_F(TrackSourceStore, InsertUpdateAndReloadKeepTheLinksOfTheSources)
{
    TrackSourceRepository repository(data.db);
    auto radio = radioWith({alpha, beta});
    // The result tells an insert from an update: true here for a new row, false further down when
    // the same radio is stored again.
    EXPECT_TRUE(repository.insertOrUpdate(*radio));
    ASSERT_GT(radio->trackSourceID(), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM TrackSource WHERE TypeID = 0"), 1);
    EXPECT_EQ(links(radio->trackSourceID()), 2);

    // A fresh repository reads both stations back as sources.
    TrackSourceRepository fresh(oc::Database::Create(oc::Options::DatabaseFile()));
    // The smart pointer takes its own reference before the temporary returned by getByID is
    // released at the end of the statement. A source of another kind would make the cast null,
    // which the next assertion catches.
    PersonalRadio::Ptr reloaded = dynamic_cast<PersonalRadio*>(fresh.getByID(radio->trackSourceID()).get());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->sourcesCount(), 2u);
    EXPECT_EQ(reloaded->title(), "Mix");

    // Removing one source deletes exactly its link.
    reloaded->removeSource(new StationRadioSource(alpha));
    // No store call lies between the removal and this count, so removeSource itself deletes the
    // link. It was given a new object around the same station, which means sources are not matched
    // by address.
    EXPECT_EQ(links(radio->trackSourceID()), 1);
    EXPECT_FALSE(reloaded->isPlayingOnlySource(alpha->getID(), oc::IRadioSource::eRadio));
    EXPECT_TRUE(reloaded->isPlayingOnlySource(beta->getID(), oc::IRadioSource::eRadio));
    EXPECT_FALSE(repository.insertOrUpdate(*reloaded));
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM TrackSource WHERE TypeID = 0"), 1);
}

TEST_F(TrackSourceStore, ALinkToAStationThatIsGoneIsDroppedOnTheNextStore)
{
    TrackSourceRepository repository(data.db);
    auto radio = radioWith({alpha, beta});
    repository.insert(*radio);
    // The station goes after the radio was stored with two links, so the reload finds one source
    // that can still be built.
    radios.Delete(alpha);

    PersonalRadio::Ptr reloaded =
        dynamic_cast<PersonalRadio*>(repository.getByID(radio->trackSourceID()).get());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->sourcesCount(), 1u);
    repository.update(*reloaded);
    // The update writes the links of the sources the radio now holds, which leaves beta's link and
    // drops alpha's.
    EXPECT_EQ(links(radio->trackSourceID()), 1);
}

TEST_F(TrackSourceStore, ReadersSelectByKindUserAndFavourite)
{
    TrackSourceRepository repository(data.db);
    auto hidden = radioWith({alpha}, false, "Hidden");
    auto mine = radioWith({alpha}, true, "Mine");
    mine->favorite(true);
    auto playlist = PersonalPlaylist::create();
    playlist->title("Songs");
    playlist->isUserCreated(true);
    auto automatic = PersonalPlaylist::create();
    automatic->title("Automatic");
    // The element type is spelled out because radios and playlists are different classes, and a
    // plain braced list could not deduce a common pointer type.
    for (oc::ITrackSource* source :
         std::initializer_list<oc::ITrackSource*>{hidden.get(), mine.get(), playlist.get(), automatic.get()})
        repository.insert(*source);

    // Both radios contain alpha, yet the lookup gives the one that is not user-created. For beta
    // no radio exists, so the answer is null.
    auto found = repository.getPersonalRadioByRadioSource(alpha->getID(), oc::IRadioSource::eRadio);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->trackSourceID(), hidden->trackSourceID()) << "only the hidden radio wraps a station";
    EXPECT_EQ(repository.getPersonalRadioByRadioSource(beta->getID(), oc::IRadioSource::eRadio), nullptr);

    TrackSourceRepository::PersonalRadios personal, favourites;
    repository.getPersonalRadios(personal);
    repository.getFavorites(favourites);
    ASSERT_EQ(personal.size(), 1u);
    EXPECT_EQ(personal[0]->title(), "Mine");
    EXPECT_EQ(favourites.size(), 1u);

    TrackSourceRepository::PersonalPlaylists recents, playlists;
    repository.getRecents(recents);
    repository.getPlaylists(playlists);
    // Two playlists are stored and both count as recent, while getPlaylists keeps just the
    // user-created one.
    EXPECT_EQ(recents.size(), 2u) << "recents hold playlists that are not user-created";
    ASSERT_EQ(playlists.size(), 1u);
    EXPECT_EQ(playlists[0]->title(), "Songs");
    EXPECT_TRUE(repository.isFavorite(*mine));
    EXPECT_FALSE(repository.isFavorite(*hidden));

    // update never changes the kind.
    data.db->ExecNonQuery("UPDATE TrackSource SET TypeID = 0 WHERE TrackSourceID = " +
                          juce::String(playlist->trackSourceID()));
    // The row's kind was switched to 0 behind the object's back. If update wrote the kind, two
    // rows of kind 1 would be counted; one is expected, the automatic playlist.
    repository.update(*playlist);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM TrackSource WHERE TypeID = 1"), 1);
}

TEST_F(TrackSourceStore, RemoveDeletesRowLinksPlaylistAndEntriesButNoMedia)
{
    TrackSourceRepository repository(data.db);
    oc::PlaylistRepository playlists;
    playlists.Init(data.db);
    oc::Playlist::Ptr list = new oc::Playlist();
    playlists.Insert(list);
    auto media = data.media("Invented Artist", "First Song");
    playlists.Medias().Insert(media);
    // The list and the song were inserted first, so the new entry can refer to ids that exist.
    list->Append(playlists, media);

    auto radio = radioWith({alpha, beta});
    radio->playlistID(list->PlaylistID());
    repository.insert(*radio);

    auto other = radioWith({beta}, true, "Other");
    repository.insert(*other);
    // Clearing leaves 2 + 1 = 3 links behind, so the removal below has link rows to delete
    // although its TrackSource row is already gone.
    repository.clear();
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM TrackSource"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM PersonalRadioRadioSource"), 3) << "clear keeps links";

    // Works from the two ids alone. The other radio's link and the song's Media row must survive.
    repository.remove(radio->trackSourceID(), radio->playlistID());
    EXPECT_EQ(links(radio->trackSourceID()), 0);
    EXPECT_EQ(links(other->trackSourceID()), 1);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePlaylist"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePlaylistEntry"), 0);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM Media"), 1);
    playlists.Close();
}

TEST_F(TrackSourceStore, LastPlayedIsReadFromTheMobileLayersOwnKey)
{
    TrackSourceRepository repository(data.db);
    EXPECT_EQ(TrackSourceRepository::getLastPlayed(), nullptr);
    auto radio = radioWith({alpha});
    repository.insert(*radio);
    TrackSourceRepository::storeCurrentTrackSourceID(*data.db, radio->trackSourceID());
    // Takes no database argument, unlike the call that stored the id, so it has to find the
    // library by itself.
    auto last = TrackSourceRepository::getLastPlayed();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->trackSourceID(), radio->trackSourceID());
    EXPECT_EQ(oc::Options::CurrentTrackSourceID(), 0) << "the desktop's key is left alone";
}

//==================================================================================================
TEST_F(TrackSourceStore, OlderPersonalRadioStoreBuildsRadiosFromItsOwnTables)
{
    // Both stores share the PersonalRadio class but not the link table, hence the counts of 2 and
    // 0 below.
    oc::PersonalRadioRepository older(data.db);
    auto radio = radioWith({alpha, beta}, false, "Wrapped");
    older.Insert(*radio);
    EXPECT_TRUE(older.Exists(*radio));
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePersonalRadioRadioSource"), 2);
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM PersonalRadioRadioSource"), 0);

    auto byID = older.GetByID(radio->trackSourceID());
    ASSERT_NE(byID, nullptr);
    EXPECT_EQ(byID->title(), "Wrapped");
    EXPECT_EQ(byID->sourcesCount(), 2u);
    EXPECT_EQ(older.GetByRadioSource(beta->getID(), oc::IRadioSource::eRadio)->trackSourceID(),
              radio->trackSourceID());

    auto mine = radioWith({alpha}, true, "Mine");
    mine->favorite(true);
    older.InsertOrUpdate(*mine);
    oc::PersonalRadioRepository::Radios all, favourites, byIDs;
    older.Get(all);
    older.GetFavorites(favourites);
    // The ids 0 and -4 match no row and are skipped without leaving gaps. The result follows the
    // requested order: "Mine" comes first although it was stored second.
    older.GetByIDs({0, -4, mine->trackSourceID(), radio->trackSourceID()}, byIDs);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(favourites.size(), 1u);
    EXPECT_TRUE(older.IsFavorite(*mine));
    ASSERT_EQ(byIDs.size(), 2u);
    EXPECT_EQ(byIDs[0]->title(), "Mine");

    older.Delete(radio->trackSourceID(), radio->playlistID());
    EXPECT_FALSE(older.Exists(*radio));
    // Three links existed, two for "Wrapped" and one for "Mine"; the last one stays.
    EXPECT_EQ(countOf(*data.db, "SELECT COUNT(*) FROM MobilePersonalRadioRadioSource"), 1);
}
} // namespace
