#pragma once

#include <oc_core/audio/IAudioStream2.h>

namespace oc
{
class ITransport;

/** What the mixer plays for one playback: the current stream, followed by transport's next stream either
    gaplessly or with a crossfade, and stopped at the track's out point when nothing follows. */
class IAudioSource : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAudioSource>;

    ~IAudioSource() override = default;

    /** [[ audio_thread ]] The stream playing now; it changes at a gapless hand-over. */
    virtual IAudioStream2::Ptr getStream() = 0;

    /** [[ any_thread ]] A source for the stream that follows transport's next streams; null when the stream
        is not one the mixer can drive. */
    static Ptr New(IAudioStream2::Ptr stream, juce::ReferenceCountedObjectPtr<ITransport> transport);
    /** The absent source. */
    static Ptr New() { return nullptr; }
};
} // namespace oc
