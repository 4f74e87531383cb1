#include "AllocationCounter.h"
#include "MixerTestKit.h"
#include "PlaybackMedia.h"

#include <oc_core/audio/detail/AudioMixerImpl.h>
#include <oc_core/audio/detail/AudioSourceImpl.h>
#include <oc_core/audio/detail/AudioStream2Impl.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/TrackRef.h>

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_basics/settings/Options.h>

#include <common/Eventually.h>
#include <common/TempFolder.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace oc;
using namespace orvane_test;

namespace
{
/** A medium of a received stream: its place in that stream (streamIn), with the in point at byte 0. */
TrackMedia::Ptr medium(Radio::Ptr radio, juce::int64 tag, juce::int64 streamIn, long rate = 48000)
{
    auto m = TrackMedia::New(radio, {}, "audio/mpeg");
    m->setStreamTag(tag);
    m->setStreamInOffset(streamIn);
    m->setBegin(0, 0, 0, 2, rate);
    return m;
}

ITrackRef::Ptr refOf(TrackMedia::Ptr m)
{
    return new TrackRef(nullptr, Track::Ptr(new Track()), m);
}

/** The signal of the whole received stream: a ramp over its byte positions, so a stream that plays the
    wrong part, or skips, shows. */
float streamSignal(juce::int64 bytePosition)
{
    return (float) (bytePosition % 1000) / 1000.0f;
}

/** A fake stream over a medium of the received stream, rendering the received stream's signal. */
FakeStream::Ptr streamOver(TrackMedia::Ptr m, juce::int64 frames = -1)
{
    auto* raw = new FakeStream({}, frames, refOf(m));
    const auto streamIn = m->getStreamInOffset();
    raw->signal = [streamIn](juce::int64 frame) { return streamSignal(streamIn + frame); };
    return raw;
}

void drain(kt::ManualCallQueue& queue)
{
    while (queue.synchronize())
    {
    }
}
} // namespace

TEST(AudioSource, FollowsGaplesslyOnlyMediaCutFromTheSameReceivedStream)
{
    auto radio = Radio::New();
    auto other = Radio::New();
    struct Case
    {
        const char* name;
        Radio::Ptr nextRadio;
        juce::int64 nextTag;
        juce::int64 nextStart;
        bool currentFinished;
        bool gapless;
    };
    // The current medium spans [1000, 5000] of the received stream with tag 7.
    const std::vector<Case> cases = {
        {"successor starts inside", radio, 7, 4000, true, true},
        {"successor starts at the end", radio, 7, 5000, true, true},
        {"successor starts at the same place", radio, 7, 1000, true, false},
        {"successor starts after the end", radio, 7, 5001, true, false},
        {"current still being written", radio, 7, 9000, false, true},
        {"another radio", other, 7, 4000, true, false},
        {"another stream tag", radio, 8, 4000, true, false},
    };
    for (const auto& c : cases)
    {
        kt::ManualCallQueue queue("source");
        auto current = medium(radio, 7, 1000);
        auto next = medium(c.nextRadio, c.nextTag, c.nextStart);
        auto transport = FakeTransport::Ptr(new FakeTransport());
        auto currentStream = streamOver(current);
        auto nextStream = streamOver(next);
        juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(currentStream.get(), transport));
        source->setCallbackQueue(nullptr, &queue);
        transport->setStreams(currentStream.get(), nextStream.get());
        drain(queue);
        if (c.currentFinished)
            source->onTrackMediaEndChanged(current.get(), 4000, 40000, 40000, true);
        drain(queue);
        EXPECT_EQ(source->getSuccessor().get(), nextStream.get()) << c.name;
        EXPECT_EQ(source->isGaplessReady(), c.gapless) << c.name;
        source->setCallbackQueue(nullptr, nullptr);
    }
}

