#pragma once

#include <oc_data/tracks/ITrackRef.h>

#include <juce_core/juce_core.h>

#include <atomic>

namespace oc
{
class OVTrackSource;

/** The ordered content of one track source, as the user interface and the engine read it.

    The list keeps its own reference count in place of the base's (juce::ReferenceCountedObjectPtr
    calls these members by name): its entries link back to it, and a back link may only take a
    reference while the count is above zero, which the base's plain increment cannot tell. */
class ITrackList : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackList>;

    ~ITrackList() override = default;

    void incReferenceCount() noexcept { count.fetch_add(1, std::memory_order_relaxed); }
    bool decReferenceCountWithoutDeleting() noexcept { return count.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    void decReferenceCount() noexcept
    {
        if (decReferenceCountWithoutDeleting())
            delete this;
    }
    int getReferenceCount() const noexcept { return count.load(std::memory_order_relaxed); }
    /** Takes a reference unless the count already reached 0, that is unless the list is being deleted.
        [[ any_thread ]] */
    bool tryIncReferenceCount() noexcept
    {
        int seen = count.load(std::memory_order_relaxed);
        while (seen > 0)
            if (count.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
                return true;
        return false;
    }

    virtual juce::int64 getTrackListID() const = 0;
    virtual juce::ReferenceCountedObjectPtr<OVTrackSource> getOwner() const = 0;
    /** May be null. [[ any_thread ]] */
    virtual ITrackRef::Ptr getCurrentITrackRef() const = 0;

private:
    std::atomic<int> count{0};
};

} // namespace oc
