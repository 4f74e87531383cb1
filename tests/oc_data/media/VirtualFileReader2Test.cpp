/*
 * Checks a reader that follows a file while it is still growing. A fake medium supplies the file
 * and an identity, append() adds bytes behind the reader's back, and onTrackMediaEndChanged tells
 * the reader that no more will come. Three tests drive these steps by hand on a few bytes or on no
 * file. The last one lets a writer thread grow the file while a decoder pulls from the same
 * reader, then compares the decoded length with ffprobe's frame count. It runs sox, lame, ffmpeg
 * and ffprobe from /usr/bin, so these must be installed.
 */
#include <oc_basics/audio/Decoder.h>
#include <oc_data/media/VirtualFileReader2.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace
{
/** Just enough of a medium for a reader: its file and identity. */
class FakeMedia : public oc::ITrackMedia
{
public:
    explicit FakeMedia(juce::File f) : file(std::move(f)) {}
    void addListener(Listener*, kt::CallQueue&) override {}
    void removeListener(Listener*) override {}
    juce::int64 getTrackMediaID() const override { return 1; }
    juce::File getFile() const override { return file; }
    juce::String getFilename() const override { return file.getFileName(); }
    juce::String getContentType() const override { return "audio/mpeg"; }
    juce::int64 getStreamTag() const override { return 0; }
    juce::int64 getStreamInOffset() const override { return 0; }
    juce::int64 getPrimeOffset() const override { return 0; }
    juce::int64 getInOffset() const override { return 0; }
    juce::int64 getOutOffset() const override { return 0; }
    juce::int64 getInSample() const override { return 0; }
    juce::int64 getOutSample() const override { return -1; }
    juce::int64 getLengthInFrames() const override { return -1; }
    juce::int64 getFileSize() const override { return -1; }
    bool getTrimmed() const override { return false; }
    int getPlayStatus() const override { return 0; }
    juce::String getComments() const override { return {}; }
    bool getAddedToPlaylist() const override { return false; }
    juce::Time getCreated() const override { return {}; }
    // Stays false throughout, so the reader can learn of the end only from the event.
    bool getWritingHasFinished() const override { return false; }
    double getLengthInSeconds() const override { return 0; }
    bool getIsLiveStreaming() override { return false; }
    bool markedForDeletion() override { return false; }
    bool shouldBeDeleted() override { return false; }
    juce::ReferenceCountedObjectPtr<oc::Radio> getFeed() const override { std::abort(); } // readers never ask
    oc::ITrack* getITrack() const override { return nullptr; }
    juce::ReferenceCountedObjectPtr<oc::IFileReader> createReader() override { return nullptr; }
    juce::ReferenceCountedObjectPtr<oc::IFileWriter> createWriter() override { return nullptr; }

private:
    juce::File file;
};

// juce::FileOutputStream creates a missing file and starts at the end of an existing one, so
// repeated calls add up. Its destructor flushes, so the bytes are in the file when this returns.
void append(const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out(file);
    out.write(data, size);
}
} // namespace

