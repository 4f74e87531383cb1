/*
 * Makes the audio files for the decoder tests with command line encoders and reads back through
 * ffprobe where their packets lie. The files are made on the first call of get and shared by all
 * later ones. Generated WAV files come first, the encoded files are made from them, and the cut
 * copies from the encoded files, so that order must stay. A separate helper builds single ADTS
 * frames byte by byte for tests that need no real audio.
 */
#include "DecoderFixtures.h"

namespace orvane_test
{
namespace
{
void run(const juce::StringArray& args)
{
    juce::String output;
    const int rc = runProcess(args, &output);
    // A failing tool is recorded against the test that first asked for the files, and the
    // remaining ones are still attempted.
    if (rc != 0)
        ADD_FAILURE() << args.joinIntoString(" ") << " failed: " << output;
}

void truncate(const juce::File& from, const juce::File& to, double fraction, int extraBytes)
{
    juce::MemoryBlock bytes;
    from.loadFileAsData(bytes);
    // The kept size is the fraction plus some bytes: half of 200000 with 77 extra gives 100077. It
    // must stay within the source's size, because that many bytes are read from the loaded block.
    to.replaceWithData(bytes.getData(), (size_t) (bytes.getSize() * fraction) + (size_t) extraBytes);
}
} // namespace

AudioFiles& AudioFiles::get()
{
    static AudioFiles files;
    return files;
}

AudioFiles::AudioFiles()
{
    const auto wav = folder.getChild("tone.wav");
    const auto monoWav = folder.getChild("mono.wav");
    // Twelve seconds at 44100 Hz make about 459 MP3 frames of 1152 samples or 517 AAC frames of
    // 1024. Tests that work around packet 200 rely on this length.
    run({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav.getFullPathName(), "synth", "12",
         "sine", "330", "sine", "660", "pinknoise", "vol", "0.4"});
    run({"/usr/bin/sox", "-n", "-r", "22050", "-c", "1", "-b", "16", monoWav.getFullPathName(), "synth", "7",
         "sine", "440", "vol", "0.5"});

    cbrMp3 = folder.getChild("cbr.mp3");
    vbrMp3 = folder.getChild("vbr.mp3");
    monoMp3 = folder.getChild("mono.mp3");
    taggedMp3 = folder.getChild("tagged.mp3");
    // -t leaves out the Info frame, so the first frame is audio for every demuxer alike.
    run({"/usr/bin/lame", "--quiet", "-t", "-b", "128", wav.getFullPathName(), cbrMp3.getFullPathName()});
    run({"/usr/bin/lame", "--quiet", "-t", "-V", "2", wav.getFullPathName(), vbrMp3.getFullPathName()});
    run({"/usr/bin/lame", "--quiet", "-t", "-m", "m", "-b", "48", monoWav.getFullPathName(),
         monoMp3.getFullPathName()});
    // Without -t the encoder writes its Info frame here, which the test of the tagged file counts
    // as one extra frame.
    run({"/usr/bin/lame", "--quiet", "--add-id3v2", "--tt", "Title", "-b", "128", wav.getFullPathName(),
         taggedMp3.getFullPathName()});

    aac = folder.getChild("tone.aac");
    monoAac = folder.getChild("mono.aac");
    // Without perceptual noise substitution: its noise comes from the decoder's own random generator, so
    // with it no decode that starts at a later frame could match the whole file's samples.
    run({"/usr/bin/ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-i", wav.getFullPathName(), "-c:a",
         "aac", "-aac_pns", "0", "-b:a", "128k", "-f", "adts", aac.getFullPathName()});
    run({"/usr/bin/ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-i", monoWav.getFullPathName(),
         "-c:a", "aac", "-aac_pns", "0", "-b:a", "48k", "-f", "adts", monoAac.getFullPathName()});

    truncatedMp3 = folder.getChild("truncated.mp3");
    truncatedAac = folder.getChild("truncated.aac");
    truncate(cbrMp3, truncatedMp3, 0.5, 77);
    truncate(aac, truncatedAac, 0.5, 33);

    garbage = folder.getChild("garbage.bin");
    juce::String text;
    // Plain ASCII text contains no 0xFF byte, so no MPEG or ADTS sync word can turn up by chance.
    for (int i = 0; i < 2000; ++i)
        text << "Not audio at all, line " << i << "\n";
    garbage.replaceWithText(text);

    noAudio = folder.getChild("video.nut");
    run({"/usr/bin/ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
         "color=c=black:s=32x32:d=1", "-c:v", "mpeg4", "-f", "nut", noAudio.getFullPathName()});
}

std::vector<ProbedPacket> AudioFiles::probePackets(const juce::File& file, int sampleRate)
{
    juce::String output;
    runProcess({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                "packet=pos,pts:stream=time_base", "-of", "csv=p=0", file.getFullPathName()},
               &output);
    std::vector<ProbedPacket> packets;
    // The denominator starts at 1 so that output without a time base cannot lead to a division by
    // zero.
    juce::int64 num = 0, den = 1;
    juce::StringArray lines;
    lines.addLines(output);
    // The time base is looked up in a pass of its own, because it need not be printed before the
    // packets whose times depend on it.
    for (const auto& line : lines)
    {
        if (line.contains("/"))
        {
            num = line.upToFirstOccurrenceOf("/", false, false).getLargeIntValue();
            den = line.fromFirstOccurrenceOf("/", false, false).getLargeIntValue();
        }
    }
    for (const auto& line : lines)
    {
        if (line.contains("/") || line.trim().isEmpty())
            continue;
        const juce::int64 pts = line.upToFirstOccurrenceOf(",", false, false).getLargeIntValue();
        const juce::int64 pos = line.fromFirstOccurrenceOf(",", false, false).getLargeIntValue();
        // Multiplying before dividing keeps the integer result exact: with a time base of
        // 1/14112000, pts 368640 at 44100 Hz gives 368640 * 44100 / 14112000 = 1152.
        packets.push_back({pos, pts * num * sampleRate / den});
    }
    return packets;
}

std::vector<juce::uint8> adtsFrame(int sampleRateIndex, int channels, int length)
{
    // The length counts the 7 header bytes, all of which are written below, so it must be at least
    // 7. The header has 13 bits for it, which limits it to 8191.
    std::vector<juce::uint8> frame((size_t) length, 0);
    frame[0] = 0xFF;
    frame[1] = 0xF1;
    frame[2] = (juce::uint8)(0x40 | (sampleRateIndex << 2) | (channels >> 2));
    // The length is spread over three bytes as 2, 8 and 3 bits. For index 4, two channels and
    // length 20 the header is FF F1 50 80 02 9F FC: 20 >> 3 = 2 goes into the fifth byte and 20 &
    // 7 = 4 into the top bits of the sixth.
    frame[3] = (juce::uint8)(((channels & 3) << 6) | ((length >> 11) & 3));
    frame[4] = (juce::uint8)((length >> 3) & 0xFF);
    frame[5] = (juce::uint8)(((length & 7) << 5) | 0x1F);
    frame[6] = 0xFC;
    return frame;
}
} // namespace orvane_test
