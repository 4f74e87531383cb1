#include "DecoderFixtures.h"

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/MemoryReader.h>

#include <random>

using orvane_test::AudioFiles;

namespace
{
/** The first bytes of a real file: a few dozen frames keep each round fast. */
juce::MemoryBlock head(const juce::File& file, size_t bytes)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    data.setSize(juce::jmin(bytes, data.getSize()));
    return data;
}

/** Runs a decoder over damaged input the way the workers do: scan, decode, seek, decode again. Only a
    reported failure or an OrvaException (which the workers catch and log) is allowed, never a crash or hang.
 */
void exercise(const char* contentType, const juce::MemoryBlock& bytes)
{
    const auto* begin = static_cast<const juce::uint8*>(bytes.getData());
    auto decoder =
        oc::Decoder::Create(contentType, oc::MemoryReader::Create({begin, begin + bytes.getSize()}));
    ASSERT_NE(decoder, nullptr);
    try
    {
        decoder->setup();
        juce::uint8* data = nullptr;
        size_t size = 0;
        for (int i = 0; i < 2000 && decoder->Decode(&data, &size); ++i)
        {
            ASSERT_TRUE(data != nullptr || size == 0);
            if (size > 0)
                ASSERT_EQ(size % 4, 0u);
        }
        auto index = decoder->FrameIndex();
        for (size_t i = 1; i < index->Size(); ++i)
            ASSERT_LE((*index)[(int) (i - 1)].FrameOffset(), (*index)[(int) i].FrameOffset());
        decoder->Seek(decoder->LengthInFrames() / 2);
        for (int i = 0; i < 2000 && decoder->Decode(&data, &size); ++i)
        {
        }
        EXPECT_GE(decoder->LengthInFrames(), 0);
        EXPECT_GE(decoder->CurrentFrame(), 0);
    }
    catch (const oc::OrvaException&)
    {
    }
}
} // namespace

// Random byte damage of small real files, bounded in time: a fixed seed keeps a failure reproducible.
TEST(DecoderMutation, DamagedMp3AndAacNeverCrashOrHang)
{
    struct Case
    {
        const char* name;
        juce::File AudioFiles::*file;
        const char* contentType;
    };
    const Case cases[] = {
        {"mp3", &AudioFiles::cbrMp3, "audio/mpeg"},
        {"aac", &AudioFiles::aac, "audio/aac"},
        {"mp3 as aac", &AudioFiles::vbrMp3, "audio/aac"},
        {"aac as mp3", &AudioFiles::monoAac, "audio/mpeg"},
    };
    std::mt19937 random(20261217);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto original = head(AudioFiles::get().*c.file, 24 * 1024);
        ASSERT_GT(original.getSize(), 1000u);
        // A fixed number of rounds, not a time budget: on a loaded machine the test must not thin out.
        for (int round = 0; round < 60; ++round)
        {
            auto damaged = original;
            auto* bytes = static_cast<juce::uint8*>(damaged.getData());
            const int edits = 1 + (int) (random() % 64);
            for (int e = 0; e < edits; ++e)
            {
                const size_t at = random() % damaged.getSize();
                switch (random() % 3)
                {
                    case 0:
                        bytes[at] = (juce::uint8) random();
                        break;
                    case 1:
                        bytes[at] ^= (juce::uint8)(1u << (random() % 8));
                        break;
                    default:
                        bytes[at] = (random() % 2) == 0 ? 0x00 : 0xff;
                        break;
                }
            }
            if (random() % 4 == 0)
                damaged.setSize(random() % damaged.getSize());
            SCOPED_TRACE(round);
            exercise(c.contentType, damaged);
            if (HasFatalFailure())
                return;
        }
    }
}
