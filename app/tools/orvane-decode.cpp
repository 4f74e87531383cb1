// Decodes an MP3 or AAC file to a float WAV file with the player's own decoders, writes the file's frame
// index beside the output (".sei") and reads it back. With --growing the input is first copied into a new
// file by a second thread while the decoder already reads that file, as playback does while a stream is
// recorded.
#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/FFmpegCommon.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/files/WavWriter.h>
#include <oc_data/media/VirtualFileReader2.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>
#include <exception>

namespace
{
int usage()
{
    std::fprintf(stderr, "usage: orvane-decode [--type audio/mpeg|audio/aac] [--growing] [--chunk bytes] "
                         "[--delay ms] input output.wav\n");
    return 2;
}

// Goes by the extension alone, in either case. Other extensions give an empty type, which main
// passes on to Decoder::Create.
juce::String contentTypeFor(const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".mp3")
        return "audio/mpeg";
    if (extension == ".aac" || extension == ".adts")
        return "audio/aac";
    return {};
}

/** Stands in for the recorder: appends the source to the recording in chunks, then announces the end. */
class Recorder : public juce::Thread
{
public:
    // The recorder shares ownership of the reader, since run() still calls it after the last
    // chunk.
    Recorder(const juce::File& from, const juce::File& to, oc::VirtualFileReader2::Ptr r, int chunkBytes,
             int delay)
        : juce::Thread("Recorder"),
          source(from),
          target(to),
          reader(std::move(r)),
          chunk(chunkBytes),
          delayMs(delay)
    {
    }

    // Every early exit of main ends the recording before its file and reader go away.
    ~Recorder() override { stopThread(5000); }

    void run() override
    {
        juce::FileInputStream in(source);
        juce::HeapBlock<char> buffer((size_t) chunk);
        // The stop request is checked once per chunk, so stopping takes about one read, one write
        // and one delay.
        while (!threadShouldExit() && !in.isExhausted())
        {
            const int n = in.read(buffer, chunk);
            if (n <= 0)
                break;
            // FileOutputStream starts at the end of an existing file, so opening it anew for each
            // chunk appends. Closing it each time leaves the bytes visible to the decoder's
            // reader.
            juce::FileOutputStream out(target);
            out.write(buffer, (size_t) n);
            out.flush();
            written += n;
            juce::Thread::sleep(delayMs);
        }
        // Reached on a stop request or a failed read too, so the reader is told an end in those
        // cases as well, with the bytes appended so far.
        reader->onTrackMediaEndChanged(nullptr, written, 0, 0, true);
    }

    // Atomic because this thread counts while main reads the total for its report.
    std::atomic<juce::int64> written{0};

private:
    juce::File source, target;
    oc::VirtualFileReader2::Ptr reader;
    int chunk, delayMs;
};
} // namespace

