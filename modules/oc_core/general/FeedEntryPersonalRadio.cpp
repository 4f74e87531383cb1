/*
 * Fills a row from a stored personal radio and answers for it; without a radio it matches nothing
 * and reports the epoch.
 */
#include <oc_core/general/FeedEntryPersonalRadio.h>

namespace oc
{
void FeedEntryPersonalRadio::InitFromPersonalRadio(PersonalRadio::Ptr value)
{
    // Must not be null, as its title is read at once.
    radio = std::move(value);
    Text(radio->title());
    Subtext(radio->subtitle());
    ShowDisclosure(false);
}

juce::Time FeedEntryPersonalRadio::LastActivity() const
{
    return radio != nullptr ? radio->lastActivity() : FeedEntry::LastActivity();
}

bool FeedEntryPersonalRadio::isEntryFor(ITrackSource::Ptr source) const
{
    return radio != nullptr && source != nullptr && radio->trackSourceID() == source->trackSourceID();
}
} // namespace oc
