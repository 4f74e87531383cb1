// The ".sei" (frame index) and ".env" (envelope) side files a recording keeps beside its audio file.
#include <oc_basics/audio/IEnvelopeIndex.h>
#include <oc_basics/audio/IFrameIndex.h>

#include <FuzzSupport.h>

// Writes the input to a scratch file and reads it as an envelope or a frame index, as one input
// bit decides. An envelope is walked band by band; a frame index is queried, written out and read
// again for comparison.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool envelope = input.ConsumeBool();
    const auto position = input.ConsumeIntegral<juce::int64>();
    // The range reaches below zero, so negative prime values are tried too.
    const auto prime = input.ConsumeIntegralInRange<int>(-4, 64);
    // The provider takes its numbers from the end of the input, so the file content is the input's
    // leading bytes.
    const auto bytes = input.ConsumeRemainingBytes<uint8_t>();

    const auto file = fuzz::scratchFile(envelope ? "env" : "sei");
    file.replaceWithData(bytes.data(), bytes.size());

    if (envelope)
    {
        auto index = oc::IEnvelopeIndex::New();
        index->Read(file);
        for (size_t i = 0; i < index->Size(); ++i)
            for (int band = 0; band < oc::Envelope::eNumBands; ++band)
                (void) (*index)[(int) i].Peak(band);
        return 0;
    }

    auto index = oc::IFrameIndex::New();
    // A file that is refused ends the run, as there is nothing to query or write back.
    if (!index->Read(file))
        return 0;
    oc::Frame frame;
    (void) index->GetFrameByFrameOffset(position, frame);
    (void) index->GetFrameByInputPosition(position, frame);
    (void) index->GetPrimeOffset(prime, position);
    size_t at = 0;
    (void) index->GetIndexByInputPosition(position, at);
    (void) index->getDump();

    // What was read is written back unchanged.
    index->Write(file);
    // A fresh index makes the comparison depend on the file alone.
    auto again = oc::IFrameIndex::New();
    if (!again->Read(file) || again->Size() != index->Size() ||
        again->LengthInFrames() != index->LengthInFrames() ||
        again->NumberOfChannels() != index->NumberOfChannels() || again->SampleRate() != index->SampleRate())
        fuzz::mismatch("a frame index read back differs from the one written");
    return 0;
}