TEST(AudioSource, TheSameMediumAsSuccessorSharesItsFactsAndOneRegistration)
{
    kt::ManualCallQueue queue("source");
    auto radio = Radio::New();
    auto m = medium(radio, 7, 1000);
    auto transport = FakeTransport::Ptr(new FakeTransport());
    auto a = streamOver(m);
    auto b = streamOver(m);
    juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(a.get(), transport));
    source->setCallbackQueue(nullptr, &queue);
    drain(queue);
    transport->setStreams(a.get(), b.get());
    drain(queue);
    EXPECT_EQ(source->getSuccessor().get(), b.get());
    EXPECT_FALSE(source->isGaplessReady()); // one medium cannot follow itself gaplessly

    // One registration only: a change of the medium reaches the source once.
    int seen = 0;
    struct Counter : ITrackMedia::Listener
    {
        int* seen;
        void onTrackMediaBeginChanged(ITrackMedia::Ptr, juce::int64, juce::int64, juce::int64, long) override
        {
            ++*seen;
        }
    } counter;
    counter.seen = &seen;
    m->addListener(&counter, queue);
    drain(queue);
    seen = 0;
    m->setBegin(0, 0, 0, 2, 44100);
    drain(queue);
    EXPECT_EQ(seen, 1);
    m->removeListener(&counter);
    source->setCallbackQueue(nullptr, nullptr);

    // A stream that is not the current one announcing a next stream leaves the source without successor.
    source->setCallbackQueue(nullptr, &queue);
    drain(queue);
    transport->setStreams(b.get(), a.get());
    drain(queue);
    EXPECT_EQ(source->getSuccessor(), nullptr);
    source->setCallbackQueue(nullptr, nullptr);
}

namespace
{
class SourceInMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Volume(1.0f);
        mixer = new AudioMixerImpl();
        mixer->AddListener(&events, &events.queue);
        mixer->SetPlay(true);
    }
    void TearDown() override
    {
        mixer->RemoveListener(&events);
        mixer = nullptr;
    }

    VirtualAudioIODevice& dev() { return *virtualDevice(mixer->getDeviceManager()); }

    /** Plays a with b announced as its successor: one block, then a's medium finishes with its out point
        at outOffset, then the given number of blocks more. */
    juce::ReferenceCountedObjectPtr<AudioSourceImpl> playInto(FakeStream::Ptr a, FakeStream::Ptr b,
                                                             TrackMedia::Ptr m1, juce::int64 outOffset,
                                                             int blocks)
    {
        juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(a.get(), transport));
        mixer->SetCurrentSource(source.get(), 0.0f, 0.0f);
        transport->setStreams(a.get(), b.get());
        EXPECT_TRUE(dev().renderBlocks(1));
        source->onTrackMediaEndChanged(m1.get(), outOffset, outOffset, outOffset, true);
        EXPECT_TRUE(dev().renderBlocks(blocks));
        return source;
    }

    SteppedVirtualDevice device{2, 48000.0, 512, 48000 * 30};
    juce::ReferenceCountedObjectPtr<AudioMixerImpl> mixer;
    MixerEvents events;
    Radio::Ptr radio = Radio::New();
    FakeTransport::Ptr transport{new FakeTransport()};
};
} // namespace

TEST_F(SourceInMixerTest, StopsAtTheOutPointWhenNothingFollowsAndSaysSo)
{
    auto m = medium(radio, 1, 0);
    auto a = streamOver(m); // its file holds more than the medium
    juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(a.get(), transport));
    mixer->SetCurrentSource(source.get(), 0.0f, 0.0f);
    ASSERT_TRUE(dev().renderBlocks(1));
    source->onTrackMediaEndChanged(m.get(), 3000, 3000, 3000, true); // no callback runs between steps
    ASSERT_TRUE(dev().renderBlocks(9));

    const auto out = dev().getCapture();
    EXPECT_NEAR(out.getSample(0, 2999), streamSignal(2999), 1e-6f);
    for (int i = 3072; i < out.getNumSamples(); ++i) // the block in which the out point was passed
        ASSERT_EQ(out.getSample(0, i), 0.0f) << i;
    EXPECT_EQ(mixer->getNumActiveSources(), 0);
    events.drain();
    ASSERT_FALSE(events.streams.empty());
    EXPECT_EQ(events.streams.back(), nullptr);
}

