/*
 * Runs the exporter on real recordings and checks the names, tags, cover, byte range, conflict
 * answers and playlist it leaves in an export folder. The suite makes its source files once; tests
 * copy them into their own storage folder, wrap them in media and track references, and hand these
 * to an exporter. exportTrack() works on the current track and next() moves on, so a test may
 * export one track several times. Results are read back from disk with TagLib, ffprobe or plain
 * byte comparison.
 */
#include "common/TempFolder.h"

#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/library/Album.h>
#include <oc_data/library/Artist.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>
#include <oc_engine/export/TrackExport.h>
#include <oc_engine/export/iTunesBridge.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace
{
using namespace oc;
using orvane_test::runProcess;
using orvane_test::TempFolder;

/** A storage folder with one MP3 and one AAC recording made by lame and ffmpeg, and an export folder. */
class TrackExportTest : public ::testing::Test
{
protected:
    // Makes a three-second 440 Hz stereo tone and encodes it, so sox, lame and ffmpeg must be on
    // the machine that runs the suite. Encoding happens once because the tests only copy these
    // files; none may write to them.
    static void SetUpTestSuite()
    {
        sources = std::make_unique<TempFolder>();
        const auto wav = sources->getChild("tone.wav").getFullPathName();
        ASSERT_EQ(runProcess({"sox", "-n", "-r", "44100", "-c", "2", wav, "synth", "3", "sine", "440"}), 0);
        ASSERT_EQ(runProcess(
                      {"lame", "--quiet", "-b", "128", wav, sources->getChild("tone.mp3").getFullPathName()}),
                  0);
        ASSERT_EQ(runProcess({"lame", "--quiet", "-b", "128", "--add-id3v2", "--tt", "Old title", "--ta",
                              "Old artist", wav, sources->getChild("tagged.mp3").getFullPathName()}),
                  0);
        ASSERT_EQ(runProcess({"ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "64k", "-f",
                              "adts", sources->getChild("tone.aac").getFullPathName()}),
                  0);
    }
    static void TearDownTestSuite() { sources.reset(); }

    void SetUp() override
    {
        // The storage folder is a setting shared by the whole process. It is saved here and put
        // back in TearDown(), or later tests would look for recordings in this test's folder.
        previousStorage = Options::StorageDirectory();
        storage = temp.getChild("storage");
        storage.getChildFile("medias").createDirectory();
        // Set before any media is made: recording() copies to medias/ below this folder and gives
        // TrackMedia only the relative path.
        Options::StorageDirectory(storage);
        exportFolder = temp.getChild("export");
        exportFolder.createDirectory();
        radio = Radio::New();
        radio->setName("Test FM");
    }

    void TearDown() override { Options::StorageDirectory(previousStorage); }

    /** A finished recording of the fixture file, copied into the storage folder under name. */
    TrackMedia::Ptr recording(const juce::String& name, bool aac = false, bool finish = true,
                              const juce::String& sourceName = {})
    {
        // A given source name wins over the aac flag here, but the media type below still follows
        // the flag, so the two have to agree: "tagged.mp3" goes with aac = false.
        const auto source = sources->getChild(sourceName.isNotEmpty() ? sourceName
                                              : aac                   ? "tone.aac"
                                                                      : "tone.mp3");
        const auto relative = "medias/" + name;
        EXPECT_TRUE(source.copyFileTo(storage.getChildFile(relative)));
        auto media = TrackMedia::New(radio, relative, aac ? "audio/aac" : "audio/mpeg");
        // juce::Time counts months from 0, so this is 3 March 2026, 14:05. A fixed time makes the
        // date in the exported comment predictable.
        media->setCreated(juce::Time(2026, 2, 3, 14, 5, 0));
        // With finish = false the media stays open after this, so that the caller can choose where
        // the recording begins and ends before closing it.
        media->bytesWritten((size_t) source.getSize());
        if (finish)
            media->finishWriting(source.getSize());
        return media;
    }

    // An empty artist or album leaves the track without that object instead of giving it one with
    // an empty name. Without media the reference gets a path under which no file is created, which
    // is enough for tests that ask for a file name but export nothing.
    ITrackRef::Ptr trackRef(const juce::String& artist, const juce::String& album, const juce::String& title,
                            TrackMedia::Ptr media = nullptr)
    {
        Track::Ptr track = new Track();
        track->setTitle(title);
        if (artist.isNotEmpty())
        {
            Artist::Ptr a = new Artist();
            a->Name(artist);
            track->setArtist(a);
        }
        if (album.isNotEmpty())
        {
            Album::Ptr b = new Album();
            b->setAlbumID(++albumIds);
            b->setName(album);
            track->setAlbum(b);
        }
        return new TrackRef(nullptr, track,
                            media != nullptr ? media : TrackMedia::New(radio, "medias/x.mp3", "audio/mpeg"));
    }

    // The defaults give scheme 0 with tags and no playlist. "My Radio" is the name the playlist
    // file gets, so the playlist test finds it as My Radio.m3u8.
    TrackExport::Ptr exporter(const TrackExport::TrackRefs& refs, int scheme = 0, bool tags = true,
                              bool playlist = false)
    {
        return TrackExport::New(refs, playlist, "My Radio", true, exportFolder, scheme, tags, true);
    }

    juce::String relativeExport(const juce::File& file) const
    {
        return file.getRelativePathFrom(exportFolder);
    }

    static inline std::unique_ptr<TempFolder> sources;
    TempFolder temp;
    juce::File storage, exportFolder, previousStorage;
    Radio::Ptr radio;
    juce::int64 albumIds = 0;
};

// Schemes 0 to 3 put the file straight into the export folder, 4 to 7 into an artist folder, and 8
// to 10 into an album folder below the artist's. Empty parts vanish together with their separator:
// scheme 3 with index 4, artist X, no album and title Y gives "005 - X - Y.mp3".
TEST_F(TrackExportTest, NamingSchemesGiveTheExpectedPaths)
{
    struct Case
    {
        int scheme, index;
        juce::String artist, album, title, expected;
    };
    // Each of these characters takes two bytes in UTF-8, so the title needs 600 bytes. A cut at
    // 255 characters would still leave 510 bytes, so the limit has to be counted in bytes.
    const juce::String longTitle = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 300);
    // The index counts from 0 and is shown from 1 with at least three digits, so 999 becomes 1000.
    // Slashes and colons are dropped, not replaced: AC/DC becomes ACDC. In the case with ".." the
    // artist and album give no folder at all, and the title loses only its slashes, which leaves
    // "....etcpasswd" as a single name.
    const Case cases[] = {
        {0, 0, "A", "B", "T", "A - T.mp3"},
        {1, 0, "A", "B", "T", "A - B - T.mp3"},
        {2, 0, "A", "B", "T", "001 - A - T.mp3"},
        {3, 0, "A", "B", "T", "001 - A - B - T.mp3"},
        {4, 0, "A", "B", "T", "A/T.mp3"},
        {5, 0, "A", "B", "T", "A/A - T.mp3"},
        {6, 0, "A", "B", "T", "A/B - T.mp3"},
        {7, 0, "A", "B", "T", "A/A - B - T.mp3"},
        {8, 0, "A", "B", "T", "A/B/T.mp3"},
        {9, 0, "A", "B", "T", "A/B/A - T.mp3"},
        {10, 0, "A", "B", "T", "A/B/A - B - T.mp3"},
        {3, 4, "X", "", "Y", "005 - X - Y.mp3"},
        {1, 0, "", "", "Y", "Y.mp3"},
        {8, 0, "", "Alb", "T", "Alb/T.mp3"},
        {0, 0, "", "", "", "Unkown Track.mp3"},
        {2, 999, "A", "", "T", "1000 - A - T.mp3"},
        {4, 0, "AC/DC", "", "T: live", "ACDC/T live.mp3"},
        {8, 0, "..", "..", "../../etc/passwd", "....etcpasswd.mp3"},
        {5, 0, "Bj\xc3\xb6rk", "", "J\xc3\xb3ga", "Bj\xc3\xb6rk/Bj\xc3\xb6rk - J\xc3\xb3ga.mp3"},
        {0, 0, "Tab\tand\nline", "", "Bell\x07", "Tabandline - Bell.mp3"},
    };
    for (const auto& c : cases)
    {
        auto ref = trackRef(juce::String::fromUTF8(c.artist.toRawUTF8()), c.album,
                            juce::String::fromUTF8(c.title.toRawUTF8()));
        const auto file = TrackExport::getExportFilename(exportFolder, c.scheme, ref, c.index);
        EXPECT_EQ(relativeExport(file), juce::String::fromUTF8(c.expected.toRawUTF8()))
            << "scheme " << c.scheme << " artist " << c.artist;
        EXPECT_TRUE(file.isAChildOf(exportFolder));
    }

    // A name from a 300-character tag still fits a file system's 255 bytes.
    const auto file = TrackExport::getExportFilename(exportFolder, 0, trackRef("", "", longTitle), 0);
    EXPECT_LE(file.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE(file.getFileName().endsWith(".mp3"));

    // C1 controls and line separators from tags stay out of file names.
    const auto separated =
        TrackExport::getExportFilename(exportFolder, 0,
                                       trackRef(juce::String::fromUTF8("Next\xc2\x85line"), "",
                                                juce::String::fromUTF8("Ls\xe2\x80\xa8Ps\xe2\x80\xa9"
                                                                       "Csi\xc2\x9b")),
                                       0);
    EXPECT_EQ(relativeExport(separated), "Nextline - LsPsCsi.mp3");

    // A long artist name leaves each title its share: different songs keep different names.
    const auto longArtist = juce::String::repeatedString("Artist ", 60);
    // The artist alone has 7 x 60 = 420 characters. Cutting the joined name at its end would drop
    // both titles and make the two songs collide, so the shortening has to come out of the artist
    // part.
    const auto one = TrackExport::getExportFilename(exportFolder, 0, trackRef(longArtist, "", "Song One"), 0);
    const auto two = TrackExport::getExportFilename(exportFolder, 0, trackRef(longArtist, "", "Song Two"), 0);
    EXPECT_NE(one, two);
    EXPECT_TRUE(one.getFileName().endsWith(" - Song One.mp3")) << one.getFileName();
    EXPECT_LE(one.getFileName().getNumBytesAsUTF8(), 255u);
    // All three parts are too long by themselves here: 420, 420 and 600 bytes. The title must
    // still keep at least two of its characters.
    const auto both =
        TrackExport::getExportFilename(exportFolder, 1, trackRef(longArtist, longArtist, longTitle), 0);
    EXPECT_LE(both.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE(both.getFileName().contains(juce::String::fromUTF8("\xc3\xa9\xc3\xa9")))
        << "the title keeps a share";

    // A plain file with the artist's name keeps the track in the export folder itself.
    exportFolder.getChildFile("Solo").replaceWithText("not a folder");
    EXPECT_EQ(relativeExport(TrackExport::getExportFilename(exportFolder, 4, trackRef("Solo", "", "T"), 0)),
              "T.mp3");
}

// Reads the tags with a program other than TagLib, one line per tag in the form TAG:title=Army of
// Me. The exit code is not looked at, so a check that a text is absent should stand beside one
// that finds an expected text.
juce::String ffprobeTags(const juce::File& file)
{
    juce::String out;
    runProcess({"ffprobe", "-v", "error", "-show_entries", "format_tags=artist,album,title,comment", "-of",
                "default=noprint_wrappers=1", file.getFullPathName()},
               &out);
    return out;
}

TEST_F(TrackExportTest, Mp3ExportCopiesTheRangeAndWritesTagsAndCover)
{
    radio->Homepage("https://test.fm");
    auto media = recording("song.mp3");
    media->setComments("Great song");
    auto ref = trackRef(juce::String::fromUTF8("Bj\xc3\xb6rk"), "Post", "Army of Me", media);

    // The album's now-playing image becomes the cover.
    const auto album = ref->getITrack()->getAlbum();
    juce::Image cover(juce::Image::RGB, 16, 16, true);
    cover.clear(cover.getBounds(), juce::Colours::orange);
    album->getNowPlayingImagePath().getParentDirectory().createDirectory();
    {
        // The inner block closes the stream before the export, so the whole JPEG is on disk when
        // it is read and when its size is compared further down.
        juce::FileOutputStream out(album->getNowPlayingImagePath());
        juce::JPEGImageFormat().writeImageToStream(cover, out);
    }

    auto exp = exporter({ref});
    ASSERT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    const auto file = exportFolder.getChildFile(juce::String::fromUTF8("Bj\xc3\xb6rk - Army of Me.mp3"));
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(exportFolder.findChildFiles(juce::File::findFiles, false, ".*").size(), 0)
        << "no temporary file stays behind";

    TagLib::MPEG::File mpeg(file.getFullPathName().toRawUTF8());
    ASSERT_TRUE(mpeg.isValid());
    auto* tag = mpeg.ID3v2Tag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(juce::String::fromUTF8(tag->artist().toCString(true)), juce::String::fromUTF8("Bj\xc3\xb6rk"));
    EXPECT_EQ(juce::String(tag->album().toCString(true)), "Post");
    EXPECT_EQ(juce::String(tag->title().toCString(true)), "Army of Me");
    // The credit follows the recording's own comment after a CRLF. Its web address is optional, so
    // the expected text is put together from the current setting, while the station's home page in
    // parentheses comes from the radio.
    const auto website = Options::ProductWebsiteUrl();
    const auto expectedComment = "Great song\r\nRecorded using Orvane Internet Radio Player " +
                                 (website.isNotEmpty() ? "(" + website + ") " : juce::String()) +
                                 "from Test FM (https://test.fm) at " +
                                 StringUtils::getDateTimeString(media->getCreated(), "en") + ".";
    EXPECT_EQ(juce::String::fromUTF8(tag->comment().toCString(true)), expectedComment);
    const auto pictures = tag->frameListMap()["APIC"];
    ASSERT_EQ(pictures.size(), 1u);
    auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(juce::String(picture->mimeType().toCString()), "image/jpeg");
    EXPECT_EQ((juce::int64) picture->picture().size(), album->getNowPlayingImagePath().getSize());

    const auto probed = ffprobeTags(file);
    EXPECT_TRUE(probed.contains("TAG:title=Army of Me")) << probed;

    // Without a web-site address the credit names none, and no empty parentheses stand in for it.
    Options::ProductWebsiteUrl("");
    auto plain = exporter({trackRef("Plain", "", "Credit", recording("credit.mp3"))}, 0, true);
    ASSERT_EQ(plain->exportTrack(false, false, false), TrackExport::done);
    Options::ProductWebsiteUrl(website);
    TagLib::MPEG::File credited(
        exportFolder.getChildFile("Plain - Credit.mp3").getFullPathName().toRawUTF8());
    ASSERT_NE(credited.ID3v2Tag(), nullptr);
    // This recording has no comment of its own, so the credit stands alone with no line break in
    // front of it. The time repeats the one that recording() sets.
    EXPECT_EQ(juce::String::fromUTF8(credited.ID3v2Tag()->comment().toCString(true)),
              "Recorded using Orvane Internet Radio Player from Test FM (https://test.fm) at " +
                  StringUtils::getDateTimeString(juce::Time(2026, 2, 3, 14, 5, 0), "en") + ".");
    EXPECT_TRUE(probed.contains("TAG:album=Post")) << probed;
    EXPECT_TRUE(probed.contains(juce::String::fromUTF8("TAG:artist=Bj\xc3\xb6rk"))) << probed;
}

// lame has already put an ID3v2 tag at the front of this source. The export must replace its
// texts, as a player that reads the older tag would otherwise show the wrong song.
TEST_F(TrackExportTest, ARecordingThatAlreadyHasATagEndsWithOneTagOfTheNewTexts)
{
    auto media = recording("tagged.mp3", false, true, "tagged.mp3");
    ASSERT_EQ(exporter({trackRef("New artist", "", "New title", media)})->exportTrack(false, false, false),
              TrackExport::done);
    const auto file = exportFolder.getChildFile("New artist - New title.mp3");
    TagLib::MPEG::File mpeg(file.getFullPathName().toRawUTF8());
    ASSERT_NE(mpeg.ID3v2Tag(), nullptr);
    EXPECT_EQ(juce::String(mpeg.ID3v2Tag()->title().toCString(true)), "New title");
    EXPECT_EQ(juce::String(mpeg.ID3v2Tag()->artist().toCString(true)), "New artist");
    const auto probed = ffprobeTags(file);
    EXPECT_TRUE(probed.contains("TAG:title=New title")) << probed;
    EXPECT_FALSE(probed.contains("Old")) << probed;
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString().indexOf("ID3"), 0);
    EXPECT_LT(juce::String::fromUTF8((const char*) bytes.getData() + 3, 2000).indexOf("ID3"), 0)
        << "one tag, not a second one in front of the old";
}

// The album has a cover image on purpose, so its absence from the tag comes from the file type and
// not from a missing picture.
TEST_F(TrackExportTest, AacExportGetsTagsButNoCoverAndStillDecodes)
{
    auto media = recording("song.aac", true);
    auto ref = trackRef("Artist", "Album", "Title", media);
    const auto album = ref->getITrack()->getAlbum();
    album->getNowPlayingImagePath().getParentDirectory().createDirectory();
    juce::Image cover(juce::Image::RGB, 8, 8, true);
    {
        juce::FileOutputStream out(album->getNowPlayingImagePath());
        juce::JPEGImageFormat().writeImageToStream(cover, out);
    }

    ASSERT_EQ(exporter({ref})->exportTrack(false, false, false), TrackExport::done);
    const auto file = exportFolder.getChildFile("Artist - Title.aac");
    ASSERT_TRUE(file.existsAsFile());

    const auto probed = ffprobeTags(file);
    EXPECT_TRUE(probed.contains("TAG:title=Title")) << probed;
    EXPECT_TRUE(probed.contains("TAG:artist=Artist")) << probed;
    EXPECT_TRUE(probed.contains("TAG:album=Album")) << probed;

    TagLib::MPEG::File tagged(file.getFullPathName().toRawUTF8());
    auto* tag = tagged.ID3v2Tag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(juce::String(tag->title().toCString(true)), "Title");
    EXPECT_TRUE(tag->frameListMap()["APIC"].isEmpty()) << "AAC never gets a picture";

    juce::String streams;
    runProcess({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration", "-of",
                "default=noprint_wrappers=1", file.getFullPathName()},
               &streams);
    EXPECT_TRUE(streams.contains("codec_name=aac")) << streams;
    // An ADTS stream stores no total length, so ffprobe estimates it and the check allows 0.2
    // seconds around the three-second tone.
    const auto duration = streams.fromFirstOccurrenceOf("duration=", false, false).getDoubleValue();
    EXPECT_NEAR(duration, 3.0, 0.2) << streams;
}

TEST_F(TrackExportTest, WithoutTagsTheExportIsExactlyTheRecordedRange)
{
    auto media = recording("range.mp3", false, false);
    const auto source = media->getFile();
    // The media is left open by recording() so that both ends can be set here. The range begins
    // 4096 bytes into the file and stops 2000 bytes before its end, so the export must be 6096
    // bytes shorter than the source.
    const juce::int64 in = 4096, out = source.getSize() - 2000;
    // The begin is set before finishWriting() fixes the end. The two getters then confirm the
    // range, since the byte comparison below relies on exactly these offsets.
    media->setBegin(0, in, 0, 2, 44100);
    media->finishWriting(out);
    ASSERT_EQ(media->getInOffset(), in);
    ASSERT_EQ(media->getOutOffset(), out);

    ASSERT_EQ(exporter({trackRef("A", "", "T", media)}, 0, false)->exportTrack(false, false, false),
              TrackExport::done);
    juce::MemoryBlock whole, exported;
    source.loadFileAsData(whole);
    exportFolder.getChildFile("A - T.mp3").loadFileAsData(exported);
    ASSERT_EQ((juce::int64) exported.getSize(), out - in);
    EXPECT_EQ(
        std::memcmp(exported.getData(), static_cast<const char*>(whole.getData()) + in, exported.getSize()),
        0);
}

// The three flags of exportTrack() mean overwrite, keep both and keep the existing file, in that
// order. With none set, a conflict is reported as targetExists and nothing is touched, so the
// caller can ask the user and call again for the same track.
TEST_F(TrackExportTest, ConflictsFollowTheUsersChoice)
{
    auto exp = exporter({trackRef("A", "", "T", recording("c.mp3"))}, 0, false);
    const auto target = exportFolder.getChildFile("A - T.mp3");
    target.replaceWithText("mine");

    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::targetExists);
    EXPECT_EQ(target.loadFileAsString(), "mine");

    EXPECT_EQ(exp->exportTrack(false, false, true), TrackExport::done);
    EXPECT_EQ(target.loadFileAsString(), "mine");
    EXPECT_FALSE(exportFolder.getChildFile("A - T (1).mp3").exists());

    EXPECT_EQ(exp->exportTrack(false, true, false), TrackExport::done);
    EXPECT_TRUE(exportFolder.getChildFile("A - T (1).mp3").existsAsFile());
    // Acts like the keep-both flag for later calls until it is turned off. "(1)" is taken by the
    // export before, so this copy gets "(2)".
    exp->setKeepBothForAll(true);
    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    EXPECT_TRUE(exportFolder.getChildFile("A - T (2).mp3").existsAsFile());
    exp->setKeepBothForAll(false);

    EXPECT_EQ(exp->exportTrack(true, false, false), TrackExport::done);
    EXPECT_GT(target.getSize(), 1000);

    // A folder that carries the target's name is never deleted to make room.
    target.deleteFile();
    target.createDirectory();
    target.getChildFile("keep.txt").replaceWithText("x");
    EXPECT_EQ(exp->exportTrack(true, false, false), TrackExport::targetExists);
    EXPECT_TRUE(target.getChildFile("keep.txt").existsAsFile());
}

