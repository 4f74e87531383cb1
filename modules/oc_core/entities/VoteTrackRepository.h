#pragma once

#include <oc_core/entities/VoteTrack.h>

#include <oc_basics/db/Repository.h>

#include <vector>

namespace oc
{
/** SQL access to table VoteTrack and its three version numbers in the settings table ("Version",
    "LocalLastSyncVersion", "ServerLastSyncVersion"). Every change takes the next version, so versions
    only grow; clearing the store starts the numbering again at 1. Used on its owner's worker only.
*/
class VoteTrackRepository : public Repository
{
public:
    VoteTrackRepository();
    ~VoteTrackRepository() override;

    /** The vote on the song, or an empty vote (id 0) when there is none or a text is empty. */
    VoteTrack Get(const juce::String& artist, const juce::String& title);
    std::vector<VoteTrack> Get();
    /** Votes changed after LocalLastSyncVersion. */
    std::vector<VoteTrack> GetChanged();
    void Insert(VoteTrack& vote);
    void Update(VoteTrack& vote);
    /** Updates the stored row of the same song (taking its id and version) or inserts the vote. */
    void InsertOrUpdate(VoteTrack& vote);
    /** Sets the requested flags at time; a vote whose requested flags are all set already is returned
        unchanged. */
    VoteTrack InsertOrUpdate(juce::Time time, const juce::String& artist, const juce::String& title, bool loved,
                             bool banned);
    VoteTrack InsertOrUpdate(const juce::String& artist, const juce::String& title, bool loved, bool banned);
    /** Withdraws the requested flags; unchanged when none of them was set. */
    VoteTrack Remove(const juce::String& artist, const juce::String& title, bool loved, bool banned);
    /** Gives the vote the next version and stores that number as "Version". */
    void IncreaseVersion(VoteTrack& vote);

    juce::int64 CurrentVersion();
    void CurrentVersion(juce::int64 value);
    juce::int64 LocalLastSyncVersion();
    void LocalLastSyncVersion(juce::int64 value);
    juce::int64 ServerLastSyncVersion();
    void ServerLastSyncVersion(juce::int64 value);

    void Delete(VoteTrack& vote);
    void Delete(juce::int64 id);
    /** Deletes every vote and sets the three numbers to 0. */
    void Clear();
    void Close() override;

private:
    std::vector<VoteTrack> select(const juce::String& where);
    juce::int64 number(const char* key);

    sqlite3_stmt* getStatement = nullptr;
    sqlite3_stmt* insertStatement = nullptr;
    sqlite3_stmt* updateStatement = nullptr;
};
} // namespace oc
