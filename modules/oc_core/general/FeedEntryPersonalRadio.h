#pragma once

#include <oc_core/general/FeedEntry.h>
#include <oc_core/tracksources/PersonalRadio.h>

namespace oc
{
/** A row standing for a stored personal radio. */
class FeedEntryPersonalRadio : public FeedEntry
{
public:
    /** Keeps the radio; its title and subtitle become the texts. */
    void InitFromPersonalRadio(PersonalRadio::Ptr radio);

    int Type() const override { return ePersonalRadio; }
    juce::Time LastActivity() const override;
    bool isEntryFor(ITrackSource::Ptr source) const override;
    int DisplayHeight() const override { return 60; }

    const PersonalRadio::Ptr& EntryPersonalRadio() const { return radio; }
    void EntryPersonalRadio(PersonalRadio::Ptr value) { radio = std::move(value); }

private:
    PersonalRadio::Ptr radio;
};
} // namespace oc
