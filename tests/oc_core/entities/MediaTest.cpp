/*
 * Checks a media object first by itself and then together with its database row and its files. The
 * value checks cover length, names and flags without a database; the storage checks use a fixture
 * that supplies a database and a repository on top of it. Releasing the last reference to a media
 * can delete its files, depending on its flags, its length and the removal options. Several checks
 * therefore depend on when a reference goes away, and take file paths from the object before that.
 */
#include "MobileDatabase.h"

#include <oc_core/entities/MediaRepository.h>

#include <gtest/gtest.h>

namespace
{
using oc::Media;

// Whole hours drop out, fractions are cut rather than rounded, and the sign is ignored: 3725 s is
// 1 h 2 min 5 s and shows as 02:05, 59.999 stays 00:59.
TEST(MediaValues, SecondsStringShowsMinutesAndSecondsOnly)
{
    const std::pair<double, const char*> cases[] = {{75.4, "01:15"},   {3725.0, "02:05"}, {0.0, "00:00"},
                                                    {59.999, "00:59"}, {-75.0, "01:15"},  {600.0, "10:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Media::SecondsString(seconds), text) << seconds;
}

// The length is the distance between the cut points divided by the rate: (441000 - 44100) / 44100
// = 9 s. Where no length can be formed the seconds are 0.0 and the text is empty, not 00:00.
TEST(MediaValues, LengthFollowsTheCutPointsAndTheRate)
{
    struct Case
    {
        juce::int64 inSample, outSample, frames;
        long rate;
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0, 441000, 441000, 44100, 10.0, "00:10"},
                          {44100, 441000, 396900, 44100, 9.0, "00:09"},
                          {441000, 44100, 0, 44100, 0.0, ""}, // out before in
                          {0, 441000, 441000, 0, 0.0, ""},    // rate unknown
                          {0, 0, 0, 44100, 0.0, ""}};
    for (const auto& c : cases)
    {
        Media::Ptr media = new Media("medias/a.mp3", "audio/mpeg");
        media->SetBegin(0, 0, c.inSample, c.rate);
        media->SetEnd(100, c.outSample, c.frames, 100);
        EXPECT_DOUBLE_EQ(media->LengthInSeconds(), c.seconds) << c.outSample;
        EXPECT_EQ(media->LengthInSecondsString(), c.text) << c.outSample;
    }

    // Before SetEnd, -1 marks the out sample, file size and frame count as unknown, while the byte
    // offsets already start at a usable 0.
    Media::Ptr fresh = new Media();
    EXPECT_EQ(fresh->InOffset(), 0);
    EXPECT_EQ(fresh->OutOffset(), 0);
    EXPECT_EQ(fresh->OutSample(), -1);
    EXPECT_EQ(fresh->FileSize(), -1);
    EXPECT_EQ(fresh->LengthInFrames(), -1);
    EXPECT_FALSE(fresh->WritingHasFinished());
    EXPECT_EQ(fresh->LengthInSecondsString(), "");
    // The offset given to the constructor sets both ends, so the media starts as an empty range at
    // byte 500.
    Media::Ptr atOffset = new Media("medias/b.mp3", "audio/mpeg", 500);
    EXPECT_EQ(atOffset->InOffset(), 500);
    EXPECT_EQ(atOffset->OutOffset(), 500);
}

TEST(MediaValues, ShortTitleAndPublicFilenameStayOneSafeName)
{
    struct Case
    {
        const char* artist;
        juce::String title;
        const char* contentType;
        juce::String shortTitle;
        juce::String publicName;
    };
    // 27 characters repeated 20 times make 540, well past the 255 bytes a file name may have.
    const juce::String longTitle = juce::String::repeatedString("Ballad of the Endless Road ", 20);
    // An empty expectation means that the exact text is not compared; the general rules at the end
    // of the loop still apply to that case. The slash in the first artist stays in the short title
    // and disappears only from the public name.
    const Case cases[] = {
        {"Polder/Kites", "Back to the Dunes", "audio/mpeg", "Polder/Kites - Back to the Dunes",
         "PolderKites - Back to the Dunes.mp3"},
        {"", "Only a Title", "audio/aac", "Only a Title", "Only a Title.aac"},
        {"Only an Artist", "", "audio/ogg", "Only an Artist", "Only an Artist.ogg"},
        {"Quiet Yard", "Tabs\tand\nbreaks", "application/x-thing", "Quiet Yard - Tabs\tand\nbreaks", ""},
        {"Quiet Yard", longTitle, "audio/mpeg", "", ""},
    };
    for (const auto& c : cases)
    {
        Media::Ptr media = new Media("medias/c.mp3", c.contentType);
        oc::Artist::Ptr artist = new oc::Artist();
        artist->Name(c.artist);
        media->MediaArtist(artist);
        media->Title(c.title);
        if (c.shortTitle.isNotEmpty())
            EXPECT_EQ(media->ToShortTitle(), c.shortTitle);
        const auto name = media->PublicFilename();
        if (c.publicName.isNotEmpty())
            EXPECT_EQ(name, c.publicName);
        // Whatever the tags hold, the name is one entry of at most 255 bytes with the format's extension.
        EXPECT_FALSE(name.containsAnyOf("/\t\n\r")) << name;
        // The limit counts UTF-8 bytes, not characters, so a title with accented letters reaches
        // it sooner.
        EXPECT_LE(name.getNumBytesAsUTF8(), 255u) << name;
        // The extension follows the content type and not the stored name, which ends in mp3 for
        // each case.
        EXPECT_TRUE(name.endsWith(oc::FeedFormat::GetFileExtension(oc::FeedFormat::GetType(c.contentType))))
            << name;
    }
}

// Setting either flag clears the other, and pinning clears the partial mark as well. Taking the
// pin off again does not bring back the deleted flag it had cleared.
TEST(MediaValues, PinnedAndDeletedExcludeEachOther)
{
    Media media;
    media.Deleted(true);
    media.Pinned(true);
    EXPECT_FALSE(media.Deleted());
    media.PartialTrack(true);
    media.Deleted(true);
    EXPECT_FALSE(media.Pinned());
    media.Pinned(true);
    EXPECT_FALSE(media.PartialTrack());
    media.Pinned(false);
    EXPECT_FALSE(media.Deleted());
}

class MediaStorageTest : public ::testing::Test
{
protected:
    // Must stay declared before the repository, which is built from its db member and has to be
    // destroyed first.
    orvane_test::MobileDatabase mobile;
    oc::MediaRepository medias{mobile.db};
};

TEST_F(MediaStorageTest, DeletableFollowsTheFlagsAndTheSettings)
{
    struct Case
    {
        bool stored, finished, deleted, partial, pinned, removeShort, removePartial;
        double seconds;
        bool deletable;
    };
    const Case cases[] = {
        // stored finished deleted partial pinned removeShort removePartial seconds -> deletable
        {false, true, true, false, false, true, true, 5, false}, // never stored
        {true, false, true, false, false, true, true, 5, false}, // still being written
        {true, true, false, false, false, true, false, 5, true}, // short
        {true, true, false, false, true, true, false, 5, false}, // short but pinned
        {true, true, false, false, false, false, false, 5, false},
        {true, true, false, false, false, true, false, 15, false}, // long enough
        {true, true, true, false, false, false, false, 300, true},
        {true, true, false, true, false, false, true, 300, true},
        {true, true, false, true, false, false, false, 300, false},
    };
    // With the limit at 10 s, the 5 s cases count as short and the 15 s case does not.
    oc::Options::MinimumMediaLength(10);
    for (const auto& c : cases)
    {
        oc::Options::RemoveShortMedias(c.removeShort);
        oc::Options::RemovePartialMedias(c.removePartial);
        Media::Ptr media = new Media("medias/d.mp3", "audio/mpeg");
        // SetBegin alone leaves the media unfinished; only SetEnd marks the writing as done, which
        // is why the unfinished case skips it.
        media->SetBegin(0, 0, 0, 44100);
        // The frame count is passed as 0, so the out sample alone separates the cases: 5 s gives
        // 220500 and 15 s gives 661500.
        if (c.finished)
            media->SetEnd(10, (juce::int64)(c.seconds * 44100), 0, 10);
        // An ID of 0 means that the media has no row; any other number would do in place of 7.
        media->MediaID(c.stored ? 7 : 0);
        media->Deleted(c.deleted);
        media->PartialTrack(c.partial);
        // Pinning comes last because it clears the deleted and partial flags; no case combines
        // them with a pin.
        if (c.pinned)
            media->Pinned(true);
        EXPECT_EQ(media->Deletable(), c.deletable) << c.stored << c.finished << c.deleted << c.partial
                                                   << c.pinned << c.removeShort << c.removePartial;
        media->MediaID(0); // keeps the destructor away from the files of other cases
    }
}

TEST_F(MediaStorageTest, StoredMediaComeBackByIdAndByExactFilename)
{
    auto media = mobile.media("Harbour Lights", "Low Tide", 200.0);
    media->Album("Shoreline");
    media->Year(2011);
    media->SourceFeedName("Radio Seaside");
    media->LastPlayed(oc::Database::FromEpochTime(1700000000));
    media->NeedMusicBrainzSearch(true);
    // Insert writes the new row's ID back into the object, and the lookups below rely on it.
    medias.Insert(media);
    ASSERT_NE(media->MediaID(), 0);

    auto loaded = medias.GetByID(media->MediaID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Title(), "Low Tide");
    EXPECT_EQ(loaded->Album(), "Shoreline");
    EXPECT_EQ(loaded->Year(), 2011);
    EXPECT_EQ(loaded->SourceFeedName(), "Radio Seaside");
    EXPECT_EQ(loaded->LastPlayed(), oc::Database::FromEpochTime(1700000000));
    EXPECT_TRUE(loaded->NeedMusicBrainzSearch());
    EXPECT_EQ(loaded->OutSample(), 200 * 44100);
    EXPECT_TRUE(loaded->WritingHasFinished());
    EXPECT_FALSE(loaded->Deleted());
    ASSERT_NE(loaded->MediaArtist(), nullptr);
    EXPECT_EQ(loaded->MediaArtist()->Name(), "Harbour Lights");

    loaded->Title("Low Tide (Reprise)");
    loaded->Pinned(true);
    // The change is made on the loaded copy, so the lookups that follow can only see it through
    // the database.
    medias.Update(loaded);
    EXPECT_EQ(medias.GetByFilename(media->Filename())->Title(), "Low Tide (Reprise)");
    EXPECT_TRUE(medias.GetByFilename(media->Filename())->Pinned());
    // The lookup matches the name as it is stored; the full path of the same file finds nothing.
    EXPECT_EQ(medias.GetByFilename(media->AbsoluteFilename().getFullPathName()), nullptr);
    EXPECT_EQ(medias.GetByID(media->MediaID() + 100), nullptr);
    EXPECT_NE(medias.GetByID(media->MediaID()), nullptr); // the statement stays usable
}

TEST_F(MediaStorageTest, AnUnfinishedRowIsNeitherDeletedNorPurgeableAndKeepsItsFile)
{
    // A row stored while the song is still being recorded: lengths not known yet.
    auto recording = mobile.media("Night Shift", "Still Recording");
    // Shares the file name of the recording above, so a file already exists that a wrong decision
    // could delete.
    Media::Ptr unfinished = new Media(recording->Filename(), "audio/mpeg", 0, 0, false);
    unfinished->MediaArtist(recording->MediaArtist());
    unfinished->Title("Still Recording");
    medias.Insert(unfinished);
    const auto file = unfinished->AbsoluteFilename();
    ASSERT_TRUE(file.existsAsFile());

    // With short media set to be removed, an unknown length mistaken for 0 s would make this row
    // deletable.
    oc::Options::RemoveShortMedias(true);
    oc::Options::MinimumMediaLength(10);
    {
        // The inner block releases the loaded copy at its end, before the file is checked again; a
        // destructor that took the copy for deletable would have removed the file by then.
        auto loaded = medias.GetByID(unfinished->MediaID());
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(loaded->Deleted());
        EXPECT_FALSE(loaded->WritingHasFinished());
        EXPECT_FALSE(loaded->Deletable());
        EXPECT_FALSE(loaded->Purgeable());
        EXPECT_EQ(loaded->OutSample(), -1);
    }
    EXPECT_TRUE(file.existsAsFile()) << "releasing a loaded copy of a recording in progress removed its file";

    // Once its end is known and stored, the same row is an ordinary finished media.
    unfinished->SetEnd(1000, 300 * 44100, 300 * 44100, 1000);
    // The rate arrives here; without it the length would stay 0.0 in spite of the 300 s out
    // sample, and the short-media option is still on.
    unfinished->SetBegin(0, 0, 0, 44100);
    medias.Update(unfinished);
    // The loaded copy is released at the end of this statement, so the file check after it also
    // shows that being purgeable does not delete anything on release.
    EXPECT_TRUE(medias.GetByID(unfinished->MediaID())->Purgeable());
    EXPECT_TRUE(file.existsAsFile());
}

TEST_F(MediaStorageTest, ReleasingADeletedMediaRemovesItsFilesAndWritingMovesTheEnd)
{
    auto media = mobile.media("Paper Boats", "Drift");
    medias.Insert(media);
    // The paths are taken now because the object is gone by the time the files are checked.
    const auto audio = media->AbsoluteFilename();
    // Same base name with another extension: such side files have to go together with the audio.
    const auto side = audio.withFileExtension("env");
    side.replaceWithText("envelope");
    media->AbsolutePlaylistImagePath().create();
    const auto picture = media->AbsolutePlaylistImagePath();

    Media::Ptr writing = new Media(Media::CreateUniqueFilename(oc::FeedFormat::eMP3), "audio/mpeg", 0);
    ASSERT_TRUE(writing->OpenWrite());
    const std::vector<juce::uint8> bytes(4096, 7);
    writing->Write(bytes.data(), bytes.size());
    // The out offset moves with each write, from 0 to 4096 here, before the file is closed.
    EXPECT_EQ(writing->OutOffset(), 4096);
    writing->CloseWrite();
    EXPECT_EQ(writing->LengthInBytes(), 4096);
    const auto copy = mobile.settings.folder().getChild("copy.mp3");
    EXPECT_TRUE(writing->CopyFile(copy));
    EXPECT_EQ(copy.getSize(), 4096);
    EXPECT_NE(Media::CreateUniqueFilename(oc::FeedFormat::eMP3), writing->Filename());

    // The flag only marks the media; the files go when the last reference is dropped on the next
    // line, so no other reference may be held here.
    media->Deleted(true);
    media = nullptr;
    EXPECT_FALSE(audio.existsAsFile());
    EXPECT_FALSE(side.existsAsFile());
    EXPECT_FALSE(picture.existsAsFile());
}
} // namespace
