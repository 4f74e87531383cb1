#pragma once

#include <oc_basics/audio/OrvaAudioBlock.h>

namespace oc
{
/** The linear gain ramp a stream applies to its blocks: fade-ins when playback starts or resumes, fade-outs
    when it pauses, stops or hands over to the next track.

    Gains stay within 0 and 1: a ramp that ends inside a block reaches its final gain on the fade's last frame
    and holds it for the rest of the block. A finished fade-out stays silent (a zero-length fade-out is
    finished at once) until a fade-in replaces it, so a stopped stream never plays a stray block at full gain.
    A plain value type, used by one thread at a time (the audio thread).
*/
class Fade
{
public:
    /** Starts a fade-in over length frames, from silence. */
    void FadeIn(float length);

    /** Starts a fade-out over length frames that continues from the gain reached so far, so a fade-out
        started during a fade-in of the same length goes back down the same ramp. A finished fade-out stays
        finished. */
    void FadeOut(float length);

    /** Makes the fade a finished fade-out: what follows is silent. */
    void FadeOut();

    /** Applies the ramp to the block's unread frames and moves the fade forward by them. */
    void Apply(OrvaAudioBlock& block);

    bool IsFadeOut() const { return fadeOut; }
    /** True when no ramp is running (the fade may still be a finished, silent fade-out). */
    bool IsFinished() const { return position >= length; }
    /** The gain the next frame gets. */
    float CurrentGain() const;

    float Length() const { return length; }
    float Position() const { return position; }

private:
    float gainAt(float pos) const;

    float length = 0.0f;
    float position = 0.0f;
    bool fadeOut = false;
};
} // namespace oc
