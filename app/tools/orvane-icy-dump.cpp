// Reads an ICY (SHOUTcast/Icecast) stream and prints its headers, metadata interval, every metadata
// block and the number of audio bytes received.
//
//   orvane-icy-dump <url> [--max-bytes N] [--seconds S] [--inverted]
//
// Stops after N audio bytes (default 1 MiB) or S seconds (default 30), whichever comes first.
#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <iostream>

namespace
{
// Prints what the base class reports through its hooks while Perform() runs, and ends the stream
// from the write hook when a limit is reached. The counters are public because main() prints them
// afterwards.
class PrintingShoutcast : public oc::OCHttpShoutcast
{
public:
    // The deadline is fixed here, so time spent connecting counts too: 30 seconds becomes the
    // current millisecond counter plus 30000.
    PrintingShoutcast(juce::int64 maxBytes, double seconds)
        : OCHttpShoutcast(nullptr),
          maxBytes(maxBytes),
          deadline(juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0)
    {
    }

    juce::int64 audioBytes = 0;
    int blocks = 0;

protected:
    void ParsedStartingImpl() override { std::cout << "connecting " << Url() << std::endl; }

    bool ParsedConnectedImpl() override
    {
        std::cout << "status " << ResponseCode() << std::endl;
        for (const auto& [name, value] : ResponseHeaders())
            std::cout << "header " << name << ": " << value << std::endl;
        std::cout << "content-type " << ContentType() << std::endl;
        std::cout << "icy-name " << IcyName() << std::endl;
        std::cout << "icy-br " << IcyBr() << std::endl;
        std::cout << "metaint " << IcyMetaint() << std::endl;
        return true;
    }

    // Returning false stops the stream. A block is counted whole before the test, so the total can
    // pass the limit: with a limit of 1000 and blocks of 400, it stops at 1200. Time is also
    // checked only when audio arrives.
    bool ParsedWriteImpl(void*, size_t n) override
    {
        audioBytes += (juce::int64) n;
        return audioBytes < maxBytes && juce::Time::getMillisecondCounterHiRes() < deadline;
    }

    bool ParsedMetadataReceivedImpl() override
    {
        ++blocks;
        // The position is the audio count so far, so metadata bytes are not part of it.
        std::cout << "metadata at " << audioBytes << ": artist=\"" << MetadataArtist() << "\" title=\""
                  << MetadataTitle() << "\" url=\"" << MetadataStreamUrl() << "\"" << std::endl;
        return true;
    }

    void ParsedFinishedImpl() override {}

private:
    juce::int64 maxBytes;
    double deadline;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: orvane-icy-dump <url> [--max-bytes N] [--seconds S] [--inverted]" << std::endl;
        return 2;
    }
    juce::int64 maxBytes = 1 << 20;
    double seconds = 30;
    bool inverted = false;
    // Starts at 2 because the URL must come first. A limit option without its value is reported as
    // an unknown argument.
    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--max-bytes" && i + 1 < argc)
            maxBytes = juce::String(argv[++i]).getLargeIntValue();
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--inverted")
            inverted = true;
        else
        {
            std::cerr << "unknown argument " << arg << std::endl;
            return 2;
        }
    }

    // Constructed after parsing, as the limits are fixed in the constructor and the clock starts
    // there.
    PrintingShoutcast reader(maxBytes, seconds);
    reader.SetUrl(argv[1]);
    reader.SetArtistTitleMetadataInverted(inverted);
    try
    {
        reader.Perform();
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "audio bytes " << reader.audioBytes << std::endl;
    std::cout << "metadata blocks " << reader.blocks << std::endl;
    std::cout << "result " << reader.Result() << std::endl;
    // Success means that headers arrived; the transfer result is only printed, so a run ended by a
    // limit still returns 0.
    return reader.HeadersReceived() ? 0 : 1;
}
