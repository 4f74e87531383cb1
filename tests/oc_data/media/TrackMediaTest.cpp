/*
 * Checks a medium from creation to the removal of its files: defaults, queued listener events,
 * file names, database rows, cue sheets, deletion rules and the sharing of its buffer. Tests that
 * need a recording in a known state build sixteen literal columns with row and load them through
 * loadRow, which also leaves the medium finished. The fixture supplies a temporary storage folder,
 * known settings and a database. Releasing the last reference can delete files, so tests either
 * release inside an inner scope and look afterwards, or pin the medium to prevent it.
 */
#include <oc_data/media/TrackMediaImpl.h>
#include <oc_data/tracks/Track.h>

#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/settings/Options.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <thread>

using namespace oc;
using orvane_test::TempFolder;

namespace
{
/** Records every event it receives, as text. */
struct RecordingListener : ITrackMedia::Listener
{
    // The medium itself is left out of the text. With only the numbers recorded, one joined string
    // checks the values and the order of the events together.
    void onTrackMediaBeginChanged(ITrackMedia::Ptr, juce::int64 prime, juce::int64 in, juce::int64 inSample,
                                  long rate) override
    {
        events.add("begin " + juce::String(prime) + " " + juce::String(in) + " " + juce::String(inSample) +
                   " " + juce::String(rate));
    }
    void onTrackMediaEndChanged(ITrackMedia::Ptr, juce::int64 out, juce::int64 outSample, juce::int64 length,
                                bool finished) override
    {
        events.add("end " + juce::String(out) + " " + juce::String(outSample) + " " + juce::String(length) +
                   " " + (finished ? "finished" : "open"));
    }
    void onTrackMediaWrite(ITrackMedia::Ptr, juce::int64 bytes, juce::int64 out) override
    {
        events.add("write " + juce::String(bytes) + " " + juce::String(out));
    }
    juce::StringArray events;
};

/** Keeps the settings the medium reads at known values for one test. */
struct ScopedSettings
{
    // The parameter hides the member of the same name. The initialisers save the old values before
    // the body overwrites them, and in the body storage means the new folder passed in.
    ScopedSettings(const juce::File& storage)
        : storage(Options::StorageDirectory()),
          removeShort(Options::RemoveShortMedias()),
          minimum(Options::MinimumMediaLength()),
          removePartial(Options::RemovePartialMedias()),
          alwaysScan(Options::AlwaysScanMedia())
    {
        Options::StorageDirectory(storage);
        Options::RemoveShortMedias(true);
        Options::MinimumMediaLength(90);
        Options::RemovePartialMedias(true);
        Options::AlwaysScanMedia(false);
    }
    ~ScopedSettings()
    {
        // There is no parameter here, so storage is the member again: the folder that was set
        // before the test.
        Options::StorageDirectory(storage);
        Options::RemoveShortMedias(removeShort);
        Options::MinimumMediaLength(minimum);
        Options::RemovePartialMedias(removePartial);
        Options::AlwaysScanMedia(alwaysScan);
    }
    juce::File storage;
    bool removeShort;
    int minimum;
    bool removePartial;
    bool alwaysScan;
};

/** Loads a medium from a row made of literal values, in the column order fromDB reads. */
void loadRow(TrackMedia& medium, Database& db, const juce::String& values)
{
    sqlite3_stmt* stmt = nullptr;
    // A SELECT of literals needs no table, so a row with any content can be loaded without being
    // stored first.
    db.Prepare("SELECT " + values, &stmt);
    // A failed ASSERT leaves only this function; the calling test goes on with the medium as it
    // was.
    ASSERT_EQ(db.Step(&stmt), SQLITE_ROW);
    int index = 0;
    medium.fromDB(&db, stmt, index);
    // fromDB moves the index past the columns it read, and row produces exactly 16 values. A
    // column added to fromDB has to be added there too.
    EXPECT_EQ(index, 16);
    db.Finalize(&stmt);
}

/** TrackMediaID .. Comment with the positions given and everything else plain. */
juce::String row(juce::int64 in, juce::int64 inSample, juce::int64 out, juce::int64 outSample,
                 juce::int64 rate, juce::int64 length, juce::int64 fileSize)
{
    // The fixed values are id 7, stream tag 100, stream in offset 200, prime offset 0, 2 channels,
    // trimmed 1, play status 2, the creation time in seconds and the comment. The loading tests
    // pass 0 or -1 in the out, length and size columns for a value that was not recorded.
    return "7, 100, 200, 0, " + juce::String(in) + ", " + juce::String(inSample) + ", " + juce::String(out) +
           ", " + juce::String(outSample) + ", 2, " + juce::String(rate) + ", " + juce::String(length) +
           ", " + juce::String(fileSize) + ", 1, 2, 1700000000, 'note'";
}

class TrackMediaFixture : public ::testing::Test
{
protected:
    // The folder has to come first, because the settings and the database take their paths from
    // it. Destruction runs the other way: the database reference goes first, then the settings are
    // restored, then the folder object ends.
    TempFolder temp;
    ScopedSettings settings{temp.getFile()};
    Database::Ptr db = Database::Create(temp.getChild("rows.db"));
};
} // namespace