// An overwrite may not remove the old file before the new one is complete. With the recording
// deleted the copy cannot succeed, and the user's text has to survive.
TEST_F(TrackExportTest, AFailedOverwriteKeepsTheUsersFile)
{
    auto missing = recording("gone.mp3");
    missing->getFile().deleteFile();
    auto exp = exporter({trackRef("A", "", "T", missing)}, 0, false);
    const auto target = exportFolder.getChildFile("A - T.mp3");
    target.replaceWithText("mine");

    EXPECT_EQ(exp->exportTrack(true, false, false), TrackExport::copyFailed);
    EXPECT_EQ(target.loadFileAsString(), "mine");
    EXPECT_EQ(exportFolder.findChildFiles(juce::File::findFiles, true, "*").size(), 1)
        << "no temporary file stays behind";
}

// exportTrack() answers done for three different outcomes, and getLastHandled() tells which one
// the last call had. It therefore has to be asked before the next export.
TEST_F(TrackExportTest, DoneTellsExportedKeptAndUnfinishedApartAndAnAbortLeavesNoFile)
{
    auto unfinished = TrackMedia::New(radio, "medias/growing.mp3", "audio/mpeg");
    auto exp =
        exporter({trackRef("A", "", "New", recording("n.mp3")), trackRef("A", "", "Old", recording("o.mp3")),
                  trackRef("A", "", "Growing", unfinished)},
                 0, false);
    exportFolder.getChildFile("A - Old.mp3").replaceWithText("mine");

    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    EXPECT_EQ(exp->getLastHandled(), TrackExport::Handled::exported);
    exp->next();
    EXPECT_EQ(exp->exportTrack(false, false, true), TrackExport::done);
    EXPECT_EQ(exp->getLastHandled(), TrackExport::Handled::keptExisting);
    exp->next();
    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    EXPECT_EQ(exp->getLastHandled(), TrackExport::Handled::notFinished);

    // The exporter gets the flag's address, so the flag must outlive its use. It is set before the
    // export starts, and the abort is reported as copyFailed, just as a failed copy is.
    std::atomic<bool> abort{true};
    auto aborted = exporter({trackRef("B", "", "T", recording("b.mp3"))}, 0, false);
    aborted->setAbortFlag(&abort);
    EXPECT_EQ(aborted->exportTrack(false, false, false), TrackExport::copyFailed);
    EXPECT_FALSE(exportFolder.getChildFile("B - T.mp3").exists());
    EXPECT_EQ(exportFolder.findChildFiles(juce::File::findFiles, true, "*").size(), 2);
}

