#pragma once

#include <oc_core/general/FeedEntry.h>

#include <oc_data/radio/Radio.h>

namespace oc
{
/** A station row: the directory's station object is read both as the entry and as the station. */
class FeedEntryRadio : public FeedEntry
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FeedEntryRadio>;

    void InitFromJson(juce::var& json) override;
    /** Logo, name and genres of a local station. */
    void InitFromRadio(Radio::Ptr radio);

    int Type() const override { return eRadio; }
    juce::Time LastActivity() const override;
    /** True when the source is a personal radio that plays this station alone. */
    bool isEntryFor(ITrackSource::Ptr source) const override;
    int DisplayHeight() const override { return Height(); }
    int Height() const { return 78; }

    const Radio::Ptr& EntryRadio() const { return radio; }
    void EntryRadio(Radio::Ptr value) { radio = std::move(value); }

private:
    Radio::Ptr radio;
};
} // namespace oc
