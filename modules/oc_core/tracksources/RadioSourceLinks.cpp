/*
 * Keeps the link rows of one table in step with the sources of a personal radio. Reading turns
 * each stored pair of id and kind into a source through sourceFor, while sync compares the stored
 * pairs with the given sources and writes the difference. The reading methods collect their rows
 * before they issue further statements, so no select on the link table is open while stations are
 * read or links change.
 */
#include <oc_core/tracksources/RadioSourceLinks.h>

#include <oc_core/radiosources/StationRadioSource.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
IRadioSource::Ptr RadioSourceLinks::sourceFor(RadioRepository& radios, juce::int64 id,
                                              IRadioSource::eType type)
{
    if (type != IRadioSource::eRadio)
        return nullptr;
    if (auto station = radios.getByID(id))
        return new StationRadioSource(station);
    return nullptr;
}

std::vector<IRadioSource::Ptr> RadioSourceLinks::load(RadioRepository& radios, juce::int64 trackSourceID)
{
    std::vector<std::pair<juce::int64, int>> links;
    {
        ScopedStatement stmt(db, "SELECT RadioSourceID, RadioSourceTypeID FROM " + table +
                                     " WHERE TrackSourceID = " + juce::String(trackSourceID));
        while (stmt.step())
            links.emplace_back(sqlite3_column_int64(stmt.get(), 0), sqlite3_column_int(stmt.get(), 1));
    }
    std::vector<IRadioSource::Ptr> sources;
    // The stored number is cast without a check; a kind other than eRadio gives null in sourceFor
    // and is dropped from the result.
    for (const auto& [id, type] : links)
        if (auto source = sourceFor(radios, id, (IRadioSource::eType) type))
            sources.push_back(source);
    return sources;
}

// With stations 5 and 7 stored and sources 7 and 9 given, 9 is inserted, 5 is deleted and the row
// of 7 is left untouched.
void RadioSourceLinks::sync(juce::int64 trackSourceID, const std::vector<IRadioSource::Ptr>& sources)
{
    const juce::String owner(trackSourceID);
    std::vector<std::pair<juce::int64, int>> stored;
    {
        ScopedStatement stmt(db, "SELECT TrackSourceID, RadioSourceID, RadioSourceTypeID FROM " + table +
                                     " WHERE TrackSourceID = " + owner);
        while (stmt.step())
            stored.emplace_back(sqlite3_column_int64(stmt.get(), 1), sqlite3_column_int(stmt.get(), 2));
    }
    // Id and kind must both match: the same id under another kind counts as a different link.
    const auto holds = [](const IRadioSource& source, const std::pair<juce::int64, int>& link)
    { return source.radioSourceID() == link.first && (int) source.typeID() == link.second; };

    for (const auto& source : sources)
        if (std::none_of(stored.begin(), stored.end(),
                         [&](const auto& link) { return holds(*source, link); }))
            db.ExecNonQuery("INSERT INTO " + table +
                            " (TrackSourceID, RadioSourceID, RadioSourceTypeID) VALUES (" + owner + ", " +
                            juce::String(source->radioSourceID()) + ", " +
                            juce::String((int) source->typeID()) + ")");

    // This walks the links read at the start, so the rows inserted just above are not looked at
    // again.
    for (const auto& link : stored)
        if (std::none_of(sources.begin(), sources.end(),
                         [&](const auto& source) { return holds(*source, link); }))
            db.ExecNonQuery("DELETE FROM " + table + " WHERE TrackSourceID=" + owner +
                            " AND RadioSourceID = " + juce::String(link.first) +
                            " AND RadioSourceTypeID = " + juce::String(link.second));
}

void RadioSourceLinks::removeAll(juce::int64 trackSourceID)
{
    db.ExecNonQuery("DELETE FROM " + table + " WHERE TrackSourceID=" + juce::String(trackSourceID));
}
} // namespace oc
