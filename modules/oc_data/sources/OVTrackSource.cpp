/*
 * Holds what the track sources share: identity, genre text and feed order. The genre text goes
 * through the payload's text lock because a string, unlike the atomic fields, cannot be read while
 * another thread replaces it.
 */
#include <oc_data/sources/OVTrackSource.h>

#include <oc_data/nodes/detail/JsonFields.h>
#include <oc_data/nodes/detail/LockedValue.h>

namespace oc
{
OVTrackSource::OVTrackSource(int kind, const juce::String& name, const juce::String& icon,
                             const juce::String& tooltip)
    : OVNodeData(kind, name, icon, tooltip, {})
{
}

OVTrackSource::OVTrackSource(int kind, const juce::var& json)
    : OVNodeData(kind, json), ServerID(detail::jsonInt64(json, "id")), Genres(detail::jsonText(json, "st"))
{
}

OVTrackSource::~OVTrackSource() = default;

void OVTrackSource::setGenres(const juce::String& genres)
{
    detail::writeLocked(textLock(), Genres, genres);
}

juce::String OVTrackSource::getGenres() const
{
    return detail::readLocked(textLock(), Genres);
}

// The local ID starts at 0 and JSON sets only the server ID, so two sources of one kind without a
// local ID compare equal.
bool OVTrackSource::operator==(const OVTrackSource& other) const
{
    return getKind() == other.getKind() && getID() == other.getID();
}

// Sources with the same time are neither less nor greater, yet can still be unequal.
bool OVTrackSource::operator<(const OVTrackSource& other) const
{
    return LastFeedActivity.load() < other.LastFeedActivity.load();
}

bool OVTrackSource::operator>(const OVTrackSource& other) const
{
    return LastFeedActivity.load() > other.LastFeedActivity.load();
}
} // namespace oc
