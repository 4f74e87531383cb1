/*
 * Reads a row through the shared TrackSource factory, then narrows the result by dynamic cast.
 */
#include <oc_core/tracksources/PersonalPlaylist.h>

namespace oc
{
PersonalPlaylist::Ptr PersonalPlaylist::createFromDB(TrackSourceRepository& repository, sqlite3_stmt* stmt)
{
    return dynamic_cast<PersonalPlaylist*>(TrackSource::createFromDB(repository, stmt).get());
}
} // namespace oc
