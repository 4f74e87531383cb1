#include <oc_core/audio/Fade.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace oc
{
namespace
{
/** Multiplies frames [0, n) by a ramp from g0 (first frame) towards g1 (one past the last frame). */
void applyRamp(float* const* channels, int numChannels, int start, int n, float g0, float g1)
{
    if (n <= 0)
        return;
    const float step = (g1 - g0) / (float) n;
    for (int c = 0; c < numChannels; ++c)
    {
        float* s = channels[c] + start;
        float g = g0;
        for (int i = 0; i < n; ++i, g += step)
            s[i] *= g;
    }
}

void applyConstant(float* const* channels, int numChannels, int start, int n, float gain)
{
    if (n <= 0 || gain == 1.0f)
        return;
    for (int c = 0; c < numChannels; ++c)
    {
        if (gain == 0.0f)
            juce::FloatVectorOperations::clear(channels[c] + start, n);
        else
            juce::FloatVectorOperations::multiply(channels[c] + start, gain, n);
    }
}
} // namespace

void Fade::FadeIn(float newLength)
{
    position = 0.0f;
    length = newLength;
    fadeOut = false;
}

void Fade::FadeOut(float newLength)
{
    // A finished fade-out is silent: starting another one must not bring the sound back.
    if (fadeOut && position >= length)
    {
        FadeOut();
        return;
    }
    const float gain = CurrentGain();
    length = std::max(0.0f, newLength);
    position = (1.0f - gain) * length;
    fadeOut = true;
}

void Fade::FadeOut()
{
    position = length;
    fadeOut = true;
}

float Fade::gainAt(float pos) const
{
    if (length <= 0.0f)
        return fadeOut ? 0.0f : 1.0f;
    const float g = juce::jlimit(0.0f, 1.0f, pos / length);
    return fadeOut ? 1.0f - g : g;
}

float Fade::CurrentGain() const
{
    return gainAt(position);
}

void Fade::Apply(OrvaAudioBlock& block)
{
    float* const* channels = block.Channels();
    const int numChannels = block.NumberOfChannels();
    const int frames = block.Fill();
    if (frames <= 0)
        return;
    if (length <= 0.0f || position >= length)
    {
        // Idle (gain 1) or a finished fade-out (silence).
        applyConstant(channels, numChannels, 0, frames, fadeOut ? 0.0f : 1.0f);
        if (length > 0.0f)
            length = position = 0.0f;
        return;
    }

    const float left = length - position;
    const int rampFrames = std::min(frames, (int) std::ceil(left));
    const float endPosition = position + (float) rampFrames;
    applyRamp(channels, numChannels, 0, rampFrames, gainAt(position), gainAt(endPosition));
    applyConstant(channels, numChannels, rampFrames, frames - rampFrames, gainAt(length));

    position += (float) frames;
    if (position >= length)
        length = position = 0.0f; // over; the fade-out flag keeps saying what it was
}
} // namespace oc