// Media that is still growing, or live with an empty path, is skipped and counts as done, so a
// batch goes on past it. The finished recording whose file is gone is the one that fails.
TEST_F(TrackExportTest, UnfinishedLiveAndBrokenMediaAreSkippedOrFailWithoutLeavingFiles)
{
    auto unfinished = TrackMedia::New(radio, "medias/growing.mp3", "audio/mpeg");
    auto live = TrackMedia::New(radio, "", "audio/mpeg");
    auto missing = recording("gone.mp3");
    missing->getFile().deleteFile();

    auto exp = exporter({trackRef("A", "", "Unfinished", unfinished), trackRef("A", "", "Live", live),
                         trackRef("A", "", "Gone", missing)});
    EXPECT_EQ(exp->count(), 3);
    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    ASSERT_TRUE(exp->next());
    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    ASSERT_TRUE(exp->next());
    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::copyFailed);
    EXPECT_FALSE(exp->next());
    // After the last track the index equals the count, here 3, and there is no current track. A
    // further export then fails instead of reading past the list.
    EXPECT_EQ(exp->getCurrentIndex(), 3);
    EXPECT_EQ(exp->getCurrentTrackRef(), nullptr);
    EXPECT_EQ(exp->exportTrack(false, false, false), TrackExport::copyFailed);

    EXPECT_TRUE(exportFolder.findChildFiles(juce::File::findFilesAndDirectories, true, "*").isEmpty())
        << "neither skipped nor failed exports leave a file";
    // An empty list has no first track, so the index starts at -1 and not at 0.
    EXPECT_EQ(exporter({})->getCurrentIndex(), -1);
}