TEST_F(SourceInMixerTest, CrossfadesOnceFourSecondsBeforeTheOutPoint)
{
    auto m1 = medium(radio, 1, 0);
    auto m2 = medium(Radio::New(), 1, 0);
    auto a = streamOver(m1);
    auto b = streamOver(m2);
    a->signal = b->signal = [](juce::int64) { return 0.5f; };
    std::atomic<juce::int64> startedAt{-1};
    b->onPrepared = [&] { startedAt = a->position.load(); };

    juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(a.get(), transport));
    mixer->SetCurrentSource(source.get(), 0.0f, 0.0f);
    transport->setStreams(a.get(), b.get());
    ASSERT_TRUE(dev().renderBlocks(1));
    const juce::int64 out = 48000 * 10;
    source->onTrackMediaEndChanged(m1.get(), out, out, out, true);
    ASSERT_TRUE(dev().renderBlocks(48000 * 12 / 512));

    EXPECT_GE(startedAt.load(), out - 4 * 48000);
    EXPECT_LT(startedAt.load(), out - 4 * 48000 + 512);
    EXPECT_EQ(b->prepareCount.load(), 1);
    EXPECT_FLOAT_EQ(b->preparedFadeIn.load(), 4.0f);
    EXPECT_FLOAT_EQ(a->fadeOutSeconds.load(), 4.0f);
    EXPECT_EQ(a->crossfadeCount.load(), 1);
    EXPECT_TRUE(a->EOS());

    // The two ramps add up to full gain all through the crossfade.
    const auto capture = dev().getCapture();
    for (int i = 0; i < capture.getNumSamples(); ++i)
        ASSERT_NEAR(capture.getSample(0, i), 0.5f, 2e-4f) << i;
    EXPECT_EQ(mixer->getNumActiveSources(), 1);
    events.drain();
    EXPECT_EQ(events.streams.back().get(), b.get());
}

TEST_F(SourceInMixerTest, ANextStreamThatArrivesLateStillFadesInAndTheOldOneIsCutAtItsEnd)
{
    auto m1 = medium(radio, 1, 0);
    auto m2 = medium(Radio::New(), 1, 0);
    auto a = streamOver(m1);
    auto b = streamOver(m2);
    juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(a.get(), transport));
    mixer->SetCurrentSource(source.get(), 0.0f, 0.0f);
    ASSERT_TRUE(dev().renderBlocks(1));
    const juce::int64 out = 48000 * 2;
    source->onTrackMediaEndChanged(m1.get(), out, out, out, true);
    ASSERT_TRUE(dev().renderBlocks(48000 / 512)); // one second left
    std::atomic<juce::int64> startedAt{-1};
    b->onPrepared = [&] { startedAt = a->position.load(); };
    transport->setStreams(a.get(), b.get());
    ASSERT_TRUE(dev().renderBlocks(48000 * 2 / 512));

    EXPECT_LT(startedAt.load(), 48000 + 2 * 512); // at once, not four seconds before an end already past
    EXPECT_EQ(b->prepareCount.load(), 1);
    EXPECT_LE(a->position.load(), out + 512); // cut at its out point, not faded on past it
    EXPECT_EQ(mixer->getNumActiveSources(), 1);
}

TEST_F(SourceInMixerTest, HandsOverGaplesslyWithinOneReceivedStream)
{
    auto m1 = medium(radio, 3, 0);
    auto m2 = medium(radio, 3, 60000);
    auto a = streamOver(m1);
    auto b = streamOver(m2);
    const auto source = playInto(a, b, m1, 100000, 200);

    // The output is the received stream's signal, sample for sample, across the hand-over.
    const auto capture = dev().getCapture();
    ASSERT_EQ(capture.getNumSamples(), 201 * 512);
    for (int i = 0; i < capture.getNumSamples(); ++i)
        ASSERT_NEAR(capture.getSample(0, i), streamSignal(i), 1e-6f) << i;
    EXPECT_GT(b->position.load(), 0);
    EXPECT_EQ(b->continuedFrom.load(), a.get()) << "an exact hand-over carries the resampling over";
    EXPECT_EQ(a->stopListeningCount.load(), 1);
    EXPECT_FLOAT_EQ(b->preparedFadeIn.load(), 0.0f);
    EXPECT_EQ(source->getStream().get(), b.get());
    events.drain();
    EXPECT_EQ(events.streams.back().get(), b.get());
}

