/*
 * Turns stereo samples into a loudness histogram and reads a gain from it. The public Analyze
 * overloads cut their input into chunks of at most 1152 frames and end in analyzeChunk, which runs
 * both channels through two filters and sums squares into 50 ms windows. Filter history, window
 * sums and histogram live in the object, so the result does not depend on how the caller splits
 * the audio. Initialize has to run before audio of another rate is fed, since it selects the
 * kernels and the window length.
 */
#include <oc_basics/audio/ReplayGain.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace oc
{
namespace
{
// The position found here indexes ABYule and ABButter, so the order must stay that of their rows;
// 44100 sits at index 4.
const long supportedRates[ReplayGain::numRates] = {96000, 88200, 64000, 48000, 44100, 32000,
                                                   24000, 22050, 16000, 12000, 11025, 8000};
} // namespace

ReplayGain::ReplayGain()
{
    Initialize(44100, 89.0);
}

void ReplayGain::Channel::clear()
{
    std::memset(input, 0, sizeof(input));
    std::memset(step, 0, sizeof(step));
    std::memset(output, 0, sizeof(output));
}

// Moves the last maxOrder values of an n-frame chunk to the front, where the next chunk's filters
// look back. Source and target overlap when n is below maxOrder, hence memmove: with n = 3,
// entries 3 to 12 move to 0 to 9.
void ReplayGain::Channel::keepHistory(size_t n)
{
    std::memmove(input, input + n, maxOrder * sizeof(double));
    std::memmove(step, step + n, maxOrder * sizeof(double));
    std::memmove(output, output + n, maxOrder * sizeof(double));
}

bool ReplayGain::Initialize(long sampleRate, double reference)
{
    const auto* end = supportedRates + numRates;
    const auto* found = std::find(supportedRates, end, sampleRate);
    if (found == end)
        return false;

    rateIndex = (int) (found - supportedRates);
    // Rounded up to whole frames: 44100 Hz gives 2205, 11025 Hz gives 552 from 551.25.
    windowLength = (long) std::ceil((double) sampleRate * 0.05);
    referenceLevel = reference;
    for (auto& channel : channels)
        channel.clear();
    leftSum = rightSum = 0.0;
    windowCount = 0;
    framesAnalyzed = 0;
    std::memset(histogram, 0, sizeof(histogram));
    return true;
}

// Both pointers need yuleOrder valid values in front of them. Even kernel entries weigh inputs and
// odd ones past outputs, so the samples must be computed in ascending order.
void ReplayGain::FilterYule(const double* input, double* output, size_t n, const double* kernel)
{
    for (size_t i = 0; i < n; ++i)
    {
        // The tiny offset keeps silent input out of the denormal range; the high-pass removes it again.
        double y = 1e-10 + input[i] * kernel[0];
        for (int k = 1; k <= yuleOrder; ++k)
            y += input[(std::ptrdiff_t) i - k] * kernel[2 * k] -
                 output[(std::ptrdiff_t) i - k] * kernel[2 * k - 1];
        output[i] = y;
    }
}

void ReplayGain::filterButter(const double* input, double* output, size_t n, const double* kernel)
{
    for (size_t i = 0; i < n; ++i)
    {
        output[i] = input[i] * kernel[0] - output[(std::ptrdiff_t) i - 1] * kernel[1] +
                    input[(std::ptrdiff_t) i - 1] * kernel[2] - output[(std::ptrdiff_t) i - 2] * kernel[3] +
                    input[(std::ptrdiff_t) i - 2] * kernel[4];
    }
}

void ReplayGain::ApplyEqualLoudnessContour(const double* input, double* output, size_t n,
                                           const double* kernel)
{
    filterButter(input, output, n, kernel);
}

template <typename Sample>
void ReplayGain::analyzeInterleaved(const Sample* interleavedStereo, size_t frames)
{
    while (frames > 0)
    {
        const size_t n = std::min(frames, chunkSize);
        for (size_t i = 0; i < n; ++i)
        {
            splitBuffer[0][i] = interleavedStereo[2 * i];
            splitBuffer[1][i] = interleavedStereo[2 * i + 1];
        }
        // n fits one chunk, so the double overload makes a single pass and splitBuffer is free for
        // refilling when it returns.
        Analyze(splitBuffer[0], splitBuffer[1], n);
        interleavedStereo += 2 * n;
        frames -= n;
    }
}

void ReplayGain::Analyze(const float* interleavedStereo, size_t frames)
{
    analyzeInterleaved(interleavedStereo, frames);
}

void ReplayGain::Analyze(const double* interleavedStereo, size_t frames)
{
    analyzeInterleaved(interleavedStereo, frames);
}

void ReplayGain::Analyze(const float* left, const float* right, size_t frames)
{
    while (frames > 0)
    {
        const size_t n = std::min(frames, chunkSize);
        for (size_t i = 0; i < n; ++i)
        {
            splitBuffer[0][i] = left[i];
            splitBuffer[1][i] = right[i];
        }
        Analyze(splitBuffer[0], splitBuffer[1], n);
        left += n;
        right += n;
        frames -= n;
    }
}

void ReplayGain::Analyze(const double* left, const double* right, size_t frames)
{
    while (frames > 0)
    {
        const size_t n = std::min(frames, chunkSize);
        analyzeChunk(left, right, n);
        left += n;
        right += n;
        frames -= n;
    }
}

// n must not exceed chunkSize, the room behind the history in the channel buffers.
void ReplayGain::analyzeChunk(const double* left, const double* right, size_t n)
{
    const double* sources[2] = {left, right};
    for (int c = 0; c < 2; ++c)
    {
        auto& ch = channels[c];
        std::memcpy(ch.input + maxOrder, sources[c], n * sizeof(double));
        FilterYule(ch.input + maxOrder, ch.step + maxOrder, n, ABYule[rateIndex]);
        ApplyEqualLoudnessContour(ch.step + maxOrder, ch.output + maxOrder, n, ABButter[rateIndex]);
    }

    const double* outLeft = channels[0].output + maxOrder;
    const double* outRight = channels[1].output + maxOrder;
    for (size_t i = 0; i < n; ++i)
    {
        leftSum += outLeft[i] * outLeft[i];
        rightSum += outRight[i] * outRight[i];
        // Windows run across chunk borders: at 44100 Hz the first one takes 1152 frames of one
        // full chunk and 1053 of the next.
        if (++windowCount >= windowLength)
        {
            const double meanSquare = (leftSum + rightSum) / (double) windowCount * 0.5;
            // One bin is 0.01 dB: a mean square of 0.01 gives level -2000 and so bin 2000. The
            // 1e-37 keeps log10 finite on silence, whose level near -37000 is then capped to the
            // last bin.
            const double level = 1000.0 * std::log10(meanSquare + 1e-37);
            // Loud windows land in low bins, quiet ones in high bins.
            const int bin = (int) std::min(std::abs(std::min(0.0, level)), (double) (histogramSize - 1));
            ++histogram[bin];
            leftSum = rightSum = 0.0;
            windowCount = 0;
        }
    }

    for (auto& ch : channels)
        ch.keepHistory(n);
    framesAnalyzed += (std::int64_t) n;
}

double ReplayGain::CalculateGainAdjustment(const std::uint32_t* counts) const
{
    std::uint64_t total = 0;
    for (int i = 0; i < histogramSize; ++i)
        total += counts[i];
    if (total == 0)
        return noMeasurement;

    // Counts down from the loudest bin until 5% of the windows are passed: of 100 windows the
    // fifth loudest decides. Rounding up makes this at least 1, so the walk stops on a filled bin
    // and i stays in range.
    auto upper = (std::int64_t) std::ceil((double) total * 0.05);
    int i = 0;
    for (; i < histogramSize; ++i)
    {
        upper -= (std::int64_t) counts[i];
        if (upper <= 0)
            break;
    }
    // Bin 2000 with a reference of 89 gives 20 - 31.49 + 6 = -5.49.
    return (double) i / 100.0 - 31.49 + (referenceLevel - 83.0);
}

// An unfinished window is dropped without reaching the histogram. The filter history stays, so
// analysis can go on without a new Initialize.
double ReplayGain::GetTitleGain()
{
    const double gain = CalculateGainAdjustment(histogram);
    framesAnalyzed = 0;
    leftSum = rightSum = 0.0;
    windowCount = 0;
    return gain;
}
} // namespace oc