TEST_F(TrackMediaFixture, NewMediumDefaults)
{
    auto recorded = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
    auto live = TrackMedia::New(nullptr, "", "audio/aac");
    // A relative name is resolved against the storage folder, while getFilename keeps it as given.
    // An absolute name is used unchanged.
    EXPECT_EQ(recorded->getFile(), temp.getFile().getChildFile("medias/a.mp3"));
    EXPECT_EQ(recorded->getFilename(), "medias/a.mp3");
    EXPECT_EQ(TrackMedia::New(nullptr, "/abs/b.mp3", "audio/mpeg")->getFile(), juce::File("/abs/b.mp3"));
    for (auto* m : {recorded.get(), live.get()})
    {
        EXPECT_EQ(m->getTrackMediaID(), 0);
        // -1 means unknown for the out sample, the file size and the length. The out offset starts
        // at 0 instead, since it grows with the bytes written.
        EXPECT_EQ(m->getOutSample(), -1);
        EXPECT_EQ(m->getFileSize(), -1);
        EXPECT_EQ(m->getLengthInFrames(), -1);
        EXPECT_EQ(m->getOutOffset(), 0);
        EXPECT_EQ(m->getLengthInSeconds(), 0.0);
        EXPECT_FALSE(m->getWritingHasFinished());
        EXPECT_FALSE(m->markedForDeletion());
        EXPECT_EQ(m->getITrack(), nullptr);
    }
    EXPECT_FALSE(recorded->getIsLiveStreaming());
    // The empty file name is what makes this medium a live stream.
    EXPECT_TRUE(live->getIsLiveStreaming());
}

TEST_F(TrackMediaFixture, EventsAreQueuedAndANewListenerGetsTheCurrentValues)
{
    auto medium = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
    // Each listener gets its own queue, and its events wait there until that queue is
    // synchronized.
    kt::ManualCallQueue queue("test"), other("other");
    RecordingListener first, second;
    medium->addListener(&first, queue);
    medium->bytesWritten(1000);
    medium->setBegin(10, 20, 30, 2, 44100);
    EXPECT_TRUE(first.events.isEmpty()) << "nothing is called directly";
    medium->addListener(&second, other);
    queue.synchronize();
    other.synchronize();
    // Joining queues a begin and an end event with the values of that moment. bytesWritten then
    // reports 1000 new bytes and the out offset they lead to, and setBegin reports all its
    // arguments except the channel count, 2.
    EXPECT_EQ(first.events.joinIntoString("|"),
              "begin 0 0 0 0|end 0 -1 -1 open|write 1000 1000|begin 10 20 30 44100");
    // This listener joined after both changes, so it gets their result as its starting values and
    // no write event.
    EXPECT_EQ(second.events.joinIntoString("|"), "begin 10 20 30 44100|end 1000 -1 -1 open");

    // The end event of a trim is queued even when no frame was found (nothing decodable here).
    second.events.clear();
    medium->updateEndFromSamplePos(500);
    other.synchronize();
    // The event carries the requested sample, 500, with offset and length 0, although the medium
    // keeps its own out sample at -1.
    EXPECT_EQ(second.events.joinIntoString("|"), "end 0 500 0 finished");
    EXPECT_EQ(medium->getOutSample(), -1) << "without a frame the out point stays";

    medium->removeListener(&first);
    medium->removeListener(&second);
    medium->bytesWritten(1);
    queue.synchronize();
    other.synchronize();
    // The end event of the trim was still waiting in the first queue when its listener was
    // removed. The count of 4 shows that a removed listener gets neither that event nor the later
    // write.
    EXPECT_EQ(first.events.size(), 4);
    EXPECT_EQ(second.events.size(), 1);
}

