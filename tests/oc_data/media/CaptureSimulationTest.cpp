/*
 * Runs recordings through TrackMedia with real MP3 files made by sox, which has to be installed.
 * The first test imitates a live capture: one thread writes chunks and announces them while
 * another decodes the same growing file, and the finished medium is then checked through its frame
 * index, a trim, the cue sheet and a database row. The other tests cover finishing a file that is
 * already in place, with and without a stored index, and setting the in point at a cut. Lengths
 * and out points are read only after finishWriting, which follows the last announced chunk.
 */
#include <oc_data/media/TrackMediaImpl.h>
#include <oc_data/tracks/Track.h>

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/settings/Options.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

#include <array>
#include <atomic>
#include <thread>

using namespace oc;
using orvane_test::TempFolder;

namespace
{
/** An MP3 of the given seconds of stereo tone at 44100 Hz, made with sox into the folder. */
juce::File makeMp3(const juce::File& folder, double seconds)
{
    const juce::File mp3 = folder.getChildFile("source.mp3");
    juce::String output;
    // With -n sox has no input file and synth makes the sound. -C 128 asks for 128 kbit/s, about
    // 16000 bytes a second, so six seconds come to roughly 96000 bytes.
    const int rc =
        orvane_test::runProcess({"sox", "-n", "-r", "44100", "-c", "2", "-C", "128", mp3.getFullPathName(),
                                 "synth", juce::String(seconds), "sine", "440"},
                                &output);
    // EXPECT, because ASSERT needs a function that returns void. Callers assert that the file can
    // be loaded or moved.
    EXPECT_EQ(rc, 0) << output;
    return mp3;
}

// Redirects the storage directory for a scope and restores it even when an ASSERT returns early.
// In the constructor the parameter hides the member of the same name: the member keeps the old
// directory, while the body sets the new one. Declare it after the TempFolder, so the option is
// restored before the folder goes.
struct StoredSettings
{
    explicit StoredSettings(const juce::File& storage) : storage(Options::StorageDirectory())
    {
        Options::StorageDirectory(storage);
    }
    ~StoredSettings() { Options::StorageDirectory(storage); }
    juce::File storage;
};
} // namespace

