#include <oc_data/media/TrackMedia.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace oc;

namespace
{
struct NullListener : ITrackMedia::Listener
{
};

/** bytesWritten for one 4 KiB network chunk with 0, 1 or 3 listeners; the listeners' queues are
    drained every 256 chunks, as a decoder thread would between reads. */
void BM_BytesWrittenPerChunk(benchmark::State& state)
{
    const int listenerCount = (int) state.range(0);
    auto medium = TrackMedia::New(nullptr, "", "audio/mpeg");
    std::vector<std::unique_ptr<kt::ManualCallQueue>> queues;
    std::vector<NullListener> listeners((size_t) listenerCount);
    for (int i = 0; i < listenerCount; ++i)
    {
        queues.push_back(std::make_unique<kt::ManualCallQueue>("bench"));
        medium->addListener(&listeners[(size_t) i], *queues.back());
    }
    int n = 0;
    for (auto _ : state)
    {
        medium->bytesWritten(4096);
        if (++n % 256 == 0)
            for (auto& q : queues)
                q->synchronize();
    }
    for (int i = 0; i < listenerCount; ++i)
        medium->removeListener(&listeners[(size_t) i]);
    state.SetItemsProcessed(state.iterations());
}
// Event objects come from the listener stores, which recycle freed pages once a second within a fixed
// budget; a bounded run keeps a burst far above any network rate inside that budget.
BENCHMARK(BM_BytesWrittenPerChunk)->Arg(0)->Arg(1)->Arg(3)->Iterations(100000);

/** A live feed's ring: one writer and two readers moving 64 MiB in 4 KiB pieces. */
void BM_RingOneWriterTwoReaders(benchmark::State& state)
{
    constexpr size_t total = 64u << 20;
    constexpr size_t piece = 4096;
    for (auto _ : state)
    {
        auto medium = TrackMedia::New(nullptr, "", "audio/mpeg");
        auto writer = medium->createWriter();
        std::atomic<size_t> readTotal{0};
        std::atomic<bool> writing{true};
        auto readLoop = [&]
        {
            auto reader = medium->createReader();
            std::vector<juce::uint8> buffer(piece);
            while (writing.load() || readTotal.load() < total)
            {
                const size_t got = reader->Read(buffer.data(), piece);
                if (got == 0)
                {
                    if (!writing.load())
                        break;
                    std::this_thread::yield();
                }
                readTotal += got;
            }
        };
        std::thread r1(readLoop), r2(readLoop);
        std::vector<juce::uint8> chunk(piece, 0x55);
        size_t written = 0;
        while (written < total)
        {
            const size_t stored = writer->Write(chunk.data(), piece);
            written += stored;
            if (stored < piece)
                std::this_thread::yield();
        }
        writing = false;
        r1.join();
        r2.join();
        benchmark::DoNotOptimize(readTotal.load());
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) total);
}
BENCHMARK(BM_RingOneWriterTwoReaders)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