TEST_F(TrackMediaFixture, UniqueFilenames)
{
    const juce::String plain = TrackMedia::createUniqueFilename("", FeedFormat::eMP3);
    EXPECT_TRUE(plain.startsWith("medias/")) << plain;
    EXPECT_TRUE(plain.endsWith(".mp3")) << plain;
    // Asking for a name also creates the folder, so the caller can open the file straight away.
    EXPECT_TRUE(temp.getChild("medias").isDirectory());
    // With no title given, the part between the folder and the four characters of the extension
    // holds nothing but hexadecimal digits and x.
    EXPECT_TRUE(plain.fromFirstOccurrenceOf("medias/", false, false)
                    .dropLastCharacters(4)
                    .containsOnly("0123456789abcdefx"))
        << plain;

    const juce::String odd = TrackMedia::createUniqueFilename("Björk / Jóga: Live", FeedFormat::eAAC);
    const juce::String name = odd.fromFirstOccurrenceOf("medias/", false, false);
    EXPECT_TRUE(odd.startsWith("medias/")) << odd;
    // A slash taken over from the title would split the name into a folder and a file.
    EXPECT_FALSE(name.containsChar('/')) << odd;
    EXPECT_TRUE(name.endsWith(".aac"));
    for (auto c : name)
        EXPECT_LT((int) c, 128) << odd;
    EXPECT_TRUE(name.startsWith("Bj")) << odd;

    // Two names made within one millisecond on one thread collide; the second gets " (1)".
    bool sawCollision = false;
    // The clock may move on between the two calls, which gives two different names and no
    // collision, so the pair is tried up to 200 times.
    for (int attempt = 0; attempt < 200 && !sawCollision; ++attempt)
    {
        const juce::String a = TrackMedia::createUniqueFilename("x", FeedFormat::eMP3);
        // The first file has to exist before the second name is asked for, so that its name is
        // already taken on the disk.
        ASSERT_TRUE(temp.getFile().getChildFile(a).create().wasOk());
        const juce::String b = TrackMedia::createUniqueFilename("x", FeedFormat::eMP3);
        sawCollision = b == a.dropLastCharacters(4) + " (1).mp3";
    }
    EXPECT_TRUE(sawCollision);
}

TEST_F(TrackMediaFixture, RowsOfUnfinishedRecordingsAreRepaired)
{
    ASSERT_TRUE(temp.getChild("medias").createDirectory().wasOk());
    // The 321 bytes are the size the last case has to take from the disk, because its row says 0.
    ASSERT_TRUE(temp.getChild("medias/a.mp3").replaceWithText(juce::String::repeatedString("x", 321)));
    struct Case
    {
        // The fields after values are what loading must produce. A missing out offset falls back
        // to the in offset, 10, a missing out sample to the in sample, 30, and a length of -1
        // becomes 0. Values that are present stay as stored: a file size of 777 is kept although
        // the file has 321 bytes.
        const char* name;
        juce::String values;
        bool deleted;
        juce::int64 outOffset, outSample, length, fileSize;
    } cases[] = {
        {"complete", row(10, 30, 900, 5000, 44100, 6000, 777), false, 900, 5000, 6000, 777},
        {"no out offset", row(10, 30, 0, 5000, 44100, 6000, 777), true, 10, 5000, 6000, 777},
        {"no out sample", row(10, 30, 900, -1, 44100, 6000, 777), true, 900, 30, 6000, 777},
        {"no length", row(10, 30, 900, 5000, 44100, -1, 777), true, 900, 5000, 0, 777},
        {"no file size", row(10, 30, 900, 5000, 44100, 6000, 0), false, 900, 5000, 6000, 321},
    };
    for (bool removePartial : {true, false})
    {
        Options::RemovePartialMedias(removePartial);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (removePartial ? " remove partial" : " keep partial"));
            auto medium = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
            medium->setPinned(true); // keep the file through the medium's end
            loadRow(*medium, *db, c.values);
            EXPECT_EQ(medium->getTrackMediaID(), 7);
            EXPECT_EQ(medium->getStreamTag(), 100);
            EXPECT_EQ(medium->getStreamInOffset(), 200);
            EXPECT_EQ(medium->getInOffset(), 10);
            EXPECT_EQ(medium->getInSample(), 30);
            EXPECT_EQ(medium->getOutOffset(), c.outOffset);
            EXPECT_EQ(medium->getOutSample(), c.outSample);
            EXPECT_EQ(medium->getLengthInFrames(), c.length);
            EXPECT_EQ(medium->getFileSize(), c.fileSize);
            EXPECT_TRUE(medium->getTrimmed());
            EXPECT_EQ(medium->getPlayStatus(), 2);
            // The row holds seconds, the time object milliseconds.
            EXPECT_EQ(medium->getCreated().toMilliseconds(), 1700000000000LL);
            EXPECT_EQ(medium->getComments(), "note");
            EXPECT_TRUE(medium->getWritingHasFinished());
            // A pinned medium is not marked, so the pin is lifted to see the mark. It is set again
            // before the medium ends, or the file would be missing for the next case.
            medium->setPinned(false);
            // The rows end at sample 5000 at the latest, about 0.11 s at 44100 Hz, so the 90
            // second minimum applies to them as well.
            EXPECT_EQ(medium->markedForDeletion(), c.deleted || medium->getLengthInSeconds() < 90);
            medium->setPinned(true);
        }
    }
}

