#pragma once

#include <oc_basics/files/FileWriter.h>

namespace oc
{
/** Writes a PCM WAV file: a 44-byte header whose two size fields are filled in by Close. */
class WavWriter : public FileWriter
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<WavWriter>;

    explicit WavWriter(const juce::File& file);
    ~WavWriter() override;

    using FileWriter::Open;

    /** Starts a fresh file (an existing one is replaced) and writes the header.
        Throws std::ios_base::failure when the file cannot be written. */
    virtual bool Open(juce::uint16 formatTag, juce::uint32 sampleRate, juce::uint16 channels,
                      juce::uint16 bitsPerSample);

    /** Patches the RIFF and data sizes in the header, then closes the file. */
    void Close() override;

private:
    juce::int64 riffSizePosition = -1;
    juce::int64 dataSizePosition = -1;
};
} // namespace oc
