// The trim dialog's waveform for a one-hour recording: the whole analysis (goal: 10 s), the time until the
// first columns exist (goal: under 300 ms), the memory it adds (goal: 30 MB), stopping it in the middle
// (goal: under 100 ms), painting a 500 x 100 detail view straight from the records (goal: 2 ms), and one
// tick of the play cursor on the message thread (goal: 0.2 ms; on a real X display, xvfb-run -a).
#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/waveform/AudioThumbnailImage.h>
#include <oc_juceui/waveform/PositionableWaveComponent.h>
#include <oc_juceui/waveform/WaveFormThumbnail.h>
#include <oc_juceui/waveform/WaveformColumns.h>

#include <oc_engine/core/CoreView.h>

#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <thread>

namespace
{
/** One hour of silence with loud bursts every 10 s, joined from one encoded minute. */
juce::File oneHourMp3()
{
    static const juce::File folder = juce::File::createTempFile("waveform-bench");
    static const juce::File hour = []
    {
        folder.createDirectory();
        auto minute = folder.getChildFile("minute.mp3");
        juce::ChildProcess ffmpeg;
        ffmpeg.start(
            juce::StringArray{"ffmpeg",
                              "-v",
                              "error",
                              "-y",
                              "-f",
                              "lavfi",
                              "-i",
                              "aevalsrc=if(lt(mod(t+5\\,10)\\,0.2)\\,0.9*sin(2*PI*1000*t)\\,0):s=44100:d=60",
                              "-ac",
                              "2",
                              "-c:a",
                              "libmp3lame",
                              "-b:a",
                              "128k",
                              "-write_xing",
                              "0",
                              "-id3v2_version",
                              "0",
                              "-f",
                              "mp3",
                              minute.getFullPathName()});
        ffmpeg.waitForProcessToFinish(120000);
        juce::MemoryBlock one;
        minute.loadFileAsData(one);
        auto target = folder.getChildFile("hour.mp3");
        juce::FileOutputStream out(target);
        for (int i = 0; i < 60; ++i)
            out.write(one.getData(), one.getSize());
        return target;
    }();
    return hour;
}

oc::ITrackRef::Ptr hourRef()
{
    auto medium = oc::TrackMedia::New(nullptr, oneHourMp3().getFullPathName(), "audio/mpeg");
    medium->setPinned(true);
    medium->finishWriting(oneHourMp3().getSize());
    return new oc::TrackRef(nullptr, nullptr, medium);
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void BM_WholeHourAnalysedAndDrawn(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto ref = hourRef();
    for (auto _ : state)
    {
        const double before = residentMegabytes();
        const double start = now();
        juce::TimeSliceThread thread("Waveform Thread");
        auto thumbnail = oc::WaveFormThumbnail::New(ref, thread, 512);
        oc::AudioThumbnailImage image(thread, thumbnail, 512);
        thread.startThread(juce::Thread::Priority::low);
        double firstColumns = 0;
        while (!image.isFinished())
        {
            if (firstColumns == 0 && image.getRenderedTime() > 0)
                firstColumns = now() - start;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.counters["complete_s"] = (now() - start) / 1000.0;
        state.counters["first_columns_ms"] = firstColumns;
        state.counters["memory_added_MB"] = residentMegabytes() - before;
        state.counters["records"] = thumbnail->getNumRecords();
        thread.stopThread(-1);
    }
}
BENCHMARK(BM_WholeHourAnalysedAndDrawn)->Unit(benchmark::kSecond)->Iterations(1);

void BM_StopInTheMiddle(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto ref = hourRef();
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::TimeSliceThread thread("Waveform Thread");
        auto thumbnail = oc::WaveFormThumbnail::New(ref, thread, 512);
        auto image = std::make_unique<oc::AudioThumbnailImage>(thread, thumbnail, 512);
        thread.startThread(juce::Thread::Priority::low);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        state.ResumeTiming();
        thread.signalThreadShouldExit();
        thread.notify();
        thread.waitForThreadToExit(-1);
        image.reset();
        thumbnail = nullptr;
    }
}
// While the file is scanned, and while it is analysed.
BENCHMARK(BM_StopInTheMiddle)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DetailViewPaintFromRecords(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto ref = hourRef();
    juce::TimeSliceThread thread("Waveform Thread");
    auto thumbnail = oc::WaveFormThumbnail::New(ref, thread, 512);
    thread.startThread(juce::Thread::Priority::low);
    while (thumbnail->getNumRecords() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    juce::Image target(juce::Image::RGB, 500, 100, true);
    std::vector<oc::Envelope> columns;
    const double framesPerPixel = 512 / 0.5;
    for (auto _ : state)
    {
        juce::Graphics g(target);
        g.fillAll(juce::Colours::darkgrey);
        oc::WaveformColumns::drawRecords(g, *thumbnail, 600.0 * 44100.0 - 250 * framesPerPixel,
                                         framesPerPixel, 0, 500, 100, columns);
        benchmark::DoNotOptimize(target.getPixelAt(250, 50));
    }
    thread.stopThread(-1);
}
BENCHMARK(BM_DetailViewPaintFromRecords)->Unit(benchmark::kMicrosecond);

/** A core view for the overview's listeners. */
class CursorBenchCore : public orvane_test::CoreViewFixture
{
public:
    CursorBenchCore()
    {
        SetUp();
        openCore();
    }
    ~CursorBenchCore() override { TearDown(); }
    void TestBody() override {}
    oc::CoreView& view() { return *coreView; }
};

double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** The dialog's overview of the finished hour on screen at 1,000 x 120, and ticks of its play cursor: the
    timer callback and the painting of the strips it asks to repaint, in message-thread CPU time. Every tick
    moves the cursor by one pixel, the most a tick ever has to paint (40 ms steps through a track shorter than
    40 s). */
void BM_PlayCursorTick(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CursorBenchCore core;
    auto ref = hourRef();
    juce::TimeSliceThread thread("Waveform Thread");
    auto thumbnail = oc::WaveFormThumbnail::New(ref, thread, 512);
    oc::AudioThumbnailImage image(thread, thumbnail, 512);
    thread.startThread(juce::Thread::Priority::low);
    auto stream = oc::IAudioStream2::New(ref, core.view().getBufferPool()->getPool(), 0.0f);
    oc::PositionableWaveComponent overview(core.view(), nullptr, stream, image, thread);
    orvane_test::OnScreen screen(overview, 1000, 120);
    overview.setBounds(0, 0, 1000, 120);
    if (!orvane_test::pumpUntil([&] { return image.isFinished(); }, 120000))
    {
        state.SkipWithError("the hour was not analysed in time");
        return;
    }
    orvane_test::pumpFor(200);

    auto& cursor = overview.getCursor();
    const juce::int64 length = thumbnail->getLengthInFrames();
    cursor.OnCurrentStreamChanged(stream);
    cursor.OnPrepared(stream, 0, length, length, 44100);
    orvane_test::pumpFor(20);
    const juce::int64 framesPerPixel = length / overview.getWidth() + 1;
    juce::int64 frame = 0;
    int moves = 0;
    std::vector<double> ticks;
    for (auto _ : state)
    {
        frame = (frame + framesPerPixel) % length;
        const double start = threadCpuMilliseconds();
        const int from = cursor.getCursorX();
        cursor.OnPlayPos(stream, frame);
        cursor.timerCallback();
        const int to = cursor.getCursorX();
        if (to != from)
        {
            // What the peer paints for the two strips the tick asked for: the overview's image, the bars
            // and the cursor under them.
            const auto strip = juce::Rectangle<int>(juce::jmin(from, to) - 2, 0, std::abs(to - from) + 5,
                                                    overview.getHeight())
                                   .getIntersection(overview.getLocalBounds());
            benchmark::DoNotOptimize(overview.createComponentSnapshot(strip, false).getPixelAt(0, 0));
            ++moves;
        }
        const double spent = threadCpuMilliseconds() - start;
        ticks.push_back(spent);
        state.SetIterationTime(spent / 1000.0);
    }
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_ms"] = ticks[ticks.size() / 2];
    state.counters["p99_ms"] = ticks[ticks.size() * 99 / 100];
    state.counters["max_ms"] = ticks.back();
    state.counters["ticks_that_moved"] = moves;
    // For scale: the whole overview painted once the same way.
    const double start = threadCpuMilliseconds();
    benchmark::DoNotOptimize(
        overview.createComponentSnapshot(overview.getLocalBounds(), false).getPixelAt(0, 0));
    state.counters["whole_overview_paint_ms"] = threadCpuMilliseconds() - start;
    cursor.OnCurrentStreamChanged(nullptr);
    thread.stopThread(-1);
}
BENCHMARK(BM_PlayCursorTick)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
} // namespace