// A recording the program never finished (it was killed while recording) keeps what reached the disk:
// it loads finished where its file ends, as partial, and the partial-recordings setting decides.
TEST_F(TrackMediaFixture, AnUnfinishedRecordingLoadsFinishedWhereItsFileEnds)
{
    ASSERT_TRUE(temp.getChild("medias").createDirectory().wasOk());
    const juce::File source = temp.getChild("source.mp3"), mp3 = temp.getChild("medias/cut.mp3");
    juce::String output;
    // Five seconds of a stereo tone at 128 kbit/s make about 80000 bytes, so the 20000 bytes
    // counted in two of the rows lie well before the real end of the file.
    ASSERT_EQ(orvane_test::runProcess({"sox", "-n", "-r", "44100", "-c", "2", "-C", "128",
                                       source.getFullPathName(), "synth", "5", "sine", "440"},
                                      &output),
              0)
        << output;
    // Five seconds are below the 90 second minimum. This rule has to be off so that the partial
    // rule alone decides.
    Options::RemoveShortMedias(false);
    struct Case
    {
        const char* name;
        juce::String values;
    } cases[] = {
        {"nothing finished", row(0, 0, 0, -1, 44100, -1, -1)},
        {"bytes counted", row(0, 0, 20000, -1, 44100, -1, -1)},
        {"length unknown", row(0, 0, 20000, 30000, 44100, -1, -1)},
    };
    for (bool removePartial : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (removePartial ? " remove partial" : " keep partial"));
            Options::RemovePartialMedias(removePartial);
            // The medium of an earlier round may have deleted the file, so each round starts with
            // a new copy.
            ASSERT_TRUE(source.copyFileTo(mp3));
            {
                auto medium = TrackMedia::New(nullptr, "medias/cut.mp3", "audio/mpeg");
                loadRow(*medium, *db, c.values);
                EXPECT_TRUE(medium->getWritingHasFinished());
                // The end is taken from the file even where the row already counted 20000 bytes.
                EXPECT_EQ(medium->getOutOffset(), mp3.getSize());
                EXPECT_EQ(medium->getFileSize(), mp3.getSize());
                // The 30000 samples in the last row would be only 0.68 s, so a length above 4.5 s
                // has to come from the audio itself.
                EXPECT_GT(medium->getLengthInSeconds(), 4.5);
                EXPECT_GT(medium->getLengthInFrames(), 44100 * 4);
                EXPECT_EQ(medium->markedForDeletion(), removePartial);
            }
            // The medium ended with the scope above, and its release has already removed the file
            // if the partial rule asked for it.
            EXPECT_EQ(mp3.existsAsFile(), !removePartial);
        }
}

