#pragma once

#include <oc_data/nodes/OVNodeData.h>

namespace oc
{
/** The common payload of everything the user can activate and hear as a list of tracks: radios,
    personal radios and playlists. A source is identified everywhere by its kind and local ID.
    [[ library_thread ]] for changes, [[ any_thread ]] for reads. */
class OVTrackSource : public OVNodeData
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVTrackSource>;

    OVTrackSource(int kind, const juce::String& name, const juce::String& icon, const juce::String& tooltip);

    /** Texts as any payload reads them, the server ID from "id" (64-bit) and the genre text from "st". */
    OVTrackSource(int kind, const juce::var& json);

    ~OVTrackSource() override;

    void setID(juce::int64 id) { ID = id; }
    juce::int64 getID() const { return ID; }
    void setServerID(juce::int64 id) { ServerID = id; }
    juce::int64 getServerID() const { return ServerID; }
    void setGenres(const juce::String& genres);
    juce::String getGenres() const;
    void setUserStarted(bool started) { UserStarted = started; }
    bool getUserStarted() const { return UserStarted; }
    void setFavorite(bool favorite) { Favorite = favorite; }
    bool getFavorite() const { return Favorite; }
    void setLastFeedActivity(const juce::Time& time) { LastFeedActivity = time.toMilliseconds(); }
    juce::Time getLastFeedActivity() const { return juce::Time(LastFeedActivity.load()); }

    /** Equal when kind and local ID are equal; every other field is ignored. */
    bool operator==(const OVTrackSource& other) const;
    bool operator!=(const OVTrackSource& other) const { return !(*this == other); }
    /** Ordered by the time of the last feed activity only. */
    bool operator<(const OVTrackSource& other) const;
    bool operator>(const OVTrackSource& other) const;

private:
    std::atomic<juce::int64> ID{0};
    std::atomic<juce::int64> ServerID{0};
    std::atomic<bool> UserStarted{false};
    std::atomic<bool> Favorite{false};
    juce::String Genres;
    std::atomic<juce::int64> LastFeedActivity{0};
};
} // namespace oc
