#pragma once

#include "oc_data/personal/LibraryDbFixture.h"

#include <oc_basics/settings/Options.h>
#include <oc_data/library/AlbumRepository.h>
#include <oc_data/library/ArtistRepository.h>
#include <oc_data/personal/OVPlaylistRepository.h>
#include <oc_data/radio/RadioRepository.h>
#include <oc_data/tracks/TrackRepository.h>

#include <memory>
#include <vector>

namespace orvane_test
{
/** A library database with the storage folder in the temp folder and the track repository wired to
    its radio, artist and album repositories as the library wires them. Rows are written with plain
    SQL where a test needs a state the repositories would not produce themselves. */
class TrackLibraryFixture : public LibraryDbFixture
{
protected:
    void SetUp() override
    {
        LibraryDbFixture::SetUp();
        previousStorage = oc::Options::StorageDirectory();
        previousRemoveShort = oc::Options::RemoveShortMedias();
        storage = temp.getChild("storage");
        storage.getChildFile("medias").createDirectory();
        oc::Options::StorageDirectory(storage);
        oc::Options::RemoveShortMedias(false);
        openRepositories();
    }

    void TearDown() override
    {
        tracks.reset();
        albums.reset();
        artists.reset();
        radios.reset();
        oc::Options::StorageDirectory(previousStorage);
        oc::Options::RemoveShortMedias(previousRemoveShort);
    }

    /** Fresh repositories with empty caches, as after a restart. */
    void openRepositories()
    {
        tracks.reset();
        albums.reset();
        artists.reset();
        radios.reset();
        radios = std::make_unique<oc::RadioRepository>();
        radios->Init(db);
        artists = std::make_unique<oc::ArtistRepository>(db);
        albums = std::make_unique<oc::AlbumRepository>(*artists, db);
        tracks = std::make_unique<oc::TrackRepository>(db);
        tracks->setRadioRepository(radios.get());
        tracks->setArtistRepository(artists.get());
        tracks->setAlbumRepository(albums.get());
    }

    /** A playlist as owner of a track list; its row is not needed by the track repository. */
    static oc::OVPlaylist::Ptr source(juce::int64 id)
    {
        auto playlist = oc::OVPlaylist::New();
        playlist->setID(id);
        return playlist;
    }

    juce::int64 insertRow(const juce::String& sql)
    {
        db->ExecNonQuery(sql);
        return sqlite3_last_insert_rowid(db->Handle());
    }

    juce::int64 addTrackRow(const juce::String& title, juce::int64 artistID = 0, juce::int64 albumID = 0)
    {
        return insertRow("INSERT INTO Track (Title, ArtistID, AlbumID) VALUES ('" + title + "', " +
                         juce::String(artistID) + ", " + juce::String(albumID) + ")");
    }

    /** A finished ten-second recording of the track with its (empty) audio file under "medias". */
    juce::int64 addMediumRow(juce::int64 trackID, juce::int64 created, bool withFile = true)
    {
        const auto name = "medias/m" + juce::String(nextFile++) + ".mp3";
        if (withFile)
            storage.getChildFile(name).replaceWithText("x");
        return insertRow(
            "INSERT INTO TrackMedia (TrackID, Filename, ContentType, InOffset, InSample, OutOffset, "
            "OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created) VALUES (" +
            juce::String(trackID) + ", '" + name + "', 'audio/mpeg', 0, 0, 1000, 441000, 2, 44100, " +
            "441000, 1000, " + juce::String(created) + ")");
    }

    juce::int64 addListRow(juce::int64 sourceID, juce::int64 currentRefID = 0)
    {
        return insertRow(
            "INSERT INTO TrackList (TrackSourceID, TrackSourceKind, CurrentTrackRefID) VALUES (" +
            juce::String(sourceID) + ", 5, " + juce::String(currentRefID) + ")");
    }

    juce::int64 addRefRow(juce::int64 listID, juce::int64 trackID, juce::int64 mediumID, int pos)
    {
        return insertRow("INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos) VALUES (" +
                         juce::String(listID) + ", " + juce::String(trackID) + ", " + juce::String(mediumID) +
                         ", " + juce::String(pos) + ")");
    }

    /** A list of n entries, each with its own track and recording, Pos 1 to n. */
    oc::TrackList::Ptr storedList(juce::int64 sourceID, int n)
    {
        const auto listID = addListRow(sourceID);
        for (int i = 1; i <= n; ++i)
        {
            const auto track = addTrackRow("T" + juce::String(i));
            addRefRow(listID, track, addMediumRow(track, i), i);
        }
        return tracks->getTrackList(source(sourceID));
    }

    /** The stored Pos values of a list in the order of the stored IDs given. */
    std::vector<int> storedPositions(const std::vector<juce::int64>& refIDs)
    {
        std::vector<int> result;
        for (auto id : refIDs)
            result.push_back(count("SELECT Pos FROM TrackRef WHERE TrackRefID = " + juce::String(id)));
        return result;
    }

    static std::vector<juce::int64> refIDs(const oc::TrackList& list)
    {
        std::vector<juce::int64> result;
        auto locked = list.getState();
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        for (auto& ref : locked.state.tracks)
            result.push_back(ref.getTrackRefID());
        return result;
    }

    static std::vector<oc::TrackRef::Ptr> refs(const oc::TrackList& list)
    {
        std::vector<oc::TrackRef::Ptr> result;
        auto locked = list.getState();
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        for (auto& ref : locked.state.tracks)
            result.push_back(const_cast<oc::TrackRef*>(&ref));
        return result;
    }

    juce::File storage;
    std::unique_ptr<oc::RadioRepository> radios;
    std::unique_ptr<oc::ArtistRepository> artists;
    std::unique_ptr<oc::AlbumRepository> albums;
    std::unique_ptr<oc::TrackRepository> tracks;

private:
    juce::File previousStorage;
    bool previousRemoveShort = false;
    int nextFile = 1;
};
} // namespace orvane_test
