#pragma once

#include <oc_core/audio/EndpointStatistics.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace oc
{
class Decoder;
class IFileReader;
class IFrameIndex;

/** Finds the real boundary between two songs inside a stretch of a recorded stream, by loudness alone.

    The range is decoded twice: in coarse (area) windows to find where the loudness changes most, then
    in fine (endpoint) windows to place the cut inside that area, at the strongest change moved back
    toward the quieter windows before it. One object per detection, used by one thread.
*/
class EndpointDetection
{
public:
    /** Window lengths in milliseconds; values below 1 ms fall back to 1000 and 20. */
    EndpointDetection(int areaWindowMs, int endpointWindowMs);
    ~EndpointDetection();

    /** Makes the decoder for the range. The reader covers only the range, so every position below is
        relative to its start. An unsupported type leaves no decoder, and Execute() then finds nothing. */
    void Init(const juce::String& contentType, juce::ReferenceCountedObjectPtr<IFileReader> reader);

    /** Runs the detection; afterwards there is one endpoint, or none. */
    void Execute();

    bool HasEndpoint() const { return !endpoints.empty(); }

    /** Byte offset, inside the range, of the compressed frame at or before the endpoint.
        Throws OrvaException "No endpoints found" when Execute() found none. */
    juce::int64 EndpointByteOffset() const;

    /** Throws OrvaException "No endpoints found" when there is none. */
    const EndpointStatistics& Endpoint() const;
    /** Throws OrvaException "No endpoint areas found" when there is none. */
    const EndpointStatistics& EndpointArea() const;

    juce::int32 AreaWindowFrames() const { return areaWindowFrames; }
    juce::int32 EndpointWindowFrames() const { return endpointWindowFrames; }
    /** The decoder's frame index (empty without a decoder). */
    juce::ReferenceCountedObjectPtr<IFrameIndex> FrameIndex() const;
    int NumberOfChannels() const;
    long SampleRate() const;

    const std::vector<double>& AreaFeatures() const { return areaFeatures; }
    const std::vector<double>& EndpointFeatures() const { return endpointFeatures; }

private:
    /** Decodes from the current position to the end, one RMS value per whole window; returns the
        decoder's frame at the first output, or -1 when nothing was decoded. */
    juce::int64 CalculateFeature(int windowMs, juce::int32& windowFrames, std::vector<double>& features);

    /** Execute without its guard. */
    void analyse();
    /** One pass: features, distances and their normalisation; the decoder's frame at the first output, or
        -1 when the pass found no change of loudness to work with. */
    juce::int64 AnalysePass(int windowMs, juce::int32& windowFrames, std::vector<double>& features,
                            std::vector<EndpointStatistics>& distances,
                            std::vector<EndpointStatistics>& normalized);

    int areaWindowMs;
    int endpointWindowMs;
    juce::int32 areaWindowFrames = 0;
    juce::int32 endpointWindowFrames = 0;
    juce::ReferenceCountedObjectPtr<Decoder> decoder;

    std::vector<double> areaFeatures, endpointFeatures;
    std::vector<EndpointStatistics> areaDistances, normalizedAreaDistances;
    std::vector<EndpointStatistics> endpointDistances, normalizedEndpointDistances;
    std::vector<EndpointStatistics> endpointAreas, endpoints;

    std::vector<double> windowBuffer;

    JUCE_DECLARE_NON_COPYABLE(EndpointDetection)
};
} // namespace oc
