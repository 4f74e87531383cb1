/*
 * Fills a station row from directory JSON or from a station object, and matches it against track
 * sources by station id.
 */
#include <oc_core/general/FeedEntryRadio.h>

#include <oc_core/tracksources/PersonalRadio.h>

namespace oc
{
void FeedEntryRadio::InitFromJson(juce::var& json)
{
    FeedEntry::InitFromJson(json);
    // The same object is read a second time, now as the station.
    radio = Radio::New(json);
}

void FeedEntryRadio::InitFromRadio(Radio::Ptr station)
{
    radio = std::move(station);
    Image(radio->LogoSmall());
    Text(radio->getName());
    Subtext(radio->getGenres());
    ShowDisclosure(false);
}

juce::Time FeedEntryRadio::LastActivity() const
{
    return radio != nullptr ? radio->getLastFeedActivity() : FeedEntry::LastActivity();
}

bool FeedEntryRadio::isEntryFor(ITrackSource::Ptr source) const
{
    // The row's station is compared with what the source plays, so sources that are not personal
    // radios are ruled out first.
    if (radio == nullptr || source == nullptr || source->typeID() != ITrackSource::ePersonalRadio)
        return false;
    auto* personal = dynamic_cast<PersonalRadio*>(source.get());
    return personal != nullptr && personal->isPlayingOnlySource(radio->getID(), IRadioSource::eRadio);
}
} // namespace oc