// Settings closed read as defaults; a recording released then must not be deleted by them.
TEST_F(TrackMediaFixture, ARecordingReleasedAfterTheSettingsClosedKeepsItsFiles)
{
    orvane_test::ScopedEnv data("ORVANE_DATA_DIR", temp.getChild("data").getFullPathName());
    ASSERT_TRUE(temp.getChild("medias").createDirectory().wasOk());
    const juce::File audio = temp.getChild("medias/short.mp3");
    ASSERT_TRUE(audio.create().wasOk());
    Options::RemoveShortMedias(false);
    Options::RemovePartialMedias(false);
    {
        auto medium = TrackMedia::New(nullptr, "medias/short.mp3", "audio/mpeg");
        // Two seconds of finished audio. The out offset of 1000 and the file size of 1 are not
        // zero, so loading has nothing to repair.
        loadRow(*medium, *db, row(0, 0, 1000, 2 * 44100, 44100, 2 * 44100, 1));
        medium->setPartial(true);
        EXPECT_FALSE(medium->markedForDeletion());
        // From here on, the check below and the release at the end of the scope both run without
        // open settings.
        Options::Close();
        EXPECT_FALSE(Options::IsOpen());
        EXPECT_FALSE(medium->markedForDeletion());
    }
    EXPECT_TRUE(audio.existsAsFile());

    // Opened again, the settings decide once more.
    Options::Init("Orvane for Linux", "1.2", "34");
    EXPECT_TRUE(Options::IsOpen());
    // The folder is set again so that the relative name leads to the file created above.
    Options::StorageDirectory(temp.getFile());
    Options::RemoveShortMedias(true);
    {
        auto medium = TrackMedia::New(nullptr, "medias/short.mp3", "audio/mpeg");
        // The same row as before, but short recordings are now removed, so the release at the end
        // of this scope deletes the file.
        loadRow(*medium, *db, row(0, 0, 1000, 2 * 44100, 44100, 2 * 44100, 1));
    }
    EXPECT_FALSE(audio.existsAsFile());
}