namespace
{
/** A successor that has read its first block before the current stream reached the cut: where it stands
    in the received stream, and whether it can land on the byte where the current stream's blocks end. */
struct SuccessorAhead
{
    const char* name;
    juce::int64 bytesPerFrame;
    juce::int64 position;
    bool lands;
};

/** Stable test names for CTest. */
void PrintTo(const SuccessorAhead& c, std::ostream* os)
{
    *os << c.name;
}

class SuccessorAheadTest : public SourceInMixerTest, public ::testing::WithParamInterface<SuccessorAhead>
{
};
} // namespace

TEST_P(SuccessorAheadTest, TheCurrentStreamPlaysOnPastItsOutPointAndHandsOverWhereItMeetsOrPassesIt)
{
    // The current stream's blocks end at bytes 512, 1024, 1536 ... of the received stream and its out point
    // (700) lies inside the successor's first block, which starts at 600.
    auto m1 = medium(radio, 3, 0);
    auto m2 = medium(radio, 3, 600);
    auto a = streamOver(m1);
    auto b = streamOver(m2);
    b->bytesPerFrame = GetParam().bytesPerFrame;
    b->position = GetParam().position;
    const auto source = playInto(a, b, m1, 700, 9);

    EXPECT_EQ(a->position.load(), 1536) << "handed over in the block that reached or passed the successor";
    EXPECT_EQ(source->getStream().get(), b.get());
    if (!GetParam().lands)
    {
        EXPECT_EQ(b->continuedFrom.load(), nullptr) << "an inexact hand-over keeps the successor's own output";
        return;
    }
    EXPECT_EQ(b->continuedFrom.load(), a.get());
    const auto capture = dev().getCapture();
    for (int i = 0; i < capture.getNumSamples(); ++i)
        ASSERT_NEAR(capture.getSample(0, i), streamSignal(i), 1e-6f) << i;
}

