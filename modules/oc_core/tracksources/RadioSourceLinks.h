#pragma once

#include <oc_core/tracksources/IRadioSource.h>

#include <oc_basics/db/Database.h>
#include <oc_data/radio/RadioRepository.h>

#include <vector>

namespace oc
{
/** The rows that link a personal radio to its radio sources (track source id, radio source id, radio
    source kind) in one link table. Both personal-radio stores keep their links this way, each in a table
    of its own. Ids are written into the text as decimal integers. [[ connection_thread ]] */
class RadioSourceLinks
{
public:
    RadioSourceLinks(Database& database, const char* table) : db(database), table(table) {}

    /** The sources of the stored links, in row order: a station source for a link to a station row that
        exists; links that give none are skipped. */
    std::vector<IRadioSource::Ptr> load(RadioRepository& radios, juce::int64 trackSourceID);
    /** Makes the stored links match the sources: inserts what is missing, deletes what no source holds. */
    void sync(juce::int64 trackSourceID, const std::vector<IRadioSource::Ptr>& sources);
    void removeAll(juce::int64 trackSourceID);

    /** A station source for a station that has a row; null for other kinds or a missing row. */
    static IRadioSource::Ptr sourceFor(RadioRepository& radios, juce::int64 id, IRadioSource::eType type);

private:
    Database& db;
    juce::String table;
};
} // namespace oc
