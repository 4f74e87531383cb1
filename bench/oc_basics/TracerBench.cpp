// Throughput of the tracer with many writers sharing one log file, as in the running program.
#include <oc_basics/tracer/CTracer.h>

#include <benchmark/benchmark.h>

namespace
{
struct SharedLog
{
    SharedLog()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("orvane-bench-tracer", {}, false);
        folder.createDirectory();
        tracer.SetTraceFile(folder.getChildFile("Orvane.log"));
        tracer.SetTraceLevel(oc::CTracer::STANDARD);
    }
    ~SharedLog()
    {
        tracer.CloseTraceFile();
        folder.deleteRecursively();
    }
    juce::File folder;
    oc::CTracer tracer;
};

// Shared by all threads of one run, but created and deleted by thread 0 alone.
SharedLog* sharedLog = nullptr;

void TracerLinesIntoOneFile(benchmark::State& state)
{
    // The other threads cannot use the pointer too early: the library holds every thread at the
    // start of the loop until all have arrived.
    if (state.thread_index() == 0)
        sharedLog = new SharedLog();
    // Each thread counts its own lines, so the same offset appears once per thread in the log.
    int line = 0;
    for (auto _ : state)
        sharedLog->tracer.Write(oc::CTracer::STANDARD, "Recorder %d: new title '%s - %s' at offset %lld",
                                state.thread_index(), "Some Artist", "Some Title",
                                static_cast<long long>(++line));
    state.SetItemsProcessed(state.iterations());
    // Threads also meet at the end of the loop, so no writer is still using the log when it is
    // deleted.
    if (state.thread_index() == 0)
    {
        delete sharedLog;
        sharedLog = nullptr;
    }
}

void TracerDroppedLine(benchmark::State& state)
{
    oc::CTracer tracer;
    // With the level at NONE and no trace file set, the loop measures what a DETAIL call costs
    // when its line is not wanted.
    tracer.SetTraceLevel(oc::CTracer::NONE);
    for (auto _ : state)
        tracer.Write(oc::CTracer::DETAIL, "dropped %d", 1);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(TracerLinesIntoOneFile)->Threads(8)->UseRealTime();
BENCHMARK(TracerLinesIntoOneFile)->Threads(1)->UseRealTime();
BENCHMARK(TracerDroppedLine);
