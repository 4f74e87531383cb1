/*
 * Prepares the library, the panel and the playback that the mini player tests share. SetUp() seeds
 * the database and its MP3 files while the core is still closed; a test may add a second
 * recording, then opens the core and builds the panel. After that activateTwenty() fills the list,
 * refAt() picks a reference from it and playRef() plays it, in that order, as each relies on the
 * one before.
 */
#include "MiniPlayerFixture.h"

#include "../nowplaying/NowPlayingLibrary.h"
#include "../support/LightTheme.h"

#include <oc_basics/settings/Options.h>

namespace orvane_test
{
void MiniPlayerFixture::SetUp()
{
    CoreViewFixture::SetUp();
    lightTheme();
    twentyID = seedTwenty();
}

// Either pointer may be null here, as some tests drop the panel themselves. The panel refers to
// the core view, so it goes first; then the mixer loses its source, and a short pump delivers
// pending messages while the core still exists.
void MiniPlayerFixture::TearDown()
{
    if (panel != nullptr)
    {
        panel->aboutToClose();
        panel.reset();
    }
    if (coreView != nullptr)
    {
        coreView->getCore().getIMixer()->SetCurrentSource(nullptr, 0.0f, 0.0f);
        pumpFor(30);
    }
    CoreViewFixture::TearDown();
}

juce::int64 MiniPlayerFixture::seedTwenty()
{
    auto& s = seed();
    const auto id = s.addPlaylistOfTracks("Twenty", 20);
    // The seeded recordings become real MP3 files that the mixer can decode.
    const auto mp3 = toneMp3();
    const auto size = juce::String(mp3.getSize());
    sqlite3_stmt* stmt = nullptr;
    s.db->Prepare("SELECT Filename FROM TrackMedia", &stmt);
    juce::StringArray names;
    while (s.db->Step(&stmt) == SQLITE_ROW)
        names.add(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, 0)));
    // The file names were collected first so that the query is finished before the same table is
    // updated below.
    s.db->Finalize(&stmt);
    for (const auto& name : names)
    {
        auto target = oc::Options::StorageDirectory().getChildFile(name);
        target.getParentDirectory().createDirectory();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(mp3.copyFileTo(target));
    }
    // Gives every recording the true size of the copied file and a length of 132300 samples, which
    // is 3 s at 44100 Hz.
    s.db->ExecNonQuery("UPDATE TrackMedia SET OutOffset = " + size + ", FileSize = " + size +
                       ", OutSample = 132300, LengthInFrames = 132300, SampleRate = 44100");
    return id;
}

// Does not call aboutToClose() on a panel already held, so a test that builds twice closes the
// first one itself.
void MiniPlayerFixture::buildPanel()
{
    panel = std::make_unique<oc::MiniPlayerPanel>(*coreView, nullptr);
    panel->setBounds(0, 0, 320, 480);
}

// Relies on seedTwenty() having run: the new row copies the sizes and lengths written there, which
// fit because the same MP3 is copied under the new name. The media must be inserted before the
// reference, which finds it as the highest TrackMediaID. Position 100 puts the reference after the
// twenty seeded ones.
void MiniPlayerFixture::addSecondRecordingOfTheFirstTrack()
{
    auto& db = *seed().db;
    const auto first = juce::String(db.ExecGetCount("SELECT MIN(TrackID) FROM Track"));
    db.ExecNonQuery(
        "INSERT INTO TrackMedia (TrackID, Filename, ContentType, InOffset, InSample, OutOffset, "
        "OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created, Played) "
        "SELECT TrackID, 'medias/second.mp3', ContentType, InOffset, InSample, OutOffset, "
        "OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, Created + 1000, Played "
        "FROM TrackMedia WHERE TrackID = " +
        first);
    db.ExecNonQuery(
        "INSERT INTO TrackRef (TrackListID, TrackID, TrackMediaID, Pos) SELECT TrackListID, "
        "TrackID, (SELECT MAX(TrackMediaID) FROM TrackMedia), 100 FROM TrackRef WHERE TrackID = " +
        first);
    EXPECT_TRUE(toneMp3().copyFileTo(oc::Options::StorageDirectory().getChildFile("medias/second.mp3")));
}

// Needs a built panel. A failed ASSERT leaves only this helper, and the calling test carries on
// with the failure recorded; the same holds for playRef().
void MiniPlayerFixture::activateTwenty(int rows)
{
    coreLibrary()->setActive(twentyID, 5, false, false, false);
    ASSERT_TRUE(pumpUntil([&] { return panel->getTrackList().getNumRows() == rows; }, 20000))
        << "the list shows the playlist";
}

oc::ITrackRef::Ptr MiniPlayerFixture::refAt(int row)
{
    // The track view is null until a library has reached the panel, so call this after
    // activateTwenty(). A row without an entry gives a null reference.
    const auto* item = panel->getTrackView()->getEntry(row);
    return item != nullptr ? item->getITrackRef() : nullptr;
}

void MiniPlayerFixture::playRef(oc::ITrackRef::Ptr ref)
{
    auto* transport = coreView->getCore().getTransport();
    ASSERT_NE(transport, nullptr);
    transport->setCurrentTrackRef(ref, 0.5f, 0.0f, true);
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            // Compares the reference as well, so a stream left from an earlier track does not end
            // the wait.
            auto stream = transport->getCurrentStream();
            return stream != nullptr && stream->getITrackRef() == ref;
        },
        20000))
        << "the mixer plays the reference";
    // The recordings last 3 s: paused, the reference stays the current one however slow the machine.
    coreView->getCore().getIMixer()->SetPlay(false);
}
} // namespace orvane_test