TEST(TrackMediaCapture, DecoderReadsTheGrowingRecordingAndEndsOnlyAfterItIsFinished)
{
    TempFolder temp;
    StoredSettings settings(temp.getFile());
    juce::MemoryBlock source;
    ASSERT_TRUE(makeMp3(temp.getFile(), 6.0).loadFileAsData(source));
    ASSERT_GT(source.getSize(), 10000u);

    const juce::String name = TrackMedia::createUniqueFilename("Artist - Title", FeedFormat::eMP3);
    auto medium = TrackMedia::New(nullptr, name, "audio/mpeg");
    // A fixed time in milliseconds; the Created column checked at the end holds it in seconds,
    // 1700000000.
    medium->setCreated(juce::Time(1700000000000LL));
    auto writer = medium->createWriter();
    ASSERT_TRUE(writer->Open());

    std::atomic<bool> finishCalled{false};
    std::atomic<bool> endedEarly{false};
    std::atomic<juce::int64> decodedFrames{0};

    // A failed ASSERT in here returns from the lambda only, so the thread can still be joined and
    // the test goes on.
    std::thread decoding(
        [&]
        {
            auto reader = medium->createReader();
            ASSERT_TRUE(reader->Open());
            auto decoder = Decoder::Create("audio/mpeg", reader);
            ASSERT_NE(decoder, nullptr);
            ASSERT_TRUE(decoder->setup());
            // A limit of 20 seconds turns a reader that never ends into a failure instead of a
            // hang.
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;
            while (juce::Time::getMillisecondCounter() < deadline)
            {
                juce::uint8* data = nullptr;
                size_t bytes = 0;
                if (decoder->Decode(&data, &bytes))
                {
                    // The output is counted as interleaved floats: with two channels a frame takes
                    // 8 bytes, so 9216 bytes are 1152 frames.
                    decodedFrames +=
                        (juce::int64)(bytes / (sizeof(float) * (size_t) decoder->NumberOfChannels()));
                    continue;
                }
                // A failed decode alone doesn't mean the end, since the decoder may just have
                // caught up with the writer. Only EOS tells the two apart; otherwise the loop
                // waits a little and tries again.
                if (reader->EOS())
                {
                    endedEarly = !finishCalled.load();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ADD_FAILURE() << "the reader never reached the end";
        });

    // The capture thread: network-sized chunks, each announced to the medium.
    std::thread capturing(
        [&]
        {
            const auto* bytes = static_cast<const juce::uint8*>(source.getData());
            size_t done = 0;
            int chunk = 0;
            while (done < source.getSize())
            {
                // Chunks cycle through 1460, 2160 and 2860 bytes, and the last is cut to what is
                // left, so MPEG frames get split between writes.
                const size_t n = std::min<size_t>(1460 + (size_t) (chunk % 3) * 700, source.getSize() - done);
                ASSERT_EQ(writer->Write(bytes + done, n), n);
                // Announced after the write, so the medium isn't told of bytes that haven't been
                // written yet.
                medium->bytesWritten(n);
                done += n;
                if (++chunk % 8 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            // Set before the call, because finishWriting may let the decoding thread reach its end
            // at once; with the flag set afterwards a proper end could look early.
            finishCalled = true;
            medium->finishWriting(medium->getOutOffset());
        });
    // Both threads are done before the medium is examined, so nothing changes it during the
    // checks.
    capturing.join();
    decoding.join();
    writer = nullptr;

    EXPECT_FALSE(endedEarly.load());
    EXPECT_EQ(medium->getOutOffset(), (juce::int64) source.getSize());
    EXPECT_TRUE(medium->getWritingHasFinished());
    EXPECT_EQ(medium->getFileSize(), (juce::int64) source.getSize());
    // MP3 codes whole frames of 1152 samples and pads the ends, so the length isn't exactly
    // 264600. The tolerance comes to 3409 samples, less than a tenth of a second.
    EXPECT_NEAR((double) medium->getLengthInFrames(), 6.0 * 44100, 2 * 1152 + 1105);
    EXPECT_NEAR((double) decodedFrames.load(), (double) medium->getLengthInFrames(), 2 * 1152 + 1105);
    EXPECT_EQ(medium->getInSample(), 0);
    EXPECT_GT(medium->getOutSample(), 5 * 44100) << "the out point is the last frame's start";
    EXPECT_LE(medium->getOutSample(), medium->getLengthInFrames());

    // The frame index beside the recording holds what the medium found.
    auto& impl = static_cast<TrackMediaImpl&>(*medium);
    auto index = IFrameIndex::New();
    ASSERT_TRUE(index->Read(impl.getSideFile("sei")));
    EXPECT_EQ(index->LengthInFrames(), medium->getLengthInFrames());
    EXPECT_EQ(index->SampleRate(), 44100);
    // Six seconds make about 230 MPEG frames (264600 / 1152), so the index must hold an entry for
    // most of them.
    EXPECT_GT(index->Size(), 200u);

    // A trim moves both ends to frame boundaries and writes the cue sheet.
    medium->updateBeginFromSamplePos(10, 44100);
    medium->updateEndFromSamplePos(5 * 44100);
    medium->setTrimmed(true);
    medium->writeCueSheet(false);
    // 44100 / 1152 is about 38.3, so this point lies inside an MPEG frame. The sample positions
    // are nevertheless kept exactly as given.
    EXPECT_EQ(medium->getInSample(), 44100);
    EXPECT_EQ(medium->getOutSample(), 5 * 44100);
    EXPECT_GT(medium->getInOffset(), 0);
    EXPECT_LT(medium->getPrimeOffset(), medium->getInOffset());
    EXPECT_GT(medium->getOutOffset(), medium->getInOffset());
    const juce::StringArray cue = juce::StringArray::fromLines(impl.getSideFile("cue").loadFileAsString());
    EXPECT_EQ(cue[0], "FILE \"" + medium->getFile().getFileName() + "\" MP3");
    // Cue times are minutes, seconds and 75ths of a second, so sample 44100 gives 00:01:00 and
    // sample 220500 gives 00:05:00.
    EXPECT_EQ(cue[4], "\t\tINDEX 01 00:01:00");
    EXPECT_EQ(cue[6], "\t\tINDEX 01 00:05:00");

    // The row values.
    Track::Ptr track = new Track();
    track->setTrackID(3);
    medium->setTrack(track.get());
    auto db = Database::Init(temp.getChild("library.db"));
    sqlite3_stmt* stmt = nullptr;
    db->Prepare(
        "INSERT INTO TrackMedia (TrackID, Filename, ContentType, StreamTag, StreamInOffset, PrimeOffset, "
        "InOffset, InSample, OutOffset, OutSample, NumberOfChannels, SampleRate, LengthInFrames, FileSize, "
        "Trimmed, Played, SourceFeedID, SourceFeedKind, Created, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        &stmt);
    // SQLite numbers parameters from 1. toDB binds by position, so the column list above has to
    // keep the order in which it binds.
    int bindIndex = 1;
    medium->toDB(db, stmt, bindIndex);
    const auto id = db->ExecInsert(&stmt);
    // Released before stmt is used for the next statement, or the handle of the insert would be
    // lost.
    db->Finalize(&stmt);
    db->Prepare(
        "SELECT Filename, InSample, OutSample, SampleRate, NumberOfChannels, LengthInFrames, FileSize, "
        "Trimmed, Created FROM TrackMedia WHERE TrackMediaID = " +
            juce::String(id),
        &stmt);
    ASSERT_EQ(db->Step(&stmt), SQLITE_ROW);
    EXPECT_EQ(Database::ColumnText(stmt, 0), name);
    EXPECT_EQ(sqlite3_column_int64(stmt, 1), 44100);
    EXPECT_EQ(sqlite3_column_int64(stmt, 2), 5 * 44100);
    EXPECT_EQ(sqlite3_column_int64(stmt, 3), 44100);
    EXPECT_EQ(sqlite3_column_int(stmt, 4), 2);
    EXPECT_EQ(sqlite3_column_int64(stmt, 5), medium->getLengthInFrames());
    EXPECT_EQ(sqlite3_column_int64(stmt, 6), (juce::int64) source.getSize());
    EXPECT_EQ(sqlite3_column_int(stmt, 7), 1);
    EXPECT_EQ(sqlite3_column_int64(stmt, 8), 1700000000);
    db->Finalize(&stmt);
}

TEST(TrackMediaCapture, FinishingReusesAnExistingIndexUnlessAskedToScan)
{
    TempFolder temp;
    StoredSettings settings(temp.getFile());
    const juce::File mp3 = makeMp3(temp.getFile(), 2.0);
    ASSERT_TRUE(temp.getChild("medias").createDirectory().wasOk());
    ASSERT_TRUE(mp3.moveFileTo(temp.getChild("medias/song.mp3")));
    const juce::File sei = temp.getChild("medias/song.sei");

    auto first = TrackMedia::New(nullptr, "medias/song.mp3", "audio/mpeg");
    first->setPinned(true);
    // No index lies beside the file yet, so this call has to scan the MP3 and leaves song.sei
    // behind for the second medium.
    first->finishWriting(temp.getChild("medias/song.mp3").getSize());
    ASSERT_TRUE(sei.existsAsFile());
    const juce::int64 length = first->getLengthInFrames();
    EXPECT_GT(length, 44100);

    // A stored index is taken as it is: the medium's values stay and the end event carries -1.
    auto second = TrackMedia::New(nullptr, "medias/song.mp3", "audio/mpeg");
    second->setPinned(true);
    const bool previous = Options::AlwaysScanMedia();
    Options::AlwaysScanMedia(false);
    second->finishWriting(1000);
    EXPECT_EQ(second->getOutSample(), -1);
    EXPECT_FALSE(second->getWritingHasFinished());
    Options::AlwaysScanMedia(true);
    // The same call as before, with the index still in place; only the option makes it scan and
    // set a real out point.
    second->finishWriting(1000);
    EXPECT_TRUE(second->getWritingHasFinished());
    EXPECT_GE(second->getOutSample(), 0);
    Options::AlwaysScanMedia(previous);

    // Nothing decodable: an index of length 0 at 44100 Hz with two channels, and the in point stays 0.
    ASSERT_TRUE(temp.getChild("medias/noise.mp3").replaceWithText("this is not audio"));
    auto broken = TrackMedia::New(nullptr, "medias/noise.mp3", "audio/mpeg");
    broken->setPinned(true);
    // 17 is the length of the text just written.
    broken->finishWriting(17);
    // Finishing counts as done even though no frame was found. An out sample of -1 therefore
    // doesn't show whether finishing has run; this flag does.
    EXPECT_TRUE(broken->getWritingHasFinished());
    EXPECT_EQ(broken->getInSample(), 0);
    EXPECT_EQ(broken->getOutSample(), -1);
    EXPECT_EQ(broken->getLengthInFrames(), 0);
    auto index = IFrameIndex::New();
    ASSERT_TRUE(index->Read(temp.getChild("medias/noise.sei")));
    EXPECT_EQ(index->LengthInFrames(), 0);
    EXPECT_EQ(index->NumberOfChannels(), 2);
    EXPECT_EQ(index->SampleRate(), 44100);
}

TEST(TrackMediaCapture, InPointAtACut)
{
    TempFolder temp;
    StoredSettings settings(temp.getFile());
    const juce::File mp3 = makeMp3(temp.getFile(), 3.0);
    ASSERT_TRUE(temp.getChild("medias").createDirectory().wasOk());
    ASSERT_TRUE(mp3.moveFileTo(temp.getChild("medias/cut.mp3")));
    const juce::int64 size = temp.getChild("medias/cut.mp3").getSize();

    auto medium = TrackMedia::New(nullptr, "medias/cut.mp3", "audio/mpeg");
    medium->setPinned(true);
    kt::ManualCallQueue queue("test");
    struct : ITrackMedia::Listener
    {
        void onTrackMediaBeginChanged(ITrackMedia::Ptr, juce::int64 prime, juce::int64 in,
                                      juce::int64 inSample, long rate) override
        {
            last = {prime, in, inSample, (juce::int64) rate};
        }
        // Holds prime offset, in offset, in sample and rate, in that order, so the checks below
        // read positions 1 to 3.
        std::array<juce::int64, 4> last{};
    } listener;
    medium->addListener(&listener, queue);

    // A recording that starts at the beginning of its file: format known, nothing before the in point.
    medium->updateBegin(10, 0);
    EXPECT_EQ(medium->getInSample(), 0);
    EXPECT_EQ(medium->getPrimeOffset(), 0);
    EXPECT_EQ(medium->getInOffset(), 0);

    // A recording that starts at a cut in the middle: the frames before it are counted, and decoding
    // starts some frames earlier so the in point decodes cleanly.
    const juce::int64 cut = size / 2;
    medium->updateBegin(10, cut);
    // The listener was registered with this queue, so its call is only certain to have run after
    // this step; last could still hold older values without it.
    queue.synchronize();
    EXPECT_EQ(medium->getInOffset(), cut);
    // Half the bytes of three seconds at an even bitrate is about 1.5 seconds, or 66150 samples.
    // The cut can fall anywhere within a frame, so three frames (3456 samples) are allowed either
    // way.
    EXPECT_NEAR((double) medium->getInSample(), 1.5 * 44100, 3 * 1152);
    EXPECT_GT(medium->getPrimeOffset(), 0);
    EXPECT_LT(medium->getPrimeOffset(), cut);
    EXPECT_EQ(listener.last[1], cut);
    EXPECT_EQ(listener.last[2], medium->getInSample());
    EXPECT_EQ(listener.last[3], 44100);
    // The medium was declared before the listener and so outlives it; without this it would be
    // left with a pointer to a destroyed object.
    medium->removeListener(&listener);
}