INSTANTIATE_TEST_SUITE_P(
    SourceInMixer, SuccessorAheadTest,
    ::testing::Values(
        // Its first block ends at 1536, where the current stream's third block ends too.
        SuccessorAhead{"MeetsOnTheSameByte", 1, 936, true},
        // It stands at 1500 and lands only on multiples of 5 bytes: the current stream passes it at 1536
        // and the two never meet.
        SuccessorAhead{"BlocksThatNeverMeet", 5, 180, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceInMixerTest, ACrossfadeAllocatesNothingOnTheAudioThread)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    auto m1 = medium(radio, 1, 0);
    auto m2 = medium(Radio::New(), 1, 0);
    auto a = streamOver(m1);
    auto b = streamOver(m2);
    std::atomic<pthread_t> audioThread{};
    a->signal = [&](juce::int64)
    {
        audioThread = pthread_self();
        return 0.5f;
    };
    juce::ReferenceCountedObjectPtr<AudioSourceImpl> source(new AudioSourceImpl(a.get(), transport));
    mixer->SetCurrentSource(source.get(), 0.0f, 0.0f);
    transport->setStreams(a.get(), b.get());
    ASSERT_TRUE(dev().renderBlocks(50)); // settles: registrations made, queues warm
    const juce::int64 out = 48000 * 5;
    source->onTrackMediaEndChanged(m1.get(), out, out, out, true);
    ASSERT_TRUE(eventually([&] { return mixer->hasSpareSource(); }));

    // The blocks that start the crossfade register the new source and stream with listener lists, whose
    // entries' memory was readied when the next stream was announced.
    ThreadAllocationCounter::countThread(audioThread.load());
    ASSERT_TRUE(dev().renderBlocks(48000 * 2 / 512)); // the crossfade starts at 1 s
    ThreadAllocationCounter::stop();
    ASSERT_EQ(b->prepareCount.load(), 1);
    EXPECT_EQ(ThreadAllocationCounter::count(), 0);

    // The crossfade itself, two streams mixed and faded for seconds: nothing at all.
    ThreadAllocationCounter::countThread(audioThread.load());
    ASSERT_TRUE(dev().renderBlocks(48000 * 4 / 512));
    ThreadAllocationCounter::stop();
    EXPECT_EQ(b->prepareCount.load(), 1);
    EXPECT_TRUE(a->EOS());
    EXPECT_EQ(ThreadAllocationCounter::count(), 0);
}

namespace
{
/** A real stream over an encoded file. The pool outlives the mixers, which give up their streams late. */
IAudioStream2::Ptr realStream(const juce::File& file, Codec codec)
{
    static AudioBufferPoolTemplate<OrvaAudioBlock> pool;
    return IAudioStream2::New(new TrackRef(nullptr, nullptr, finishedMedium(file, codec)), pool, 0.1f);
}

/** Crossfades to fresh real streams, MP3 and AAC in turn, one after another: each new stream is readied by
    its worker before render runs the first blocks of its crossfade. */
void startCrossfades(AudioMixerImpl& mixer, const juce::File& mp3, const juce::File& aac, int starts,
                     const std::function<void()>& render)
{
    for (int start = 0; start < starts; ++start)
    {
        SCOPED_TRACE(start);
        auto next = start % 2 == 0 ? realStream(mp3, Codec::mp3) : realStream(aac, Codec::aac);
        auto* nextImpl = dynamic_cast<AudioStream2Impl*>(next.get());
        mixer.SetCurrentSource(IAudioSource::New(next, nullptr), 0.05f, 0.05f);
        ASSERT_TRUE(eventually([&] { return nextImpl->isInitialised(); }));
        render();
        ASSERT_GT(nextImpl->CurrentFrame(), 0) << "the new stream plays";
    }
}
} // namespace

// Real streams, not fakes: the new stream of a crossfade reaches the audio thread with its resampler made and
// configured by its own worker for the device's rate, so the blocks that start the crossfade make, configure
// and grow nothing there.
TEST_F(SourceInMixerTest, ACrossfadeBetweenRealStreamsAllocatesNothingOnTheAudioThread)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    TempFolder temp;
    const auto fileA = encode(makeWave(temp.getFile(), "a", 5.0, 44100, 2), Codec::mp3);
    const auto fileB = encode(makeWave(temp.getFile(), "b", 5.0, 44100, 2), Codec::aac);
    ASSERT_TRUE(fileA.existsAsFile() && fileB.existsAsFile());

    // A silent probe tells which thread renders.
    std::atomic<pthread_t> audioThread{};
    std::atomic<bool> probed{false};
    auto probe = FakeStream::Ptr(new FakeStream(
        [&](juce::int64)
        {
            audioThread = pthread_self();
            probed = true;
            return 0.0f;
        }));
    mixer->SetCurrentSource(IAudioSource::New(probe.get(), nullptr), 0.0f, 0.0f);
    ASSERT_TRUE(dev().renderBlocks(2));
    ASSERT_TRUE(probed.load());

    const auto audible = [&]
    {
        const auto out = dev().getCapture();
        return out.getNumSamples() > 0 && std::abs(out.getSample(0, out.getNumSamples() - 1)) > 1e-3f;
    };
    auto a = realStream(fileA, Codec::mp3);
    mixer->SetCurrentSource(IAudioSource::New(a, nullptr), 0.0f, 0.0f);
    ASSERT_TRUE(eventually(
        [&]
        {
            dev().clearCapture();
            return dev().renderBlocks(1) && audible();
        }));
    ASSERT_TRUE(dev().renderBlocks(20)); // settles: registrations made, queues warm

    auto b = realStream(fileB, Codec::aac);
    auto* bImpl = dynamic_cast<AudioStream2Impl*>(b.get());
    mixer->SetCurrentSource(IAudioSource::New(b, nullptr), 2.0f, 2.0f);
    // No block runs until asked: the stream is ready before the audio thread has seen it.
    ASSERT_TRUE(eventually([&] { return bImpl->isInitialised(); }));

    ThreadAllocationCounter::countThread(audioThread.load());
    ASSERT_TRUE(dev().renderBlocks(48000 / 512)); // the first second of the crossfade
    ThreadAllocationCounter::stop();
    EXPECT_EQ(ThreadAllocationCounter::count(), 0);
    EXPECT_EQ(mixer->getNumActiveSources(), 3) << "the probe, the fading stream and the new one";
    EXPECT_GT(bImpl->CurrentFrame(), 0) << "the new stream plays";

    // Start after start, the new sources' registrations with media, scanner and mixer fill the listener
    // lists' store block after block: a block that fills on the audio thread is followed by one readied
    // before, never by a page from the system.
    long allocations = 0;
    startCrossfades(*mixer, fileA, fileB, 16,
                    [&]
                    {
                        ThreadAllocationCounter::countThread(audioThread.load());
                        ASSERT_TRUE(dev().renderBlocks(8));
                        ThreadAllocationCounter::stop();
                        allocations += ThreadAllocationCounter::count();
                    });
    EXPECT_EQ(allocations, 0);
}

