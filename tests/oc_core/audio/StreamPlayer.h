#pragma once

#include <algorithm>
#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_core/audio/AudioOutScanner2.h>
#include <oc_core/audio/detail/AudioStream2Impl.h>
#include <oc_data/tracks/TrackRef.h>

#include <common/Eventually.h>

#include <array>
#include <thread>
#include <vector>

namespace orvane_test
{
/** What a stream told its listener. */
struct StreamEvents : oc::IAudioStream2::Listener
{
    void OnPlay(oc::IAudioStream2::Ptr, bool isPlaying) override { plays.push_back(isPlaying); }
    void OnPlayPos(oc::IAudioStream2::Ptr, juce::int64 frame) override { positions.push_back(frame); }
    void OnPrepared(oc::IAudioStream2::Ptr, juce::int64 in, juce::int64 out, juce::int64 length,
                    long rate) override
    {
        prepared.push_back({in, out, length, (juce::int64) rate});
    }

    std::vector<bool> plays;
    std::vector<juce::int64> positions;
    std::vector<std::array<juce::int64, 4>> prepared;
};

/** A stream of one medium with the scanner a mixer would own; the test thread plays the audio-device
    thread and calls the stream's fill operation. */
struct StreamPlayer
{
    StreamPlayer(oc::TrackMedia::Ptr medium, float deviceRate, bool prepare = true)
    {
        scanner.Start();
        const auto made = oc::IAudioStream2::New(new oc::TrackRef(nullptr, nullptr, medium), pool, 0.1f);
        stream = dynamic_cast<oc::AudioStream2Impl*>(made.get());
        stream->addListener(&events, &queue);
        if (prepare)
            stream->PrepareToPlayImpl(deviceRate, 0.0f, &scanner, true);
    }

    ~StreamPlayer()
    {
        stream->removeListener(&events);
        // An announcement on the stream's worker may hold the stream a moment longer than this player:
        // it must not reach the scanner, which goes with the player.
        stream->StopListeningToMediaChanges();
        queue.synchronize();
        stream = nullptr;
        queue.close();
    }

    /** Renders until the stream ends (or maxFrames); a short fill means the decode-ahead is behind, as
        a device would simply play silence then. */
    std::vector<float> play(juce::int64 maxFrames = 1LL << 40, int timeoutMs = 30000)
    {
        std::vector<float> left;
        juce::AudioSampleBuffer buffer(2, 512);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!stream->EOS() && (juce::int64) left.size() < maxFrames &&
               std::chrono::steady_clock::now() < deadline)
        {
            // Never past maxFrames: a short fill (a block boundary) leaves the sizes off the 512 grid.
            const int want = (int) std::min<juce::int64>(512, maxFrames - (juce::int64) left.size());
            buffer.setSize(2, want, false, false, true);
            const int n = stream->FillBufferImpl(buffer, true);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
            ++fills;
            if (n < want)
            {
                ++shortFills;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            queue.synchronize();
        }
        queue.synchronize();
        return left;
    }

    oc::AudioBufferPoolTemplate<oc::OrvaAudioBlock> pool;
    oc::AudioOutScanner2 scanner;
    kt::ManualCallQueue queue{"listener"};
    StreamEvents events;
    juce::ReferenceCountedObjectPtr<oc::AudioStream2Impl> stream;
    int fills = 0;
    int shortFills = 0;
};
} // namespace orvane_test
