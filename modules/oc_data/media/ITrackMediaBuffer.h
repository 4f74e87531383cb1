#pragma once

#include <oc_basics/files/IFileReader.h>
#include <oc_basics/files/IFileWriter.h>

#include <juce_core/juce_core.h>

#include <memory>

namespace oc
{

/** The bytes of a track medium while somebody reads or writes them: a growing file for a recording or
    an in-memory ring for a live feed.

    The medium holds its buffer only weakly, through a lease (a std::shared_ptr) that every reader and
    writer of the buffer shares, so the buffer lives exactly as long as one of them does and the medium
    can ask for it from any thread without racing the release of the last one. */
class ITrackMediaBuffer : public juce::ReferenceCountedObject,
                          public std::enable_shared_from_this<ITrackMediaBuffer>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackMediaBuffer>;
    using Lease = std::shared_ptr<ITrackMediaBuffer>;

    ~ITrackMediaBuffer() override = default;

    virtual juce::ReferenceCountedObjectPtr<IFileReader> createReader() = 0;
    virtual juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() = 0;

    /** A lease that keeps the buffer alive and lets weak holders find it; the buffer is released
        when the last lease goes. */
    static Lease lease(Ptr buffer)
    {
        buffer->incReferenceCount();
        return Lease(buffer.get(), [](ITrackMediaBuffer* b) { b->decReferenceCount(); });
    }

    /** What each reader and writer holds: a counted reference to the buffer and, when the buffer was
        leased, the lease. */
    struct Hold
    {
        Ptr buffer;
        Lease lease;
    };

protected:
    Hold hold() { return {this, weak_from_this().lock()}; }
};

} // namespace oc