namespace
{
/** Whether this process may give a thread a real-time priority (root, or RLIMIT_RTPRIO). */
bool realTimeAllowed()
{
    bool allowed = false;
    std::thread([&]
                {
                    sched_param param{};
                    param.sched_priority = 1;
                    allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
                })
        .join();
    return allowed;
}

/** The kernel ids of this process's threads. */
std::vector<pid_t> threadIds()
{
    std::vector<pid_t> ids;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        ids.push_back((pid_t) task.getFileName().getIntValue());
    return ids;
}
/** The minor and major page faults a thread of this process has taken so far. */
long pageFaultsOf(pid_t thread)
{
    const auto stat = juce::File("/proc/self/task/" + juce::String(thread) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false).trim(), " ", "");
    return fields.size() > 9 ? fields[7].getLargeIntValue() + fields[9].getLargeIntValue() : -1;
}
} // namespace

// Fresh memory is mapped by the kernel on its first write, which can cost the audio thread a tenth of a
// block: the new stream's blocks and the mixer's call pages are written through before the stream reaches
// the audio thread, so the blocks that start a crossfade map none of them.
TEST(AudioDeviceThread, TakesNoPageFaultWhenACrossfadeStarts)
{
    Options::Volume(1.0f);
    VirtualAudioIODevice::Setup setup;
    setup.pacing = VirtualAudioIODevice::Pacing::stepped; // no capture: its buffer would fault
    AudioDeviceTypeRegistry::ScopedVirtualOnly types{setup};
    TempFolder temp;
    const auto fileA = encode(makeWave(temp.getFile(), "a", 5.0, 44100, 2), Codec::mp3);
    const auto fileB = encode(makeWave(temp.getFile(), "b", 5.0, 44100, 2), Codec::aac);
    ASSERT_TRUE(fileA.existsAsFile() && fileB.existsAsFile());
    juce::ReferenceCountedObjectPtr<AudioMixerImpl> mixer(new AudioMixerImpl());
    auto& device = *virtualDevice(mixer->getDeviceManager());

    std::atomic<pid_t> audioThread{0};
    auto probe = FakeStream::Ptr(new FakeStream(
        [&](juce::int64)
        {
            audioThread = gettid();
            return 0.0f;
        }));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(IAudioSource::New(probe.get(), nullptr), 0.0f, 0.0f);
    ASSERT_TRUE(device.renderBlocks(2));
    ASSERT_NE(audioThread.load(), 0);
    auto first = realStream(fileA, Codec::mp3);
    mixer->SetCurrentSource(IAudioSource::New(first, nullptr), 0.0f, 0.0f);
    auto* firstImpl = dynamic_cast<AudioStream2Impl*>(first.get());
    ASSERT_TRUE(eventually([&] { return device.renderBlocks(1) && firstImpl->CurrentFrame() > 0; }));
    ASSERT_TRUE(device.renderBlocks(20)); // settles: the first stream's blocks and the queues are warm

    long faults = 0;
    startCrossfades(*mixer, fileA, fileB, 8,
                    [&]
                    {
                        const long before = pageFaultsOf(audioThread.load());
                        ASSERT_TRUE(device.renderBlocks(4));
                        faults += pageFaultsOf(audioThread.load()) - before;
                    });
    // Each new stream's blocks alone span several pages; a stray fault or two remains possible in a test
    // process that forked its encoders (each page the parent wrote before is copied on its next write).
    EXPECT_LT(faults, 8) << "the new streams' memory was mapped on the audio thread";
    mixer->SetPlay(false);
    mixer = nullptr;
}

