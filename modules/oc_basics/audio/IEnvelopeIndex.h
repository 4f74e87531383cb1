#pragma once

#include <oc_basics/audio/Envelope.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** The envelope records of a track with its sample peak; stored as the ".env" side file.

    Filled by one thread and then read by others through its counted pointer; not locked.
*/
class IEnvelopeIndex : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IEnvelopeIndex>;

    ~IEnvelopeIndex() override = default;

    /** [[ any_thread ]] */
    static Ptr New();

    virtual void Reserve(int n) = 0;
    virtual void Append(const Envelope& envelope) = 0;
    virtual void Clear() = 0;
    virtual size_t Size() const = 0;
    virtual bool Empty() const = 0;
    virtual bool IsNotEmpty() const = 0;
    virtual Envelope& operator[](int i) = 0;
    virtual const Envelope& operator[](int i) const = 0;
    virtual double SamplePeak() const = 0;
    virtual void SamplePeak(double peak) = 0;
    /** Appends the records of a file written by Write; a file that cannot be opened changes nothing. */
    virtual void Read(const juce::File& file) = 0;
    /** Replaces the file; write errors stop it quietly. */
    virtual void Write(const juce::File& file) const = 0;
};

class EnvelopeIndex : public IEnvelopeIndex
{
};
} // namespace oc