int main(int argc, char** argv)
{
    juce::String contentType;
    bool growing = false;
    // By default 4000 bytes follow every 5 ms, at most about 800,000 bytes a second. Values from
    // the command line are clamped to at least 1 byte and 0 ms; text that is no number reads as 0,
    // so "--chunk abc" gives chunks of 1 byte.
    int chunk = 4000;
    int delayMs = 5;
    juce::StringArray files;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // An option that needs a value matches only when another argument follows. A final
        // "--type" therefore falls through to the "--" test and ends in the usage message.
        if (arg == "--type" && i + 1 < argc)
            contentType = argv[++i];
        else if (arg == "--growing")
            growing = true;
        else if (arg == "--chunk" && i + 1 < argc)
            chunk = juce::jmax(1, juce::String(argv[++i]).getIntValue());
        else if (arg == "--delay" && i + 1 < argc)
            delayMs = juce::jmax(0, juce::String(argv[++i]).getIntValue());
        else if (arg.startsWith("--"))
            return usage();
        else
            files.add(arg);
    }
    if (files.size() != 2)
        return usage();

    // getChildFile returns an absolute path unchanged, so both relative and absolute arguments
    // work.
    const auto input = juce::File::getCurrentWorkingDirectory().getChildFile(files[0]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile(files[1]);
    if (contentType.isEmpty())
        contentType = contentTypeFor(input);
    if (!input.existsAsFile())
    {
        std::fprintf(stderr, "orvane-decode: %s does not exist\n", input.getFullPathName().toRawUTF8());
        return 1;
    }

    try
    {
        oc::FFmpegCommon::Init();
        oc::IFileReader::Ptr reader;
        // Declared after the reader, so it is destroyed first: an exception or early return stops
        // the thread before main lets go of its reader.
        std::unique_ptr<Recorder> recorder;
        juce::File decoded = input;
        if (growing)
        {
            // For "song.mp3" and "out.wav" the growing copy is "out-recording.mp3", beside the
            // output.
            decoded = output.getSiblingFile(output.getFileNameWithoutExtension() + "-recording" +
                                            input.getFileExtension());
            // An old copy must go, as the recorder appends. The empty file is created here so that
            // the reader has something to open before the first chunk arrives.
            decoded.deleteFile();
            decoded.create();
            auto growingReader = oc::VirtualFileReader2::Create(decoded, false);
            growingReader->Open();
            recorder = std::make_unique<Recorder>(input, decoded, growingReader, chunk, delayMs);
            reader = growingReader.get();
            recorder->startThread();
        }
        else
        {
            reader = oc::FileReader::Create(input).get();
        }

        auto decoder = oc::Decoder::Create(contentType, reader);
        if (decoder == nullptr)
        {
            std::fprintf(stderr, "orvane-decode: no decoder for \"%s\"\n", contentType.toRawUTF8());
            return 1;
        }
        decoder->setup();

        // Removed before decoding, so a run that yields no audio leaves no earlier result behind.
        output.deleteFile();
        oc::WavWriter::Ptr writer(new oc::WavWriter(output));
        bool opened = false;
        juce::int64 frames = 0;
        int emptyPasses = 0;
        // Each pass drains the decoder. For a growing file, Decode returning false may just mean
        // that the next chunk is not there yet, so the loop waits 10 ms and tries again.
        for (;;)
        {
            juce::uint8* data = nullptr;
            size_t bytes = 0;
            while (decoder->Decode(&data, &bytes))
            {
                // The WAV header needs the sample rate and channel count, which are taken from the
                // decoder once it has delivered its first data.
                if (!opened)
                {
                    opened =
                        writer->Open(decoder->WavFormat(), (juce::uint32) decoder->SampleRate(),
                                     (juce::uint16) decoder->NumberOfChannels(), decoder->BitsPerSample());
                    if (!opened)
                        throw std::runtime_error("cannot write " + output.getFullPathName().toStdString());
                }
                writer->Write(data, bytes);
                // Bytes divided by the size of one frame over all channels: for stereo at 32 bits
                // that is 2 * 32 / 8 = 8, so 9216 bytes count as 1152 frames.
                frames += (juce::int64)(
                    bytes / (size_t) (decoder->NumberOfChannels() * decoder->BitsPerSample() / 8));
            }
            // A plain file is done at its first end; a recording only once the recorder has announced its
            // end.
            if (reader->EOS() || !growing)
                break;
            ++emptyPasses;
            juce::Thread::sleep(10);
        }
        // Waits for the thread to finish, so that the byte count printed below is final.
        if (recorder != nullptr)
            recorder->stopThread(5000);
        if (opened)
            writer->Close();

        auto index = decoder->FrameIndex();
        // Without a detected format the index still gets plausible values, length 0 at 44100 Hz
        // and 2 channels, so writing and reading it back is tried in that case too.
        index->LengthInFrames(decoder->FormatDetected() ? decoder->LengthInFrames() : 0);
        index->SampleRate(decoder->FormatDetected() ? decoder->SampleRate() : 44100);
        index->NumberOfChannels(decoder->FormatDetected() ? decoder->NumberOfChannels() : 2);
        // Takes the name of the file that was decoded when growing, "out-recording.sei", and
        // otherwise that of the output, "out.sei".
        const auto sei = (growing ? decoded : output).withFileExtension("sei");
        index->Write(sei);
        auto readBack = oc::IFrameIndex::New();
        const bool read = readBack->Read(sei);

        std::printf("format detected: %s\n", decoder->FormatDetected() ? "yes" : "no");
        std::printf("sample rate: %ld, channels: %d\n", decoder->SampleRate(), decoder->NumberOfChannels());
        std::printf("decoded frames: %lld, length in frames: %lld (%.3f s)\n", (long long) frames,
                    (long long) decoder->LengthInFrames(), decoder->LengthInSeconds());
        std::printf("frame index: %zu entries written to %s, %s (%zu entries, length %lld)\n", index->Size(),
                    sei.getFullPathName().toRawUTF8(), read ? "read back" : "NOT read back", readBack->Size(),
                    (long long) readBack->LengthInFrames());
        if (growing)
            std::printf("growing file: %lld bytes appended while decoding, %d waits for more\n",
                        (long long) (recorder != nullptr ? recorder->written.load() : 0), emptyPasses);
        oc::FFmpegCommon::Cleanup();
        // Success needs both a detected format and an index that could be read back; wrong usage
        // gives 2 and the other failures 1.
        return decoder->FormatDetected() && read ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "orvane-decode: %s\n", e.what());
        return 1;
    }
}