TEST_F(TrackMediaFixture, DeletionRules)
{
    struct Case
    {
        const char* name;
        bool finished, pinned, deleted, partial, removeShort, removePartial;
        double seconds;
        // Flags, settings and length decide whether a medium is marked; actual deletion also
        // requires that writing has finished. A deleted or partial recording still being written
        // is therefore marked but stays. A pin turns both answers to no, even for a deleted
        // medium.
        bool marked, should;
    } cases[] = {
        {"long and kept", true, false, false, false, true, true, 120, false, false},
        {"short", true, false, false, false, true, true, 60, true, true},
        {"short but short ones are kept", true, false, false, false, false, true, 60, false, false},
        {"short and pinned", true, true, false, false, true, true, 60, false, false},
        {"deleted", true, false, true, false, true, true, 120, true, true},
        {"deleted and pinned", true, true, true, false, true, true, 120, false, false},
        {"deleted while still written", false, false, true, false, true, true, 0, true, false},
        {"partial", true, false, false, true, true, true, 120, true, true},
        {"partial, partial ones kept", true, false, false, true, true, false, 120, false, false},
        {"partial while still written", false, false, false, true, true, true, 0, true, false},
        {"still written and short", false, false, false, false, true, true, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Options::RemoveShortMedias(c.removeShort);
        Options::RemovePartialMedias(c.removePartial);
        auto medium = TrackMedia::New(nullptr, "medias/none.mp3", "audio/mpeg");
        // Loading a row is what makes the medium finished; without it the medium counts as still
        // being written. The in sample is 0, so the out sample alone sets the length: 60 s are
        // 2646000 samples.
        if (c.finished)
            loadRow(*medium, *db, row(0, 0, 1000, (juce::int64)(c.seconds * 44100), 44100, 0, 1));
        medium->setPartial(c.partial);
        medium->setDeleted(c.deleted);
        medium->setPinned(c.pinned);
        EXPECT_EQ(medium->markedForDeletion(), c.marked);
        EXPECT_EQ(medium->shouldBeDeleted(), c.should);
        // The pin keeps the release at the end of this round from acting on the flags of the case.
        medium->setPinned(true);
    }
}

TEST_F(TrackMediaFixture, CueSheet)
{
    auto medium = TrackMedia::New(nullptr, "medias/song one.mp3", "audio/aac");
    const juce::File cue = temp.getChild("medias/song one.cue");
    // create() also makes the medias folder, which has to exist before text can be written to the
    // file.
    ASSERT_TRUE(cue.create().wasOk());
    ASSERT_TRUE(cue.replaceWithText("stale content that must go"));
    medium->setPinned(true);

    // The in point, 441000 samples, is at 10 s and the out point at 300 s. The three tracks start
    // at zero, at the in point and at the out point, which makes the second one the recording
    // proper.
    loadRow(*medium, *db, row(0, 441000, 1, 300 * 44100, 44100, 0, 1));
    medium->writeCueSheet(false);
    // The sheet replaces the old text, names the audio file without its folder and says MP3
    // although the content type is audio/aac.
    EXPECT_EQ(cue.loadFileAsString(), "FILE \"song one.mp3\" MP3\n"
                                      "\tTRACK 01 AUDIO\n"
                                      "\t\tINDEX 01 00:00:00\n"
                                      "\tTRACK 02 AUDIO\n"
                                      "\t\tINDEX 01 00:10:00\n"
                                      "\tTRACK 03 AUDIO\n"
                                      "\t\tINDEX 01 05:00:00\n");

    // 59.9999 s: the frames round up to 75, which carries into the next minute; 1.5 s is 37.5 -> 38.
    loadRow(*medium, *db, row(0, 66150, 1, 59 * 44100 + 44099, 44100, 0, 1));
    medium->writeCueSheet(false);
    const juce::StringArray lines = juce::StringArray::fromLines(cue.loadFileAsString());
    EXPECT_EQ(lines[4], "\t\tINDEX 01 00:01:38");
    // 44099 / 44100 * 75 is about 74.998 and rounds to 75. Without the carry the line would read
    // 00:59:75, a position that does not exist.
    EXPECT_EQ(lines[6], "\t\tINDEX 01 01:00:00");

    // With the old sheet gone, a file found below could only have been written by the calls that
    // follow.
    cue.deleteFile();
    loadRow(*medium, *db, row(0, 0, 1, 0, 44100, 0, 1));
    medium->writeCueSheet(false);
    EXPECT_FALSE(cue.exists()) << "no out point, no cue sheet";
    // Without a rate, samples cannot be turned into time.
    loadRow(*medium, *db, row(0, 0, 1, 1000, 0, 0, 1));
    medium->writeCueSheet(false);
    EXPECT_FALSE(cue.exists()) << "no sample rate, no cue sheet";
}

TEST_F(TrackMediaFixture, FilesGoWithTheLastReferenceOfADoomedRecording)
{
    // The audio file and its companions differ only in the extension, so the medium can derive all
    // four paths from its own file name.
    const char* names[] = {"medias/a.mp3", "medias/a.sei", "medias/a.env", "medias/a.cue"};
    auto makeFiles = [&]
    {
        // A failed ASSERT in this lambda ends only the lambda, not the test.
        for (auto* n : names)
            ASSERT_TRUE(temp.getChild(n).create().wasOk());
    };
    auto count = [&]
    {
        int n = 0;
        for (auto* name : names)
            n += temp.getChild(name).exists() ? 1 : 0;
        return n;
    };

    makeFiles();
    {
        auto medium = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
        medium->setDeleted(true); // not finished: a recording in progress is never removed
    }
    EXPECT_EQ(count(), 4);
    {
        auto medium = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
        // 200 s are above the 90 second minimum, and the medium is neither deleted nor partial, so
        // no rule asks for its removal.
        loadRow(*medium, *db, row(0, 0, 1000, 200 * 44100, 44100, 0, 1));
    }
    EXPECT_EQ(count(), 4) << "finished and long enough";
    {
        auto medium = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
        loadRow(*medium, *db, row(0, 0, 1000, 200 * 44100, 44100, 0, 1));
        // Now finished and deleted come together, and the release at the end of the scope takes
        // all four files.
        medium->setDeleted(true);
    }
    EXPECT_EQ(count(), 0);
    makeFiles();
    // removeFiles acts at once and does not consult the rules: this medium is neither finished nor
    // marked. The temporary reference ends with the statement.
    TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg")->removeFiles();
    EXPECT_EQ(count(), 0);
    TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg")->removeFiles(); // missing files: no error
}

TEST_F(TrackMediaFixture, ALiveFeedNeverTouchesTheFileSystem)
{
    // Files an empty name could be mistaken for, in the working folder.
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
    temp.getFile().setAsCurrentWorkingDirectory();
    for (auto* n : {"sei", ".sei", "env", ".env", "cue", ".cue"})
        ASSERT_TRUE(temp.getChild(n).create().wasOk());
    {
        auto live = TrackMedia::New(nullptr, "", "audio/mpeg");
        live->finishWriting();
        live->setDeleted(true);
        // The rules do ask for deletion here, so the release at the end of the scope is put to the
        // test along with the direct calls.
        EXPECT_TRUE(live->shouldBeDeleted());
        live->removeFiles();
        live->writeCueSheet(false);
    }
    previous.setAsCurrentWorkingDirectory();
    for (auto* n : {"sei", ".sei", "env", ".env", "cue", ".cue"})
        EXPECT_TRUE(temp.getChild(n).exists()) << n;
}

TEST_F(TrackMediaFixture, LiveFinish)
{
    auto live = TrackMedia::New(nullptr, "", "audio/mpeg");
    kt::ManualCallQueue queue("test");
    RecordingListener listener;
    // These bytes are counted before the listener joins, so no write event is recorded for them.
    // Events 0 and 1 come from joining, and event 2 is the first one that finishing causes.
    live->bytesWritten(5000);
    live->addListener(&listener, queue);
    live->finishWriting();
    queue.synchronize();
    EXPECT_EQ(listener.events[2], "end 0 0 0 finished");
    // Finishing a live feed drops the 5000 bytes counted so far, since there is no file they could
    // be a position in.
    EXPECT_EQ(live->getOutOffset(), 0);
    EXPECT_EQ(live->getFileSize(), 0);
    EXPECT_TRUE(live->getWritingHasFinished());
    live->removeListener(&listener);
}

// A recording of one stray ADTS frame tells the decoder no sample rate; finishing must still complete
// and announce the end instead of leaving the medium unfinished.
TEST_F(TrackMediaFixture, FinishingARecordingWithoutUsableAudioCompletes)
{
    auto medium = TrackMedia::New(nullptr, "medias/stray.aac", "audio/aac");
    const juce::File file = temp.getChild("medias/stray.aac");
    // create() also makes the medias folder, without which the data could not be written.
    ASSERT_TRUE(file.create().wasOk());
    // Only seven bytes are listed; C++ fills the other ten with zeros. The full 17 bytes go to the
    // file, and the same count is passed to finishWriting.
    const juce::uint8 frame[17] = {0xFF, 0xF1, 0x50, 0x80, 0x02, 0x3F, 0xFC};
    ASSERT_TRUE(file.replaceWithData(frame, sizeof(frame)));
    kt::ManualCallQueue queue("test");
    RecordingListener listener;
    medium->addListener(&listener, queue);
    EXPECT_NO_THROW(medium->updateBegin(1, 0));
    EXPECT_NO_THROW(medium->finishWriting(17));
    queue.synchronize();
    EXPECT_TRUE(medium->getWritingHasFinished());
    EXPECT_TRUE(listener.events.joinIntoString("|").contains("finished"))
        << listener.events.joinIntoString("|");
    medium->removeListener(&listener);
}

TEST_F(TrackMediaFixture, RowValuesGoOutAsTheyCameIn)
{
    // The database assigns the key, and the insert below leaves it out, so the id 7 of the loaded
    // row is not stored.
    db->ExecNonQuery(
        "CREATE TABLE TrackMedia (TrackMediaID INTEGER PRIMARY KEY AUTOINCREMENT, TrackID, Filename, "
        "ContentType, StreamTag, StreamInOffset, PrimeOffset, InOffset, InSample, OutOffset, OutSample, "
        "NumberOfChannels, SampleRate, LengthInFrames, FileSize, Trimmed, Played, SourceFeedID, "
        "SourceFeedKind, Created, Comment)");
    auto medium = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
    medium->setPinned(true);
    loadRow(*medium, *db, row(10, 30, 900, 5000, 44100, 6000, 777));
    // Quotes of both kinds would break a statement that had the comment pasted into its text. They
    // have to come back unchanged through the bound value.
    medium->setComments("it's \"quoted\"");

    sqlite3_stmt* stmt = nullptr;
    const juce::String insert = "INSERT INTO TrackMedia (TrackID, Filename, ContentType, StreamTag, "
                                "StreamInOffset, PrimeOffset, InOffset, "
                                "InSample, OutOffset, OutSample, NumberOfChannels, SampleRate, "
                                "LengthInFrames, FileSize, Trimmed, Played, "
                                "SourceFeedID, SourceFeedKind, Created, Comment) VALUES (?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?)";
    db->Prepare(insert, &stmt);
    // SQLite counts bound parameters from 1 but result columns from 0, so toDB starts at 1 while
    // fromDB starts at a column number.
    int index = 1;
    EXPECT_THROW(medium->toDB(db, stmt, index), OrvaException) << "a medium is stored only with its track";
    db->Finalize(&stmt);

    Track::Ptr track = new Track();
    track->setTrackID(42);
    medium->setTrack(track.get());
    // The failed call may have bound values and moved the index, so both the statement and the
    // index start afresh.
    db->Prepare(insert, &stmt);
    index = 1;
    medium->toDB(db, stmt, index);
    // The insert has 20 placeholders, and counting from 1 leaves the index at 21.
    EXPECT_EQ(index, 21);
    const auto id = db->ExecInsert(&stmt);
    db->Finalize(&stmt);

    db->Prepare(
        "SELECT TrackID, Filename, ContentType, SourceFeedID, SourceFeedKind, TrackMediaID, StreamTag, "
        "StreamInOffset, PrimeOffset, InOffset, InSample, OutOffset, OutSample, NumberOfChannels, "
        "SampleRate, "
        "LengthInFrames, FileSize, Trimmed, Played, Created, Comment FROM TrackMedia WHERE TrackMediaID = " +
            juce::String(id),
        &stmt);
    ASSERT_EQ(db->Step(&stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(stmt, 0), 42);
    EXPECT_EQ(Database::ColumnText(stmt, 1), "medias/a.mp3");
    EXPECT_EQ(Database::ColumnText(stmt, 2), "audio/mpeg");
    EXPECT_EQ(sqlite3_column_int64(stmt, 3), 0) << "no station";
    auto copy = TrackMedia::New(nullptr, "medias/a.mp3", "audio/mpeg");
    copy->setPinned(true);
    // The first five columns are checked directly above and are not read by fromDB, so it starts
    // at column 5 and takes the 16 that follow.
    index = 5;
    copy->fromDB(db, stmt, index);
    db->Finalize(&stmt);
    // The copy carries the id given by the insert, not the one the medium was loaded with.
    EXPECT_EQ(copy->getTrackMediaID(), id);
    EXPECT_EQ(copy->getStreamTag(), 100);
    EXPECT_EQ(copy->getInOffset(), 10);
    EXPECT_EQ(copy->getInSample(), 30);
    EXPECT_EQ(copy->getOutOffset(), 900);
    EXPECT_EQ(copy->getOutSample(), 5000);
    EXPECT_EQ(copy->getLengthInFrames(), 6000);
    EXPECT_EQ(copy->getFileSize(), 777);
    EXPECT_EQ(copy->getPlayStatus(), 2);
    EXPECT_EQ(copy->getCreated(), medium->getCreated());
    EXPECT_EQ(copy->getComments(), "it's \"quoted\"");
}

TEST_F(TrackMediaFixture, OneBufferForThreadsThatAskAtOnce)
{
    // The capture thread asks for a writer while decoder threads ask for readers; all must share one
    // buffer, also while other threads drop the last users of the previous one.
    for (const juce::String& name : {juce::String(), juce::String("medias/b.mp3")})
    {
        auto medium = TrackMedia::New(nullptr, name, "audio/mpeg");
        auto& impl = static_cast<TrackMediaImpl&>(*medium);
        constexpr int threadCount = 6;
        for (int round = 0; round < 15; ++round)
        {
            // The two counters are meeting points. The first lets all six threads ask at about the
            // same moment. The second makes each thread keep its reader or writer until all have
            // noted the buffer; otherwise an early thread could drop the last user, and a later
            // one would get a new buffer.
            std::atomic<int> started{0}, recorded{0};
            // Each thread writes only its own element, and the elements are compared after the
            // join, so no lock is needed.
            std::vector<ITrackMediaBuffer*> seen(threadCount, nullptr);
            std::vector<std::thread> threads;
            for (int t = 0; t < threadCount; ++t)
                threads.emplace_back(
                    [&, t]
                    {
                        ++started;
                        while (started.load() < threadCount)
                            std::this_thread::yield();
                        // The common base type can hold either a reader or a writer. The temporary
                        // returned by the create call lives until the end of its statement, so
                        // this pointer has taken its own reference before the temporary lets go.
                        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> user;
                        // Even threads take readers and odd ones writers, three of each.
                        if (t % 2 == 0)
                            user = medium->createReader().get();
                        else
                            user = medium->createWriter().get();
                        // Only the address is kept, which does not hold the buffer; the reader or
                        // writer above does that.
                        seen[(size_t) t] = impl.getBuffer().get();
                        ++recorded;
                        while (recorded.load() < threadCount)
                            std::this_thread::yield();
                        user = nullptr;
                        // Each of these readers is dropped at once. With six threads doing so, the
                        // buffer can lose its last user in one thread while another asks for it.
                        for (int i = 0; i < 10; ++i)
                            (void) medium->createReader();
                    });
            for (auto& th : threads)
                th.join();
            // The buffer has been released by now, so these addresses may be compared but not
            // followed.
            for (auto* b : seen)
                EXPECT_EQ(b, seen[0]);
            EXPECT_NE(seen[0], nullptr);
            // Every reader and writer is gone after the join, so the medium must have let go of
            // the buffer, and the next round starts without one.
            EXPECT_EQ(impl.getBuffer(), nullptr);
        }
    }
}