TEST(VirtualFileReader2, EndsOnlyAfterTheMediumHasFinished)
{
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("rec.mp3");
    append(file, "abcdef", 6);
    oc::ITrackMedia::Ptr medium(new FakeMedia(file));
    // Same file and same media ID as the first medium, so only the object itself tells the two
    // apart.
    oc::ITrackMedia::Ptr other(new FakeMedia(file));
    auto reader = oc::VirtualFileReader2::Create(medium);
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(reader->getFile(), file);

    juce::uint8 buffer[64];
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 6u);
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 0u);
    EXPECT_FALSE(reader->EOS()) << "still being written: wait and read again";

    append(file, "gh", 2);
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 2u) << "bytes appended later are read";
    // 6 bytes from the first append plus 2 from the second.
    EXPECT_EQ(reader->Length(), 8);

    reader->onTrackMediaEndChanged(other, 8, 0, 0, true);
    reader->onTrackMediaEndChanged(medium, 8, 0, 0, false);
    EXPECT_FALSE(reader->getWritingHasFinished()) << "another medium or an unfinished end changes nothing";
    // Differs from the refused call above only in the last argument, so that flag decides whether
    // the end counts.
    reader->onTrackMediaEndChanged(medium, 8, 0, 0, true);
    EXPECT_TRUE(reader->getWritingHasFinished());
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 0u);
    // Checked after a read that found nothing more: the end needs both the finish event and all
    // bytes consumed.
    EXPECT_TRUE(reader->EOS());
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 0u);

    EXPECT_EQ(reader->Seek(2), 2);
    EXPECT_FALSE(reader->EOS()) << "seeking clears the end";
    // From offset 2, 6 of the 8 bytes remain, starting with 'c'.
    EXPECT_EQ(reader->Read(buffer, sizeof(buffer)), 6u);
    EXPECT_EQ(buffer[0], 'c');
}

TEST(VirtualFileReader2, MissingFileCountsAsEnded)
{
    orvane_test::TempFolder temp;
    // The flag says that writing has not finished, yet the failed Open() must still report an end.
    // Otherwise a caller that polls EOS() would wait forever for a file that isn't there.
    auto reader = oc::VirtualFileReader2::Create(temp.getChild("gone.aac"), false);
    EXPECT_FALSE(reader->Open());
    EXPECT_TRUE(reader->EOS());
    EXPECT_TRUE(reader->getWritingHasFinished());
    juce::uint8 b[4];
    EXPECT_EQ(reader->Read(b, 4), 0u);
    EXPECT_EQ(reader->Position(), 0);
}

TEST(VirtualFileReader2, FinishedFileEndsAtOnce)
{
    orvane_test::TempFolder temp;
    const auto file = temp.getChild("done.mp3");
    append(file, "xyz", 3);
    // No medium is involved, so no end event can arrive; the true flag alone lets ReadToEnd() stop
    // after 3 bytes.
    auto reader = oc::VirtualFileReader2::Create(file, true);
    ASSERT_TRUE(reader->Open());
    std::vector<juce::uint8> all;
    reader->ReadToEnd(all);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_TRUE(reader->EOS());
}

namespace
{
// Plays the recorder: appends the data in pieces with short pauses, then sends the end event from
// its own thread. It holds its own references to the reader and the medium, because run() uses
// both while the test thread is decoding.
class Writer : public juce::Thread
{
public:
    Writer(juce::MemoryBlock d, juce::File f, oc::VirtualFileReader2::Ptr r, oc::ITrackMedia::Ptr m)
        : juce::Thread("Recorder"),
          data(std::move(d)),
          file(std::move(f)),
          reader(std::move(r)),
          medium(std::move(m))
    {
    }
    void run() override
    {
        const size_t chunk = 3001; // never a frame size, so frames are cut across writes
        // A stop request ends the loop early, but the end event after it is sent either way.
        for (size_t at = 0; at < data.getSize() && !threadShouldExit(); at += chunk)
        {
            // The last piece is shorter: 7000 bytes would go out as 3001, 3001 and 998.
            append(file, (const char*) data.getData() + at, std::min(chunk, data.getSize() - at));
            juce::Thread::sleep(2);
        }
        // The medium's end event reaches the reader on another thread while the decoder may be waiting.
        reader->onTrackMediaEndChanged(medium, 0, 0, 0, true);
    }
    juce::MemoryBlock data;
    juce::File file;
    oc::VirtualFileReader2::Ptr reader;
    oc::ITrackMedia::Ptr medium;
};

// Lets ffprobe count the audio frames by decoding the finished source, and print the bare number.
// Text that isn't a number converts to 0, which then fails the comparison against any decoded
// audio.
juce::int64 probeFrames(const juce::File& file)
{
    juce::String out;
    orvane_test::runProcess({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0", "-count_frames",
                             "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0",
                             file.getFullPathName()},
                            &out);
    return out.trim().getLargeIntValue();
}
} // namespace

