#pragma once

#include <oc_core/tracksources/TrackSource.h>

namespace oc
{
/** A track source whose playlist changes only through the user's operations. */
class PersonalPlaylist : public TrackSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PersonalPlaylist>;

    static Ptr create() { return new PersonalPlaylist(); }
    /** The track source of a playlist row; null for a row of another kind. */
    static Ptr createFromDB(TrackSourceRepository& repository, sqlite3_stmt* stmt);

    eType typeID() const override { return ePersonalPlaylist; }
    void loadFromDB(TrackSourceRepository&, sqlite3_stmt*) override {}
    void insertOrUpdateDB(TrackSourceRepository&) override {}

private:
    friend class TrackSource;
    PersonalPlaylist() = default;
};
} // namespace oc
