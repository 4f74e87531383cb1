#pragma once

#include <oc_basics/audio/OrvaAudioBlock.h>

namespace oc
{
/** The linear gain ramp a stream puts on its blocks: fades in at the start, after a seek or a resume, and
    fades out at a crossfade or a stop. A default fade has length 0 and leaves the audio alone.

    A plain value; its owner keeps it on one thread (the audio-device thread for a stream).
*/
class Fade
{
public:
    /** Starts from silence. */
    void FadeIn(float length);
    /** Continues from the gain the previous fade reached, so a fade-out started during a fade of the same
        length does not jump. */
    void FadeOut(float length);
    /** A fade-out that is already over: the next block is silent. */
    void FadeOut();
    /** Ramps the block's fill frames and moves the fade on by them. */
    void Apply(OrvaAudioBlock& block);

    bool IsFadeOut() const { return fadeOut; }
    bool IsFinished() const { return position >= length; }
    float Length() const { return length; }
    float Position() const { return position; }

private:
    float length = 0.0f;
    float position = 0.0f;
    bool fadeOut = false;
};
} // namespace oc
