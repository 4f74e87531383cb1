#pragma once

#include <oc_basics/db/Database.h>
#include <oc_data/sources/OVTrackSource.h>

namespace oc
{
/** A playlist: a named track list the user fills by hand. It has nothing beyond what every track source
    has; its tracks live in the track list of which it is the owner. [[ library_thread ]] for changes,
    [[ any_thread ]] for reads. */
class OVPlaylist : public OVTrackSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVPlaylist>;

    static constexpr int nodeKind = 5;

    /** An empty playlist. */
    static Ptr New();
    /** From a web-API object with the track-source keys. */
    static Ptr New(const juce::var& json);
    /** From a row of the playlist query: ID, ServerID, Name, UserStarted, Favorite, LastFeedActivity. */
    static Ptr New(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt);

    ~OVPlaylist() override;

private:
    OVPlaylist();
    explicit OVPlaylist(const juce::var& json);
};
} // namespace oc
