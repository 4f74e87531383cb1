#include <oc_core/audio/EndpointDetection.h>

#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/IFrameIndex.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/IFileReader.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/audio/RMSAnalyzer.h>
#include <oc_core/audio/detail/EndpointAlgorithms.h>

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
    decoder = reader != nullptr ? Decoder::Create(contentType, reader) : nullptr;
    if (decoder != nullptr && !decoder->setup())
        decoder = nullptr;
}

juce::int64 EndpointDetection::CalculateFeature(int windowMs, juce::int32& windowFrames,
                                                std::vector<double>& features)
{
    juce::int64 firstFrame = -1;
    int channels = 0;
    int usedChannels = 0;
    std::unique_ptr<RMSAnalyzer<double>> rms;
    windowBuffer.clear();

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
        for (size_t i = 0; i < frames; ++i)
        {
            const float* frame = samples + i * (size_t) channels;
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
        }
    }
    // A last, partly filled window is not comparable with the others and is dropped.
    windowBuffer.clear();
    return firstFrame;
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

    // A seek can resume decoding later than the first pass began (FFmpeg drops the packet it lands
    // on), so the second pass's windows are counted from where its decoding really started.
    const auto shift = std::max<juce::int64>(0, endpointStart - areaStart);
    const auto area = std::max<juce::int64>(0, endpointAreas.back().FrameOffset() - shift);
    const auto position = EndpointAlgorithms::ChooseEndpoint(endpointFeatures, normalizedEndpointDistances,
                                                             area, areaWindowFrames, endpointWindowFrames);
    if (!position.has_value())
        return;
    auto endpoint = normalizedEndpointDistances[*position];
    endpoint.FrameOffset(endpoint.FrameOffset() + shift);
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