// A device that asks for blocks as a sound card does gets its thread raised by the mixer's first callback,
// as sound systems run their device threads, while the decoding workers stay at the normal priority: a
// worker must never preempt the device, and the device must not wait behind a busy desktop.
TEST(AudioDeviceThread, RunsAboveTheStreamWorkersAtRealTimePriorityWhereTheSystemAllows)
{
    Options::Volume(1.0f);
    AudioDeviceTypeRegistry::ScopedVirtualOnly types{VirtualAudioIODevice::Setup{}}; // real time, real speed
    TempFolder temp;
    const auto file = encode(makeWave(temp.getFile(), "a", 3.0, 44100, 2), Codec::mp3);
    ASSERT_TRUE(file.existsAsFile());
    juce::ReferenceCountedObjectPtr<AudioMixerImpl> mixer(new AudioMixerImpl());

    std::atomic<pthread_t> audioThread{};
    std::atomic<pid_t> audioThreadId{0};
    std::atomic<bool> probed{false};
    auto probe = FakeStream::Ptr(new FakeStream(
        [&](juce::int64)
        {
            audioThread = pthread_self();
            audioThreadId = gettid();
            probed = true;
            return 0.0f;
        }));
    mixer->SetPlay(true);
    mixer->SetCurrentSource(IAudioSource::New(probe.get(), nullptr), 0.0f, 0.0f);
    ASSERT_TRUE(eventually([&] { return probed.load(); }));
    auto stream = realStream(file, Codec::mp3);
    auto* impl = dynamic_cast<AudioStream2Impl*>(stream.get());
    mixer->SetCurrentSource(IAudioSource::New(stream, nullptr), 10.0f, 10.0f); // both play
    ASSERT_TRUE(eventually([&] { return impl->isInitialised() && impl->CurrentFrame() > 0; }));

    int policy = -1;
    sched_param param{};
    ASSERT_EQ(pthread_getschedparam(audioThread.load(), &policy, &param), 0);
    if (realTimeAllowed())
    {
        EXPECT_EQ(policy, SCHED_RR);
        EXPECT_EQ(mixer->getCallbackThreadPriority(), AudioThreadPriority::realTime);
    }
    else
    {
        EXPECT_NE(mixer->getCallbackThreadPriority(), AudioThreadPriority::notAsked);
    }

    // Every other thread, the stream's worker among them, stays at the normal priority or below.
    for (const auto thread : threadIds())
    {
        if (thread == audioThreadId.load())
            continue;
        const int threadPolicy = sched_getscheduler(thread);
        EXPECT_TRUE(threadPolicy != SCHED_RR && threadPolicy != SCHED_FIFO) << "thread " << thread;
        EXPECT_GE(getpriority(PRIO_PROCESS, (id_t) thread), 0) << "thread " << thread << " at a raised nice value";
    }
    mixer->SetPlay(false);
    mixer = nullptr;
}
