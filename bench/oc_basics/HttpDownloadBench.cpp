// Loopback download throughput of OCHttpRequestFile against the curl command-line tool fetching the same
// file from the same fixture server in the same run.
#include "common/FixtureServer.h"

#include <oc_basics/http/OCHttpRequestFile.h>

#include <benchmark/benchmark.h>

namespace
{
// A whole multiple of the 1 MiB block written below, so exactly 64 writes produce it. The download
// check compares against this exact size, so a value that is no such multiple would make every
// download count as failed.
constexpr int64_t kFileSize = 64 * 1024 * 1024;

/** The fixture server with one large file, shared by both benchmarks. */
struct DownloadFixture
{
    juce::TemporaryFile folder;
    std::unique_ptr<orvane_test::FixtureServer> server;

    DownloadFixture()
    {
        folder.getFile().createDirectory();
        juce::FileOutputStream out(folder.getFile().getChildFile("payload.bin"));
        std::vector<char> block(1024 * 1024);
        // The fixed seed gives the same payload in each run.
        juce::Random random(42);
        for (auto& b : block)
            b = (char) random.nextInt(256);
        for (int64_t written = 0; written < kFileSize; written += (int64_t) block.size())
            out.write(block.data(), block.size());
        // The stream is still open when the server starts, so buffered bytes have to be flushed
        // first or the served file could be short.
        out.flush();
        oc::OCHttp::Init();
        server = std::make_unique<orvane_test::FixtureServer>(
            "http/http_test_server.py", juce::StringArray{"--files", folder.getFile().getFullPathName()},
            600.0);
    }

    ~DownloadFixture()
    {
        // The server goes first because it serves from the folder that is deleted next.
        server.reset();
        folder.getFile().deleteRecursively();
    }

    juce::String url() const { return server->url("/file/payload.bin"); }

    static DownloadFixture& get()
    {
        // Whichever benchmark runs first builds the fixture, before its timed loop. The other one
        // reuses the same payload and server.
        static DownloadFixture fixture;
        return fixture;
    }
};

void BM_OCHttpRequestFile(benchmark::State& state)
{
    auto& fixture = DownloadFixture::get();
    if (!fixture.server->isRunning())
    {
        state.SkipWithError("fixture server did not start");
        return;
    }
    juce::TemporaryFile target(".bin");
    for (auto _ : state)
    {
        oc::OCHttpRequestFile request(target.getFile(), "application/octet-stream", "");
        request.SetUrl(fixture.url());
        request.Perform();
        // The size is checked as well as the request's own verdict, so a truncated file cannot
        // pass as a fast download.
        if (!request.Success() || target.getFile().getSize() != kFileSize)
        {
            state.SkipWithError("download failed");
            break;
        }
    }
    target.getFile().deleteFile();
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_OCHttpRequestFile)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

void BM_CurlCommandLine(benchmark::State& state)
{
    auto& fixture = DownloadFixture::get();
    if (!fixture.server->isRunning())
    {
        state.SkipWithError("fixture server did not start");
        return;
    }
    for (auto _ : state)
    {
        juce::ChildProcess curl;
        // Stream flags of 0 capture no output, so there is no pipe to drain before waiting. With
        // -f an HTTP error status becomes a non-zero exit code. The body goes to /dev/null, so
        // curl's time includes process start but no file writing, unlike the request above.
        if (!curl.start(juce::StringArray{"curl", "-s", "-f", "-o", "/dev/null", fixture.url()}, 0) ||
            !curl.waitForProcessToFinish(60000) || curl.getExitCode() != 0)
        {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
} // namespace
