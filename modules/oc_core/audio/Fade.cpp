#include <oc_core/audio/Fade.h>

namespace oc
{
void Fade::FadeIn(float newLength)
{
    position = 0.0f;
    length = newLength;
    fadeOut = false;
}

void Fade::FadeOut(float newLength)
{
    position = length != 0.0f ? length - position : 0.0f;
    length = newLength;
    fadeOut = true;
}

void Fade::FadeOut()
{
    position = length;
    fadeOut = true;
}

void Fade::Apply(OrvaAudioBlock& block)
{
    if (length <= 0.0f)
        return;
    const int fill = block.Fill();
    const float startGain = fadeOut ? 1.0f - position / length : position / length;
    const float endRatio = (position + (float) fill) / length;
    const float endGain = fadeOut ? 1.0f - endRatio : endRatio;

    // A view over the block's cursors: the ramp starts where the unread audio starts.
    juce::AudioBuffer<float> view(const_cast<float**>(block.Channels()), block.NumberOfChannels(), fill);
    view.applyGainRamp(0, fill, startGain, endGain);

    position += (float) fill;
    if (position >= length)
    {
        length = 0.0f;
        position = 0.0f;
    }
}
} // namespace oc
