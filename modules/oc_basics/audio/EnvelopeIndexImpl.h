/*
 * Keeps envelopes in memory in the order they were appended, beside one sample peak that appending
 * does not update, so the caller sets it separately.
 */
#pragma once

#include <oc_basics/audio/IEnvelopeIndex.h>

#include <vector>

namespace oc
{
class EnvelopeIndexImpl : public EnvelopeIndex
{
public:
    EnvelopeIndexImpl() = default;

    // A negative count becomes 0, because the cast would otherwise turn it into a huge size that
    // reserve rejects by throwing.
    void Reserve(int n) override { envelopes.reserve((size_t) juce::jmax(0, n)); }
    void Append(const Envelope& envelope) override { envelopes.push_back(envelope); }
    void Clear() override { envelopes.clear(); }
    size_t Size() const override { return envelopes.size(); }
    bool Empty() const override { return envelopes.empty(); }
    bool IsNotEmpty() const override { return !envelopes.empty(); }
    // Unchecked: i must lie from 0 to Size() - 1, and the reference may dangle after the next
    // Append.
    Envelope& operator[](int i) override { return envelopes[(size_t) i]; }
    const Envelope& operator[](int i) const override { return envelopes[(size_t) i]; }
    double SamplePeak() const override { return samplePeak; }
    void SamplePeak(double peak) override { samplePeak = peak; }
    void Read(const juce::File& file) override;
    void Write(const juce::File& file) const override;

private:
    std::vector<Envelope> envelopes;
    double samplePeak = 0.0;
};
} // namespace oc
