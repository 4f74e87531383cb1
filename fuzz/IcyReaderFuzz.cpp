// The ICY stream reader fed the same body whole and cut into random pieces: a reader that keeps its
// place across pieces gives the same audio bytes and metadata either way.
#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <FuzzSupport.h>

#include <random>

namespace
{
// Records what the base class's parser hands out: audio bytes go into a count and a running hash,
// metadata blocks into a list of texts. The fuzz entry below builds two of these with equal
// headers, feeds one the whole body and the other random slices, then compares their records. The
// constructor sets the headers and runs StartingImpl before any body arrives.
class Reader : public oc::OCHttpShoutcast
{
public:
    Reader(const juce::String& metaint, const juce::String& br) : OCHttpShoutcast(nullptr)
    {
        ResonseHeader("icy-metaint", metaint);
        ResonseHeader("icy-br", br);
        StartingImpl();
    }
    size_t feed(const uint8_t* data, size_t n) { return WriteImpl(const_cast<uint8_t*>(data), 1, n); }

    juce::uint64 audioBytes = 0;
    juce::uint64 audioHash = 1469598103934665603ull;
    juce::StringArray titles;

protected:
    void ParsedStartingImpl() override {}
    bool ParsedConnectedImpl() override
    {
        (void) IcyBr();
        (void) IcyMetaint();
        return true;
    }
    // Folding in one byte at a time makes the hash depend on byte order but not on how the calls
    // split: 5 bytes at once, or 2 and then 3, end in the same value.
    bool ParsedWriteImpl(void* data, size_t n) override
    {
        for (size_t i = 0; i < n; ++i)
            audioHash = (audioHash ^ static_cast<const juce::uint8*>(data)[i]) * 1099511628211ull;
        audioBytes += n;
        return true;
    }
    bool ParsedMetadataReceivedImpl() override
    {
        titles.add(Metadata() + "|" + MetadataArtist() + "|" + MetadataTitle() + "|" + MetadataStreamUrl());
        return true;
    }
    void ParsedFinishedImpl() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Mostly small intervals, so that short inputs hold many metadata blocks; sometimes any header text.
    const auto metaint = input.ConsumeBool() ? juce::String(input.ConsumeIntegralInRange<int>(0, 64))
                                             : juce::String(input.ConsumeRandomLengthString(24));
    const auto br = juce::String(input.ConsumeRandomLengthString(12));
    const auto seed = input.ConsumeIntegral<uint32_t>();
    const auto body = input.ConsumeRemainingBytes<uint8_t>();

    Reader whole(metaint, br), pieces(metaint, br);
    const bool wholeTaken = whole.feed(body.data(), body.size()) == body.size();

    std::minstd_rand random(seed);
    bool piecesTaken = true;
    for (size_t at = 0; at < body.size() && piecesTaken;)
    {
        // The draw gives 1 to 300, so a piece is never empty and the loop always advances; with 10
        // bytes left, a draw of 200 feeds 10.
        const auto n = std::min<size_t>(body.size() - at, 1 + random() % 300);
        piecesTaken = pieces.feed(body.data() + at, n) == n;
        at += n;
    }
    if (wholeTaken != piecesTaken)
        fuzz::mismatch("one chunking was refused and the other taken");
    // A refused body skips this check: the readers must agree on refusing, not on how much they
    // delivered before it.
    if (wholeTaken && (whole.audioBytes != pieces.audioBytes || whole.audioHash != pieces.audioHash ||
                       whole.titles != pieces.titles))
        fuzz::mismatch("the stream read in pieces differs from the stream read whole");
    return 0;
}
