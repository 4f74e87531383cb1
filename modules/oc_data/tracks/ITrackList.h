#pragma once

#include <oc_data/tracks/ITrackRef.h>

#include <juce_core/juce_core.h>

namespace oc
{
class OVTrackSource;

/** The ordered content of one track source, as the user interface and the engine read it. */
class ITrackList : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackList>;

    ~ITrackList() override = default;

    virtual juce::int64 getTrackListID() const = 0;
    virtual juce::ReferenceCountedObjectPtr<OVTrackSource> getOwner() const = 0;
    /** May be null. [[ any_thread ]] */
    virtual ITrackRef::Ptr getCurrentITrackRef() const = 0;
};

} // namespace oc
