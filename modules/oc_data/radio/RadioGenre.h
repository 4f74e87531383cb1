#pragma once

#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace oc
{
/** A station's membership in a genre of the directory. */
class RadioGenre
{
public:
    RadioGenre() = default;
    RadioGenre(juce::int64 radio, juce::int64 genre) : radioID(radio), genreID(genre) {}

    /** From {"rid": RadioID, "gid": GenreID}. */
    static RadioGenre FromJson(const juce::var& json);
    /** Column 0 RadioID, column 1 GenreID. */
    static RadioGenre FromDB(sqlite3_stmt* stmt);
    juce::var ToJson() const;

    juce::int64 RadioID() const { return radioID; }
    void RadioID(juce::int64 value) { radioID = value; }
    juce::int64 GenreID() const { return genreID; }
    void GenreID(juce::int64 value) { genreID = value; }

private:
    juce::int64 radioID = 0;
    juce::int64 genreID = 0;
};
} // namespace oc
