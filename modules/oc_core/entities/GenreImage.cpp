/*
 * Fills a genre picture record from a JSON object with short keys or from a database row. The ids
 * come from the source in both cases, so a record keeps the same GenreImageID on its way from JSON
 * into the table.
 */
#include <oc_core/entities/GenreImage.h>

#include <oc_basics/db/Database.h>

namespace oc
{
namespace
{
juce::String textOf(const juce::var& json, const char* key)
{
    const auto value = json.getProperty(key, {});
    // JUCE converts an undefined value to the text "undefined", so it is caught here and becomes
    // empty like a missing key.
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}
} // namespace

GenreImage GenreImage::FromJson(const juce::var& json)
{
    GenreImage image;
    image.genreImageID = (juce::int64) json.getProperty("giid", 0);
    image.genreID = (juce::int64) json.getProperty("gid", 0);
    image.bigImagePortrait = textOf(json, "bip");
    image.bigImagePortraitUrl = textOf(json, "bipu");
    image.bigImageLandscape = textOf(json, "bil");
    image.bigImageLandscapeUrl = textOf(json, "bilu");
    image.thumbImage = textOf(json, "ti");
    image.thumbImageUrl = textOf(json, "tiu");
    image.attribution = textOf(json, "at");
    image.attributionUrl = textOf(json, "atu");
    return image;
}

void GenreImage::Fill(sqlite3_stmt* stmt, int& column)
{
    genreImageID = sqlite3_column_int64(stmt, column++);
    genreID = sqlite3_column_int64(stmt, column++);
    // The list order is the order of the eight text columns in GenreImageRepository's SELECT;
    // swapping two entries would swap their contents.
    for (auto* text : {&bigImagePortrait, &bigImagePortraitUrl, &bigImageLandscape, &bigImageLandscapeUrl,
                       &thumbImage, &thumbImageUrl, &attribution, &attributionUrl})
        *text = Database::ColumnText(stmt, column++);
}
} // namespace oc