TEST(VirtualFileReader2, DecodersFollowAFileWhileItIsRecorded)
{
    orvane_test::TempFolder temp;
    const auto wav = temp.getChild("tone.wav");
    // Six seconds of stereo at 44100 Hz are 264600 samples per channel, or roughly 230 MP3 frames
    // or 259 AAC frames before encoder padding.
    ASSERT_EQ(orvane_test::runProcess({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16",
                                       wav.getFullPathName(), "synth", "6", "sine", "440", "vol", "0.5"}),
              0);
    struct Case
    {
        const char* name;
        const char* contentType;
        // Samples per channel in one encoded frame, used to turn ffprobe's frame count into
        // samples.
        int samplesPerFrame;
    };
    const Case cases[] = {{"a.mp3", "audio/mpeg", 1152}, {"a.aac", "audio/aac", 1024}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto source = temp.getChild(juce::String("source-") + c.name);
        // The -t option keeps lame from writing its info frame, which carries no audio and could
        // upset the count. The adts format gives a bare AAC stream that can be decoded from the
        // front while it grows.
        const juce::StringArray encode =
            juce::String(c.contentType) == "audio/mpeg"
                ? juce::StringArray{"/usr/bin/lame", "--quiet", "-t", wav.getFullPathName(),
                                    source.getFullPathName()}
                : juce::StringArray{"/usr/bin/ffmpeg",       "-y",   "-loglevel", "error", "-i",
                                    wav.getFullPathName(),   "-c:a", "aac",       "-f",    "adts",
                                    source.getFullPathName()};
        ASSERT_EQ(orvane_test::runProcess(encode), 0);
        juce::MemoryBlock bytes;
        source.loadFileAsData(bytes);

        const auto recording = temp.getChild(c.name);
        // Open() needs an existing file, so the first 512 bytes are written here. The writer
        // continues at offset 512, so the recording ends up byte for byte equal to the source.
        append(recording, bytes.getData(), 512); // a recording has begun
        oc::ITrackMedia::Ptr medium(new FakeMedia(recording));
        auto reader = oc::VirtualFileReader2::Create(medium);
        ASSERT_TRUE(reader->Open());
        Writer writer(juce::MemoryBlock((const char*) bytes.getData() + 512, bytes.getSize() - 512),
                      recording, reader, medium);

        // The decoder gets a plain pointer; the reader is declared earlier in this scope and so
        // outlives it.
        auto decoder = oc::Decoder::Create(c.contentType, reader.get());
        // Started before setup(), so the file is already growing if setup() needs more than the
        // first 512 bytes.
        writer.startThread();
        decoder->setup();
        juce::int64 frames = 0;
        juce::uint8* data = nullptr;
        size_t size = 0;
        // A reader that never reports its end would hang the test; after 20 seconds the loop gives
        // up and the EOS check below fails instead.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (!reader->EOS() && juce::Time::getMillisecondCounter() < deadline)
        {
            // Decode() returning false may only mean that the file has run dry for now, so the
            // outer loop asks the reader whether it is really over. The size is in bytes of
            // interleaved floats: 9216 bytes / 4 / 2 channels make 1152 samples per channel.
            while (decoder->Decode(&data, &size))
                frames += (juce::int64)(size / sizeof(float) / (size_t) decoder->NumberOfChannels());
            juce::Thread::sleep(5);
        }
        // The thread must have ended before the writer object goes out of scope.
        writer.stopThread(2000);
        EXPECT_TRUE(reader->EOS());
        // One sample too few or too many means that data was lost or repeated where a frame was
        // cut by a write.
        EXPECT_EQ(frames, probeFrames(source) * c.samplesPerFrame);
    }
}
