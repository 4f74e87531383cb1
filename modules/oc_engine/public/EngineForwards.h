#pragma once

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioSource.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** The views the library creates for the user interface; the library only creates them and passes them
    on, so it needs no more of them than a counted object. The mixer and the audio source it passes through
    are the real audio interfaces, so transport and the library speak of one type. */
class IOVListView : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IOVListView>;
    ~IOVListView() override = default;
};

class ITrackView : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackView>;
    ~ITrackView() override = default;
};

class IFeedView : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IFeedView>;
    ~IFeedView() override = default;
};
} // namespace oc
