#include <oc_core/audio/EndpointDetection.h>

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/IFrameIndex.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/IFileReader.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/audio/RMSAnalyzer.h>
#include <oc_core/audio/detail/EndpointAlgorithms.h>
#include <oc_core/audio/detail/SongBoundary.h>
#include <oc_core/audio/detail/SoundFeatures.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace oc
{
using detail::EndpointAlgorithms;

EndpointDetection::EndpointDetection(int areaMs, int endpointMs)
    : areaWindowMs(areaMs >= 1 ? areaMs : 1000), endpointWindowMs(endpointMs >= 1 ? endpointMs : 20)
{
}

EndpointDetection::~EndpointDetection() = default;

void EndpointDetection::Init(const juce::String& contentType,
                             juce::ReferenceCountedObjectPtr<IFileReader> reader)
{
    if (reader != nullptr && !reader->IsOpen() && !reader->Open())
        reader = nullptr;
    inputBytes = reader != nullptr ? std::max<juce::int64>(0, reader->Length()) : 0;
    decoder = reader != nullptr ? Decoder::Create(contentType, reader) : nullptr;
    if (decoder != nullptr && !decoder->setup())
        decoder = nullptr;
}

juce::int64 EndpointDetection::CalculateFeature(int windowMs, juce::int32& windowFrames,
                                                std::vector<double>& features, std::vector<float>* mono)
{
    juce::int64 firstFrame = -1;
    int channels = 0;
    int usedChannels = 0;
    std::unique_ptr<RMSAnalyzer<double>> rms;
    windowBuffer.clear();
    juce::int64 expectedFrame = -1;
    std::vector<float> lastChunk;
    // Holes longer than this are not a dropped packet but a jump; they are not filled.
    const juce::int64 maxFilledFrames = 16 * 4096;

    juce::uint8* data = nullptr;
    size_t bytes = 0;
    while (decoder->Decode(&data, &bytes))
    {
        if (data == nullptr || bytes < sizeof(float))
            continue;
        if (rms == nullptr)
        {
            channels = decoder->NumberOfChannels();
            const auto rate = decoder->SampleRate();
            if (channels < 1 || rate <= 0)
                return -1;
            // In double first: a window of many minutes would overflow the frame count. The buffer grows
            // with the samples, so a window longer than the range never asks for more than the range.
            const double frames = std::floor(rate / 1000.0 * windowMs);
            windowFrames =
                (juce::int32) std::clamp(frames, 1.0, (double) std::numeric_limits<juce::int32>::max());
            usedChannels = std::min(channels, 2);
            windowBuffer.clear();
            windowBuffer.reserve(std::min<size_t>((size_t) windowFrames * (size_t) usedChannels, 1u << 16));
            rms = std::make_unique<RMSAnalyzer<double>>(usedChannels);
            firstFrame = decoder->CurrentFrame();
        }

        const auto* samples = reinterpret_cast<const float*>(data);
        const size_t frames = bytes / sizeof(float) / (size_t) channels;
        const size_t windowValues = (size_t) windowFrames * (size_t) usedChannels;
        const auto take = [&](const float* frame)
        {
            if (mono != nullptr && mono->size() == mono->capacity())
                reserveForRange(*mono);
            if (mono != nullptr)
                mono->push_back(usedChannels > 1 ? 0.5f * (frame[0] + frame[1]) : frame[0]);
            windowBuffer.push_back(frame[0]);
            if (usedChannels > 1)
                windowBuffer.push_back(frame[1]);
            if (windowBuffer.size() == windowValues)
            {
                rms->Process(windowBuffer.data(), (size_t) windowFrames);
                const double value = rms->RMS();
                features.push_back(std::isfinite(value) ? value : 0.0);
                windowBuffer.clear();
            }
        };

        // Every sample keeps its place on the decoder's timeline, the one the frame index maps to bytes.
        // A packet that decodes to nothing (AAC after a range start inside a frame) leaves a hole there,
        // filled with the audio just before it so that neither the positions nor the loudness jump; a
        // piece that overlaps what was taken already is taken only from where it goes on.
        const auto at = decoder->CurrentFrame();
        size_t skip = 0;
        if (expectedFrame >= 0 && at > expectedFrame && at - expectedFrame <= maxFilledFrames)
        {
            const size_t held = lastChunk.size() / (size_t) channels;
            const std::vector<float> zeros((size_t) channels, 0.0f);
            for (juce::int64 i = 0; i < at - expectedFrame; ++i)
                take(held > 0 ? lastChunk.data() + ((size_t) i % held) * (size_t) channels : zeros.data());
        }
        else if (expectedFrame >= 0 && at < expectedFrame)
        {
            skip = (size_t) std::min<juce::int64>((juce::int64) frames, expectedFrame - at);
        }
        for (size_t i = skip; i < frames; ++i)
            take(samples + i * (size_t) channels);
        expectedFrame = std::max(expectedFrame, at + (juce::int64) frames);
        lastChunk.assign(samples, samples + frames * (size_t) channels);
    }
    // A last, partly filled window is not comparable with the others and is dropped.
    windowBuffer.clear();
    return firstFrame;
}

void EndpointDetection::reserveForRange(std::vector<float>& mono) const
{
    // A buffer grown by doubling copies the audio over and over, each time onto fresh pages: room for the
    // whole range instead, from the share of the input decoded so far, with a margin for a varying rate.
    const auto at = decoder->CurrentInputStart();
    size_t wanted = std::max<size_t>(2 * mono.capacity(), 1 << 16);
    if (inputBytes > 0 && at > 0 && at < inputBytes && !mono.empty())
        wanted = std::max(wanted, (size_t) ((double) mono.size() * (double) inputBytes / (double) at * 1.1));
    mono.reserve(std::min<size_t>(wanted, (size_t) 1 << 28));
}

juce::int64 EndpointDetection::AnalysePass(int windowMs, juce::int32& windowFrames,
                                           std::vector<double>& features,
                                           std::vector<EndpointStatistics>& distances,
                                           std::vector<EndpointStatistics>& normalized)
{
    const auto start = CalculateFeature(windowMs, windowFrames, features);
    if (start < 0 || !EndpointAlgorithms::SpreadLeadingFeatures(features))
        return -1;
    EndpointAlgorithms::CalculateDistance(windowFrames, features, distances);
    EndpointAlgorithms::Normalize(distances, normalized);
    return normalized.empty() ? -1 : start;
}

void EndpointDetection::Execute()
{
    try
    {
        analyse();
    }
    catch (const std::exception& e)
    {
        // A decoder failure leaves no end point: the cut stays where the title changed.
        CTracer::Instance().Write(CTracer::ERROR, "End-point detection failed: %s", e.what());
        endpointAreas.clear();
        endpoints.clear();
    }
}

void EndpointDetection::analyse()
{
    areaFeatures.clear();
    endpointFeatures.clear();
    areaDistances.clear();
    normalizedAreaDistances.clear();
    endpointDistances.clear();
    normalizedEndpointDistances.clear();
    endpointAreas.clear();
    endpoints.clear();
    if (decoder == nullptr)
        return;
    if (method == Method::LoudnessChange)
        ExecuteLoudnessChange();
    else
        ExecuteSongBoundary();
}

void EndpointDetection::ExecuteLoudnessChange()
{
    const auto areaStart =
        AnalysePass(areaWindowMs, areaWindowFrames, areaFeatures, areaDistances, normalizedAreaDistances);
    if (areaStart < 0)
        return;
    auto byDistance = normalizedAreaDistances;
    EndpointAlgorithms::SortByFallingDistance(byDistance);
    endpointAreas.push_back(byDistance.front());

    decoder->Seek(0);
    const auto endpointStart = AnalysePass(endpointWindowMs, endpointWindowFrames, endpointFeatures,
                                           endpointDistances, normalizedEndpointDistances);
    if (endpointStart < 0)
        return;

    // Both passes count windows from their first decoded output, which is not frame 0 of the decoder's
    // timeline: a seek resumes a packet late, and an AAC range that does not start on a frame header
    // decodes its first output frames after the first packets the index holds. Positions go back onto
    // the decoder's timeline before the frame index turns them into bytes.
    const auto shift = std::max<juce::int64>(0, endpointStart - areaStart);
    const auto area = std::max<juce::int64>(0, endpointAreas.back().FrameOffset() - shift);
    const auto position = EndpointAlgorithms::ChooseEndpoint(endpointFeatures, normalizedEndpointDistances,
                                                             area, areaWindowFrames, endpointWindowFrames);
    if (!position.has_value())
        return;
    auto endpoint = normalizedEndpointDistances[*position];
    endpoint.FrameOffset(endpoint.FrameOffset() + endpointStart);
    endpointAreas.back().FrameOffset(endpointAreas.back().FrameOffset() + areaStart);
    endpoints.push_back(endpoint);
}

void EndpointDetection::ExecuteSongBoundary()
{
    std::vector<float> mono;
    const auto origin = CalculateFeature(endpointWindowMs, endpointWindowFrames, endpointFeatures, &mono);
    const auto rate = (double) decoder->SampleRate();
    if (origin < 0 || rate <= 0)
        return;
    // The same least range as the loudness-change method (four area windows), and a range without any
    // sound has no boundary to find.
    const double areaFrames = std::floor(rate / 1000.0 * areaWindowMs);
    areaWindowFrames =
        (juce::int32) std::clamp(areaFrames, 1.0, (double) std::numeric_limits<juce::int32>::max());
    if (endpointFeatures.size() < 4 || endpointWindowFrames <= 0)
        return;
    const size_t n = endpointFeatures.size();
    if ((double) n * endpointWindowFrames < 4.0 * areaWindowFrames ||
        std::none_of(endpointFeatures.begin(), endpointFeatures.end(),
                     [](double rms) { return 20.0 * std::log10(std::max(rms, 1e-9)) > detail::SongBoundary::silenceDb; }))
        return;
    detail::SongBoundary::Features features;
    features.loudnessDb.resize(n);
    features.shape.resize(n);
    features.chroma.resize(n);
    features.power.resize(n);
    detail::SoundFeatures spectrum(rate);
    for (size_t k = 0; k < n; ++k)
    {
        features.loudnessDb[k] = 20.0 * std::log10(std::max(endpointFeatures[k], 1e-9));
        const auto centre = (long long) k * endpointWindowFrames + endpointWindowFrames / 2;
        spectrum.Analyse(mono, centre, features.shape[k], features.chroma[k]);
        features.power[k] = spectrum.BandPower();
    }

    double announced = (double) n / 2.0;
    if (announcedByteOffset >= 0)
    {
        Frame at;
        if (decoder->FrameIndex()->GetFrameByInputPosition(announcedByteOffset, at))
            announced = (double) (at.FrameOffset() - origin) / endpointWindowFrames;
    }

    const auto k = detail::SongBoundary::Choose(features, announced, rate / endpointWindowFrames);
    const EndpointStatistics endpoint(origin + (juce::int64) k * endpointWindowFrames, 1.0);
    endpointAreas.push_back(endpoint);
    endpoints.push_back(endpoint);
}

const EndpointStatistics& EndpointDetection::Endpoint() const
{
    if (endpoints.empty())
        throw OrvaException(__FILE__, __LINE__, "No endpoints found");
    return endpoints.front();
}

const EndpointStatistics& EndpointDetection::EndpointArea() const
{
    if (endpointAreas.empty())
        throw OrvaException(__FILE__, __LINE__, "No endpoint areas found");
    return endpointAreas.front();
}

juce::int64 EndpointDetection::EndpointByteOffset() const
{
    const auto& endpoint = Endpoint();
    const auto index = FrameIndex();
    Frame frame;
    if (index == nullptr || !index->GetFrameByFrameOffset(endpoint.FrameOffset(), frame))
        return 0;
    return frame.InputOffset();
}

juce::ReferenceCountedObjectPtr<IFrameIndex> EndpointDetection::FrameIndex() const
{
    return decoder != nullptr ? decoder->FrameIndex() : IFrameIndex::New();
}

int EndpointDetection::NumberOfChannels() const
{
    return decoder != nullptr ? decoder->NumberOfChannels() : 0;
}

long EndpointDetection::SampleRate() const
{
    return decoder != nullptr ? decoder->SampleRate() : 0;
}
} // namespace oc
