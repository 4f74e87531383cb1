#pragma once

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_basics/audio/OrvaAudioBlock.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** The shared owner of the one block pool that the core, transport and every stream draw from. */
class BufferPoolHolder : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BufferPoolHolder>;
    using Pool = AudioBufferPoolTemplate<OrvaAudioBlock>;

    static Ptr New() { return new BufferPoolHolder(); }

    /** [[ any_thread ]] */
    Pool& getPool() { return pool; }

private:
    BufferPoolHolder() = default;

    Pool pool;
};
} // namespace oc
