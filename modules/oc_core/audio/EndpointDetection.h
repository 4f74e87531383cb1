#pragma once

#include <oc_core/audio/EndpointStatistics.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace oc
{
class Decoder;
class IFileReader;
class IFrameIndex;

/** Finds the real boundary between two songs inside a stretch of a recorded stream.

    By default the range is decoded once into endpoint windows, and the boundary is the window where a
    stretch much quieter than its surroundings, a change of sound between the seconds before and after, a
    crossfade from one song's band powers to the other's, and closeness to the announced title change
    weigh most (detail::SongBoundary). The loudness-only
    method (coarse area windows for the largest change of loudness, then fine windows for the strongest
    change moved back toward quieter windows) stays for comparison: in real music its largest change is
    mostly inside a song. Every frame position is on the decoder's own timeline, the one its frame index
    maps to bytes. One object per detection, used by one thread.
*/
class EndpointDetection
{
public:
    enum class Method
    {
        SongBoundary,
        LoudnessChange
    };

    /** Window lengths in milliseconds; values below 1 ms fall back to 1000 and 20. */
    EndpointDetection(int areaWindowMs, int endpointWindowMs);
    ~EndpointDetection();

    /** Makes the decoder for the range. The reader covers only the range, so every position below is
        relative to its start. An unsupported type leaves no decoder, and Execute() then finds nothing. */
    void Init(const juce::String& contentType, juce::ReferenceCountedObjectPtr<IFileReader> reader);

    void SetMethod(Method m) { method = m; }
    Method GetMethod() const { return method; }

    /** Where, inside the range, the title changed; by default (negative) the middle of the range, where
        the recorder places it. */
    void AnnouncedByteOffset(juce::int64 offset) { announcedByteOffset = offset; }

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
        decoder's frame at the first output, or -1 when nothing was decoded. With mono given, the decoded
        audio is also kept there, downmixed. */
    juce::int64 CalculateFeature(int windowMs, juce::int32& windowFrames, std::vector<double>& features,
                                 std::vector<float>* mono = nullptr);

    /** Makes room in mono for the rest of the range. */
    void reserveForRange(std::vector<float>& mono) const;

    void ExecuteLoudnessChange();
    void ExecuteSongBoundary();

    /** Execute without its guard. */
    void analyse();
    /** One pass: features, distances and their normalisation; the decoder's frame at the first output, or
        -1 when the pass found no change of loudness to work with. */
    juce::int64 AnalysePass(int windowMs, juce::int32& windowFrames, std::vector<double>& features,
                            std::vector<EndpointStatistics>& distances,
                            std::vector<EndpointStatistics>& normalized);

    Method method = Method::SongBoundary;
    juce::int64 announcedByteOffset = -1;
    int areaWindowMs;
    int endpointWindowMs;
    juce::int32 areaWindowFrames = 0;
    juce::int32 endpointWindowFrames = 0;
    juce::ReferenceCountedObjectPtr<Decoder> decoder;
    juce::int64 inputBytes = 0;

    std::vector<double> areaFeatures, endpointFeatures;
    std::vector<EndpointStatistics> areaDistances, normalizedAreaDistances;
    std::vector<EndpointStatistics> endpointDistances, normalizedEndpointDistances;
    std::vector<EndpointStatistics> endpointAreas, endpoints;

    std::vector<double> windowBuffer;

    JUCE_DECLARE_NON_COPYABLE(EndpointDetection)
};
} // namespace oc
