#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The engine interfaces the library hands around without using them itself: a stream's feed into the
    mixer, the mixer, and the views the library creates for the user interface. The library only passes
    these through (or creates the views), so it needs no more of them than a counted object. The audio and
    view code that implements them derives from these. */
class IAudioSource : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAudioSource>;
    ~IAudioSource() override = default;
};

class IAudioMixer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAudioMixer>;
    ~IAudioMixer() override = default;
};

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
