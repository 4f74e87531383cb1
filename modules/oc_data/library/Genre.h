#pragma once

#include <oc_basics/db/Database.h>

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <vector>

namespace oc
{

/** One entry of the read-only genre catalogue that the station-directory browser offers as filters. */
class Genre
{
public:
    Genre() = default;

    juce::int64 GenreID() const { return genreID; }
    void GenreID(juce::int64 value) { genreID = value; }
    /** 0 for a top-level genre. */
    juce::int64 ParentGenreID() const { return parentGenreID; }
    void ParentGenreID(juce::int64 value) { parentGenreID = value; }
    const juce::String& Name_en() const { return nameEn; }
    void Name_en(const juce::String& value) { nameEn = value; }
    const juce::String& Name_de() const { return nameDe; }
    void Name_de(const juce::String& value) { nameDe = value; }
    bool Important() const { return important; }
    void Important(bool value) { important = value; }

    /** Every genre, ordered by its name in the user's language ("de" or else "en").
        [[ library_thread ]] */
    static std::vector<Genre> Get(juce::ReferenceCountedObjectPtr<Database> db);

    /** Reads the five columns in table order from `column` on and advances it by five. */
    void Fill(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& column);

private:
    juce::int64 genreID = 0;
    juce::int64 parentGenreID = 0;
    juce::String nameEn;
    juce::String nameDe;
    bool important = false;
};

} // namespace oc
