// Throughput of the ICY body parser when libcurl hands it the stream in 1-byte and in 4 KiB pieces.
#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Plays the receiving end of an ICY stream and counts what the parser hands back. The constructor
// announces a metadata interval of 16000, the same spacing streamBody() uses, so the two must
// change together. BM_IcyParse pushes the body through feed() in pieces of the benchmark's
// argument, and the overrides accept everything and only count.
class CountingShoutcast : public oc::OCHttpShoutcast
{
public:
    CountingShoutcast() : OCHttpShoutcast(nullptr) { ResonseHeader("icy-metaint", "16000"); }
    size_t feed(juce::uint8* data, size_t n) { return WriteImpl(data, 1, n); }
    size_t audioBytes = 0;
    int blocks = 0;

protected:
    void ParsedStartingImpl() override {}
    bool ParsedConnectedImpl() override { return true; }
    bool ParsedWriteImpl(void*, size_t n) override
    {
        audioBytes += n;
        return true;
    }
    bool ParsedMetadataReceivedImpl() override
    {
        ++blocks;
        return true;
    }
    void ParsedFinishedImpl() override {}
};

/** 4 MiB of audio with a metadata block (a title every fourth interval) after every 16000 bytes. */
const std::vector<juce::uint8>& streamBody()
{
    static const std::vector<juce::uint8> body = []
    {
        std::vector<juce::uint8> out;
        juce::Random random(1);
        int block = 0;
        for (size_t audio = 0; audio < (4u << 20); audio += 16000)
        {
            for (int i = 0; i < 16000; ++i)
                out.push_back((juce::uint8) random.nextInt(256));
            std::string meta =
                (block++ % 4 == 0) ? "StreamTitle='Some Artist - Some Title';StreamUrl='';" : "";
            // Rounds the text up to whole 16-byte units, since the length byte counts units: the
            // 52-character title gives (52 + 15) / 16 = 4, so 64 bytes with 12 zeros of padding.
            // An empty text gives a lone zero byte.
            const auto units = (meta.size() + 15) / 16;
            out.push_back((juce::uint8) units);
            out.insert(out.end(), meta.begin(), meta.end());
            out.insert(out.end(), units * 16 - meta.size(), 0);
        }
        return out;
    }();
    return body;
}

void BM_IcyParse(benchmark::State& state)
{
    auto body = streamBody();
    const auto chunk = (size_t) state.range(0);
    for (auto _ : state)
    {
        // A new reader for each pass, because the body starts at the beginning of an audio
        // interval and the parser must too.
        CountingShoutcast reader;
        for (size_t pos = 0; pos < body.size(); pos += chunk)
            reader.feed(body.data() + pos, std::min(chunk, body.size() - pos));
        benchmark::DoNotOptimize(reader.audioBytes);
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) body.size());
}
} // namespace

BENCHMARK(BM_IcyParse)->Arg(1)->Arg(4096)->Unit(benchmark::kMillisecond);
