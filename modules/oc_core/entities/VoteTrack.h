#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** A user's loved or banned vote on a song (artist and title), a row of table VoteTrack. Times are the
    epoch when the song is not loved or not banned; stored as whole seconds. */
class VoteTrack
{
public:
    VoteTrack() = default;
    /** From the JSON keys "ar", "ti", "lo" and "ba" (times in milliseconds since 1970). */
    static VoteTrack fromJSON(const juce::var& json);

    /** Id and version back to 0. */
    void Init()
    {
        voteTrackID = 0;
        version = 0;
    }

    juce::int64 VoteTrackID() const { return voteTrackID; }
    void VoteTrackID(juce::int64 value) { voteTrackID = value; }
    juce::Time LovedTimestamp() const { return lovedTimestamp; }
    void LovedTimestamp(juce::Time value) { lovedTimestamp = value; }
    juce::Time BannedTimestamp() const { return bannedTimestamp; }
    void BannedTimestamp(juce::Time value) { bannedTimestamp = value; }
    const juce::String& Artist() const { return artist; }
    void Artist(const juce::String& value) { artist = value; }
    const juce::String& Title() const { return title; }
    void Title(const juce::String& value) { title = value; }
    juce::int64 Version() const { return version; }
    void Version(juce::int64 value) { version = value; }

    bool Loved() const { return lovedTimestamp.toMilliseconds() != 0; }
    bool Banned() const { return bannedTimestamp.toMilliseconds() != 0; }

private:
    juce::int64 voteTrackID = 0;
    juce::Time lovedTimestamp{0};
    juce::Time bannedTimestamp{0};
    juce::String artist;
    juce::String title;
    juce::int64 version = 0;
};

/** True for every vote on the same song: artist and title equal, case-sensitive. */
struct VoteTrackSameSubject
{
    explicit VoteTrackSameSubject(const VoteTrack& vote) : artist(vote.Artist()), title(vote.Title()) {}
    bool operator()(const VoteTrack& other) const { return other.Artist() == artist && other.Title() == title; }
    juce::String artist, title;
};

/** Orders votes by descending version. */
struct VoteTrackByVersionDesc
{
    bool operator()(const VoteTrack& a, const VoteTrack& b) const { return a.Version() > b.Version(); }
};
} // namespace oc
