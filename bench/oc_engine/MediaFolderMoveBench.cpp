// Moving the storage folder to another file system (a tmpfs at /dev/shm) against `cp -r` of the same
// files. The goal: the move reaches at least 80 % of cp's speed. ORVANE_BENCH_MOVE_MB sets the size
// (default 512 MB in 64 recordings; 2048 matches a large library).
//
// Both sides start alike: the source files are read into the page cache (untimed) before each round, and
// the disk has nothing left to write. cp syncs nothing; the move's one sync of the tmpfs costs nothing, so
// the two are compared as they are. cp does not delete either, which a move has to: BM_CopyThenRemove is
// `mv`'s cost for the same files. Noisy machines: --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true spreads the load over all three.

#include <oc_engine/storage/MediaFolderMover.h>

#include <benchmark/benchmark.h>

namespace
{
int run(const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (!process.start(args, 0))
        return -1;
    process.waitForProcessToFinish(600000);
    return (int) process.getExitCode();
}

juce::int64 totalMegabytes()
{
    const auto value =
        juce::SystemStats::getEnvironmentVariable("ORVANE_BENCH_MOVE_MB", "512").getLargeIntValue();
    return value > 0 ? value : 512;
}

/** A storage folder of 64 recordings filled with varied bytes, made once. */
struct Storage
{
    juce::File root = juce::File::createTempFile("orvane-move-bench");
    juce::File folder = root.getChildFile("storage");
    juce::int64 bytes = 0;

    Storage()
    {
        constexpr int files = 64;
        const auto fileBytes = totalMegabytes() * 1048576 / files;
        juce::MemoryBlock block((size_t) fileBytes);
        juce::Random random(7);
        random.fillBitsRandomly(block.getData(), block.getSize());
        for (int i = 0; i < files; ++i)
        {
            const auto file = folder.getChildFile("medias/" + juce::String(i) + ".mp3");
            file.getParentDirectory().createDirectory();
            file.replaceWithData(block.getData(), block.getSize());
            bytes += fileBytes;
        }
    }
    ~Storage() { root.deleteRecursively(); }
};

/** Reads every file of the folder, so that its pages are cached whichever benchmark runs first. */
void readIntoCache(const juce::File& folder)
{
    std::vector<char> buffer(1 << 20);
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*"))
    {
        juce::FileInputStream in(file);
        while (in.read(buffer.data(), (int) buffer.size()) > 0)
        {
        }
    }
}

Storage& storage()
{
    static Storage instance;
    return instance;
}

juce::File target()
{
    return juce::File("/dev/shm").getChildFile("orvane-move-bench");
}

void BM_MoveStorageAcrossFileSystems(benchmark::State& state)
{
    auto& s = storage();
    run({"sync"});
    readIntoCache(s.folder);
    for (auto _ : state)
    {
        target().deleteRecursively();
        oc::MediaFolderMover mover(s.folder, target(), 0);
        if (!mover.run().succeeded())
            state.SkipWithError("move failed");
        state.PauseTiming();
        // Back for the next round.
        oc::MediaFolderMover back(target(), s.folder, 0);
        if (!back.run().succeeded())
            state.SkipWithError("move back failed");
        // The restored files are written out first, so that their write-back does not slow the next round.
        run({"sync"});
        readIntoCache(s.folder);
        state.ResumeTiming();
    }
    target().deleteRecursively();
    state.SetBytesProcessed(state.iterations() * s.bytes);
}
BENCHMARK(BM_MoveStorageAcrossFileSystems)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyRecursively(benchmark::State& state)
{
    auto& s = storage();
    run({"sync"});
    for (auto _ : state)
    {
        state.PauseTiming();
        target().deleteRecursively();
        readIntoCache(s.folder);
        state.ResumeTiming();
        if (run({"cp", "-r", s.folder.getFullPathName(), target().getFullPathName()}) != 0)
            state.SkipWithError("cp failed");
    }
    target().deleteRecursively();
    state.SetBytesProcessed(state.iterations() * s.bytes);
}
BENCHMARK(BM_CopyRecursively)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/** What `mv` does across file systems, and what a move has to do: copy, then delete the originals. */
void BM_CopyThenRemove(benchmark::State& state)
{
    auto& s = storage();
    run({"sync"});
    for (auto _ : state)
    {
        state.PauseTiming();
        target().deleteRecursively();
        readIntoCache(s.folder);
        state.ResumeTiming();
        if (run({"cp", "-r", s.folder.getFullPathName(), target().getFullPathName()}) != 0 ||
            run({"rm", "-r", s.folder.getFullPathName()}) != 0)
            state.SkipWithError("cp or rm failed");
        state.PauseTiming();
        run({"cp", "-r", target().getFullPathName(), s.folder.getFullPathName()});
        run({"sync"});
        state.ResumeTiming();
    }
    target().deleteRecursively();
    state.SetBytesProcessed(state.iterations() * s.bytes);
}
BENCHMARK(BM_CopyThenRemove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace
