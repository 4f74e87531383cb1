/*
 * Loads the genre table into a list of plain values, sorted by the name column of the user's
 * language.
 */
#include <oc_data/library/Genre.h>

#include <oc_basics/db/ScopedStatement.h>

#include <oc_basics/settings/Options.h>

namespace oc
{

std::vector<Genre> Genre::Get(juce::ReferenceCountedObjectPtr<Database> db)
{
    // A column name cannot be bound as a parameter, so it is joined into the SQL from two fixed
    // endings; a language such as "fr" sorts by Name_en.
    const juce::String suffix = Options::Lang() == "de" ? "de" : "en";
    std::vector<Genre> genres;
    ScopedStatement st(
        *db, "SELECT GenreID, ParentGenreID, Name_en, Name_de, Important FROM Genre ORDER BY Name_" + suffix);
    while (st.step())
    {
        int column = 0;
        Genre genre;
        genre.Fill(db, st.get(), column);
        genres.push_back(std::move(genre));
    }
    return genres;
}

void Genre::Fill(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt, int& column)
{
    genreID = sqlite3_column_int64(stmt, column++);
    parentGenreID = sqlite3_column_int64(stmt, column++);
    nameEn = Database::ColumnText(stmt, column++);
    nameDe = Database::ColumnText(stmt, column++);
    important = Database::ColumnBool(stmt, column++);
}

} // namespace oc
