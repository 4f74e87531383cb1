#pragma once

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/files/MemoryReader.h>

#include <FuzzSupport.h>

#include <exception>

namespace fuzz
{
inline void decodeOrThrow(const char* contentType, const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto seekTo = input.ConsumeIntegralInRange<juce::int64>(-1000, 1 << 22);
    const auto bytes = input.ConsumeRemainingBytes<juce::uint8>();

    // A scan that builds the frame index, as done for a finished recording.
    auto scanner = oc::Decoder::Create(contentType, oc::MemoryReader::Create(bytes).get());
    if (scanner == nullptr || !scanner->setup())
        return;
    for (int i = 0; i < 2000 && scanner->Scan(); ++i)
    {
    }
    auto index = scanner->FrameIndex();
    (void) scanner->LengthInSeconds();

    // Playback from the start and after a seek, with the index handed over.
    auto player = oc::Decoder::Create(contentType, oc::MemoryReader::Create(bytes).get());
    if (player == nullptr || !player->setup())
        return;
    if (index != nullptr)
        player->FrameIndex(index);
    juce::uint8* pcm = nullptr;
    size_t pcmBytes = 0;
    volatile juce::uint8 sink = 0;
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 64 && player->Decode(&pcm, &pcmBytes); ++i)
            if (pcmBytes > 0)
                sink = (juce::uint8) (sink ^ pcm[0] ^ pcm[pcmBytes - 1]);
        (void) player->Seek(seekTo);
    }
    (void) player->NumberOfChannels();
    (void) player->SampleRate();
    (void) player->LengthInFrames();
    (void) player->CurrentInputStart();
    (void) player->CurrentInputEnd();
}

/** Scans, decodes and seeks one medium of the given type held in memory, as the recorder and the player
    do: a bounded number of pieces, so that one input stays fast. */
inline void decodeFromMemory(const char* contentType, const uint8_t* data, size_t size)
{
    // The decoders throw oc::OrvaException for input they cannot set up; their callers catch it.
    try
    {
        decodeOrThrow(contentType, data, size);
    }
    catch (const std::exception&)
    {
    }
}
} // namespace fuzz