// Labels and paths treat control characters differently. In the label a vertical tab, form feed,
// next line, line separator or paragraph separator becomes a space, which keeps words apart, while
// the other control characters vanish; in the path they all vanish. The third artist is therefore
// "CtlA B C" in the label but "CtlABC" as a folder.
TEST_F(TrackExportTest, ExportedFilesAreListedOnceInTheM3u8Playlist)
{
    auto first = trackRef("Artist", "", "First", recording("1.mp3"));
    auto second = trackRef(juce::String::fromUTF8("Bj\xc3\xb6rk"), "", "Second", recording("2.mp3"));
    // Control characters and line separators from tags would split an entry for common readers.
    auto third = trackRef(juce::String::fromUTF8("Ctl\x01\x07\x1b"
                                                 "A\vB\fC"),
                          "",
                          juce::String::fromUTF8("Nel\xc2\x85Ls\xe2\x80\xa8Ps\xe2\x80\xa9"
                                                 "End"),
                          recording("3.mp3"));
    auto exp = exporter({first, second, third}, 4, false, true);
    ASSERT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    ASSERT_TRUE(exp->next());
    ASSERT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    ASSERT_TRUE(exp->next());
    ASSERT_EQ(exp->exportTrack(false, false, false), TrackExport::done);
    // Exporting the first again (overwrite) lists it no second time.
    auto again = exporter({first}, 4, false, true);
    // This exporter is new and knows nothing of the earlier calls, so the duplicate has to be
    // found in the playlist on disk.
    ASSERT_EQ(again->exportTrack(true, false, false), TrackExport::done);

    const auto playlist = exportFolder.getChildFile("My Radio.m3u8");
    ASSERT_TRUE(playlist.existsAsFile());
    juce::StringArray lines;
    lines.addLines(playlist.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 7) << playlist.loadFileAsString();
    EXPECT_EQ(lines[0], "#EXTM3U");
    EXPECT_EQ(lines[1], "#EXTINF:3,Artist - First");
    EXPECT_EQ(lines[2], "Artist/First.mp3");
    EXPECT_EQ(lines[3], juce::String::fromUTF8("#EXTINF:3,Bj\xc3\xb6rk - Second"));
    EXPECT_EQ(lines[4], juce::String::fromUTF8("Bj\xc3\xb6rk/Second.mp3"));
    EXPECT_EQ(lines[5], "#EXTINF:3,CtlA B C - Nel Ls Ps End");
    EXPECT_EQ(lines[6], "CtlABC/NelLsPsEnd.mp3");
    // The list includes the carriage return, so the playlist's lines end in a bare line feed.
    EXPECT_FALSE(playlist.loadFileAsString().containsAnyOf(
        juce::String::fromUTF8("\x01\x07\x1b\v\f\r\xc2\x85\xe2\x80\xa8\xe2\x80\xa9")));
    EXPECT_TRUE(exportFolder.getChildFile("Artist/First.mp3").existsAsFile()) << "the bridge keeps the file";

    // A playlist name from settings cannot leave the export folder either.
    EXPECT_TRUE(iTunesBridge(exportFolder).getPlaylist("../../x").isAChildOf(exportFolder));
}

