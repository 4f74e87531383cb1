/*
 * Converts pairs of station ID and genre ID from JSON or a two-column database row into records,
 * and back into JSON under the same two keys.
 */
#include <oc_data/radio/RadioGenre.h>

#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
RadioGenre RadioGenre::FromJson(const juce::var& json)
{
    return {detail::jsonInt64(json, "rid"), detail::jsonInt64(json, "gid")};
}

RadioGenre RadioGenre::FromDB(sqlite3_stmt* stmt)
{
    return {sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1)};
}

juce::var RadioGenre::ToJson() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty("rid", radioID);
    object->setProperty("gid", genreID);
    return object;
}
} // namespace oc
