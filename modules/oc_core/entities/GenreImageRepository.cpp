/*
 * Keeps genre pictures in a table, together with the version number of their last synchronisation,
 * which is stored as a database property. The reading methods share one SELECT whose rows
 * GenreImage::Fill decodes, and the writing methods share one helper that binds the texts.
 * InsertOrUpdate looks the record up first to choose between the two writes.
 */
#include <oc_core/entities/GenreImageRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
namespace
{
const char* const lastSyncKey = "GenreImageLastSyncVersion";

// Binds eight consecutive positions starting at first. Insert starts at 3, after both ids, and
// fills 3 to 10; Update starts at 2 and fills 2 to 9.
void bindTexts(Database& db, sqlite3_stmt** stmt, int first, const GenreImage& image)
{
    for (const auto* text : {&image.BigImagePortrait(), &image.BigImagePortraitUrl(),
                             &image.BigImageLandscape(), &image.BigImageLandscapeUrl(), &image.ThumbImage(),
                             &image.ThumbImageUrl(), &image.Attribution(), &image.AttributionUrl()})
        db.BindText(stmt, first++, *text);
}
} // namespace

// GenreImage::Fill relies on this column order. The trailing space allows a WHERE clause to
// follow.
const char* const GenreImageRepository::_GetPrefix =
    "SELECT GenreImageID, GenreID, BigImagePortrait, BigImagePortraitUrl, BigImageLandscape, "
    "BigImageLandscapeUrl, ThumbImage, ThumbImageUrl, Attribution, AttributionUrl FROM GenreImage ";

GenreImage GenreImageRepository::GetByGenreImageID(juce::int64 id)
{
    auto& db = *DB();
    ScopedStatement stmt(db, juce::String(_GetPrefix) + "WHERE GenreImageID = ?");
    db.BindInt64(stmt.handle(), 1, id);
    GenreImage image;
    if (stmt.step())
    {
        int column = 0;
        image.Fill(stmt.get(), column);
    }
    return image;
}

std::vector<GenreImage> GenreImageRepository::GetByGenreIDs(const std::vector<juce::int64>& genreIDs)
{
    std::vector<GenreImage> images;
    if (genreIDs.empty())
        return images;
    // Starting with "0" lets each id be added with a comma before it: 5 and 9 give "0, 5, 9".
    juce::String list("0");
    for (const auto id : genreIDs)
        list << ", " << juce::String(id);
    // The list varies in length, so the ids are written into the SQL as numbers instead of being
    // bound. Without an ORDER BY, the results need not follow the order of genreIDs.
    ScopedStatement stmt(*DB(), juce::String(_GetPrefix) + "WHERE GenreID IN (" + list + ")");
    while (stmt.step())
    {
        GenreImage image;
        int column = 0;
        image.Fill(stmt.get(), column);
        images.push_back(std::move(image));
    }
    return images;
}

void GenreImageRepository::Insert(GenreImage& image)
{
    auto& db = *DB();
    ScopedStatement stmt(db,
                         "INSERT INTO GenreImage (GenreImageID, GenreID, BigImagePortrait, "
                         "BigImagePortraitUrl, BigImageLandscape, BigImageLandscapeUrl, ThumbImage, "
                         "ThumbImageUrl, Attribution, AttributionUrl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db.BindInt64(stmt.handle(), 1, image.GenreImageID());
    db.BindInt64(stmt.handle(), 2, image.GenreID());
    bindTexts(db, stmt.handle(), 3, image);
    db.StepNonQuery(stmt.handle());
}

void GenreImageRepository::Update(GenreImage& image)
{
    auto& db = *DB();
    ScopedStatement stmt(
        db, "UPDATE GenreImage SET GenreID = ?, BigImagePortrait = ?, BigImagePortraitUrl = ?, "
            "BigImageLandscape = ?, BigImageLandscapeUrl = ?, ThumbImage = ?, ThumbImageUrl = ?, "
            "Attribution = ?, AttributionUrl = ? WHERE GenreImageID = ?");
    db.BindInt64(stmt.handle(), 1, image.GenreID());
    bindTexts(db, stmt.handle(), 2, image);
    // The id is the last placeholder here, after the genre at 1 and the texts at 2 to 9, whereas
    // Insert binds it first.
    db.BindInt64(stmt.handle(), 10, image.GenreImageID());
    db.StepNonQuery(stmt.handle());
}

void GenreImageRepository::InsertOrUpdate(GenreImage& image)
{
    // A lookup without a match returns a default record with id 0, so any other id proves that the
    // row exists.
    if (GetByGenreImageID(image.GenreImageID()).GenreImageID() != 0)
        Update(image);
    else
        Insert(image);
}

void GenreImageRepository::Clear()
{
    DB()->ExecNonQuery("DELETE FROM GenreImage");
    // The version is reset along with the rows, so that it does not go on describing pictures that
    // are gone.
    LastSyncVersion(0);
}

void GenreImageRepository::LastSyncVersion(juce::int64 version)
{
    DB()->Store(lastSyncKey, (long long) version);
}

juce::int64 GenreImageRepository::LastSyncVersion()
{
    long long version = 0;
    DB()->GetProperty(lastSyncKey, version);
    // Returns what the setter of the same name stored under the shared key.
    return version;
}
} // namespace oc
