/*
 * Builds a vote from JSON; a missing time reads as 0, so a song without "ba" is not banned.
 */
#include <oc_core/entities/VoteTrack.h>

namespace oc
{
VoteTrack VoteTrack::fromJSON(const juce::var& json)
{
    VoteTrack vote;
    vote.Artist(json.getProperty("ar", {}).toString());
    vote.Title(json.getProperty("ti", {}).toString());
    vote.LovedTimestamp(juce::Time((juce::int64) json.getProperty("lo", 0)));
    vote.BannedTimestamp(juce::Time((juce::int64) json.getProperty("ba", 0)));
    return vote;
}
} // namespace oc