TEST(iTunesBridgePlaylist, APlaylistRewrittenElsewhereIsReadAsTextFromOutside)
{
    // Another program left an entry in bytes that are not well-formed UTF-8 (an overlong form): it is
    // kept as Windows-1252 text, and the new entry follows it.
    TempFolder temp;
    const auto folder = temp.getFile();
    const char edited[] = "#EXTM3U\nold\xc1\x9e.mp3\n";
    ASSERT_TRUE(folder.getChildFile("Mix.m3u8").replaceWithData(edited, sizeof(edited) - 1));
    const auto song = folder.getChildFile("A/B.mp3");
    ASSERT_TRUE(song.create());
    iTunesBridge(folder).addTrackToiTunes(song, false, "Mix", 3.0, "A - B");

    juce::StringArray lines;
    lines.addLines(folder.getChildFile("Mix.m3u8").loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 4) << lines.joinIntoString("|");
    // Byte C1 never occurs in well-formed UTF-8. In Windows-1252 C1 is U+00C1 and 9E is U+017E,
    // which become C3 81 and C5 BE when the playlist is written back as UTF-8.
    EXPECT_EQ(lines[1], juce::String::fromUTF8("old\xc3\x81\xc5\xbe.mp3"));
    EXPECT_EQ(lines[2], "#EXTINF:3,A - B");
    EXPECT_EQ(lines[3], "A/B.mp3");
}
} // namespace
