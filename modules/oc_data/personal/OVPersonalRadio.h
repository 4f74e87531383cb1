#pragma once

#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <oc_basics/db/Database.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/sources/OVTrackSource.h>

#include <vector>

namespace oc
{
/** A personal radio: a named set of stations ("feeds") recorded together into one track list. Station
    lists of the web API arrive in this form too. The feed list is guarded by its own lock.
    [[ library_thread ]] for changes, [[ any_thread ]] for reads. */
class OVPersonalRadio : public OVTrackSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVPersonalRadio>;

    static constexpr int nodeKind = 4;

    /** An empty personal radio. */
    static Ptr New();
    /** From a web-API object: the track-source keys and "feeds", an array of station objects that
        become the feeds in order. */
    static Ptr New(const juce::var& json);
    /** From a row of the personal-radio query: ID, ServerID, Name, Genres, UserStarted, Favorite,
        LastFeedActivity. The repository adds the feeds. */
    static Ptr New(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt);

    ~OVPersonalRadio() override;

    /** Whether this very radio object is among the feeds. */
    bool containsFeed(Radio::Ptr radio) const;
    bool hasFeeds() const;
    int getFeedCount() const;
    /** Appends the radio; the same radio may be added twice. */
    void addFeed(Radio::Ptr radio);
    /** Removes every occurrence of this radio object. */
    void removeFeed(Radio::Ptr radio);
    /** Replaces the feeds as a whole, so readers see either the old or the new list. */
    void setFeeds(std::vector<Radio::Ptr> radios);
    /** A copy of the feeds in order. */
    std::vector<Radio::Ptr> getFeeds() const;
    /** Recomputes the genre text: the feeds' genre words in order, each once regardless of case. */
    void rebuildGenreString();
    /** Takes the name, genre text, icon and accessibility label of the server's copy where they differ;
        the feeds stay as they are. Returns whether anything was taken. */
    bool mergeServerState(Ptr server);

protected:
    OVPersonalRadio();
    explicit OVPersonalRadio(const juce::var& json);

    std::vector<Radio::Ptr> feeds;
    kt::ReadWriteMutex feedLock;
};
} // namespace oc
