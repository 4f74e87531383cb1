/*
 * Creates the envelope index and stores it as a flat binary file of doubles in the machine's own
 * byte order: the sample peak first, then one record per envelope. Nothing in the file describes
 * this layout, so Read and Write must change together.
 */
#include <oc_basics/audio/EnvelopeIndexImpl.h>

#include <oc_basics/audio/detail/StdioFile.h>

namespace oc
{
IEnvelopeIndex::Ptr IEnvelopeIndex::New()
{
    return new EnvelopeIndexImpl();
}

namespace
{
using detail::FilePtr;

// A peak and a trough for each of three bands make 6 doubles; band 2 sits at positions 4 and 5.
constexpr int recordDoubles = 2 * Envelope::eNumBands;
} // namespace

void EnvelopeIndexImpl::Read(const juce::File& file)
{
    FilePtr in(std::fopen(file.getFullPathName().toRawUTF8(), "rb"));
    if (in == nullptr)
        return;

    double peak = 0.0;
    // With not even one whole double to read, the index stays as it was.
    if (std::fread(&peak, sizeof(peak), 1, in.get()) != 1)
        return;
    samplePeak = peak;

    double record[recordDoubles];
    // A record cut short at the end of the file fails this read and is dropped; the whole ones
    // before it stay.
    while (std::fread(record, sizeof(record), 1, in.get()) == 1)
    {
        Envelope envelope;
        for (int band = 0; band < Envelope::eNumBands; ++band)
        {
            envelope.Peak(band, record[2 * band]);
            envelope.Trough(band, record[2 * band + 1]);
        }
        envelopes.push_back(envelope);
    }
}

void EnvelopeIndexImpl::Write(const juce::File& file) const
{
    file.deleteFile();
    FilePtr out(std::fopen(file.getFullPathName().toRawUTF8(), "wb"));
    if (out == nullptr)
        return;

    if (std::fwrite(&samplePeak, sizeof(samplePeak), 1, out.get()) != 1)
        return;
    for (const auto& envelope : envelopes)
    {
        double record[recordDoubles];
        for (int band = 0; band < Envelope::eNumBands; ++band)
        {
            record[2 * band] = envelope.Peak(band);
            record[2 * band + 1] = envelope.Trough(band);
        }
        if (std::fwrite(record, sizeof(record), 1, out.get()) != 1)
            return;
    }
}
} // namespace oc
