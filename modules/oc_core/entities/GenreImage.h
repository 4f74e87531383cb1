#pragma once

#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace oc
{
/** The pictures the mobile edition shows for a music genre (big portrait, big landscape, thumbnail, each
    with its source address) and their credit line. A GenreImageID of 0 means no record. */
class GenreImage
{
public:
    juce::int64 GenreImageID() const { return genreImageID; }
    void GenreImageID(juce::int64 value) { genreImageID = value; }
    juce::int64 GenreID() const { return genreID; }
    void GenreID(juce::int64 value) { genreID = value; }
    const juce::String& BigImagePortrait() const { return bigImagePortrait; }
    void BigImagePortrait(const juce::String& value) { bigImagePortrait = value; }
    const juce::String& BigImagePortraitUrl() const { return bigImagePortraitUrl; }
    void BigImagePortraitUrl(const juce::String& value) { bigImagePortraitUrl = value; }
    const juce::String& BigImageLandscape() const { return bigImageLandscape; }
    void BigImageLandscape(const juce::String& value) { bigImageLandscape = value; }
    const juce::String& BigImageLandscapeUrl() const { return bigImageLandscapeUrl; }
    void BigImageLandscapeUrl(const juce::String& value) { bigImageLandscapeUrl = value; }
    const juce::String& ThumbImage() const { return thumbImage; }
    void ThumbImage(const juce::String& value) { thumbImage = value; }
    const juce::String& ThumbImageUrl() const { return thumbImageUrl; }
    void ThumbImageUrl(const juce::String& value) { thumbImageUrl = value; }
    const juce::String& Attribution() const { return attribution; }
    void Attribution(const juce::String& value) { attribution = value; }
    const juce::String& AttributionUrl() const { return attributionUrl; }
    void AttributionUrl(const juce::String& value) { attributionUrl = value; }

    /** A record from a JSON object with the short keys ("giid", "gid", "bip", ...); a missing key gives 0
        or an empty text. */
    static GenreImage FromJson(const juce::var& json);
    /** Reads the ten columns in table order from column on. */
    void Fill(sqlite3_stmt* stmt, int& column);

private:
    juce::int64 genreImageID = 0;
    juce::int64 genreID = 0;
    juce::String bigImagePortrait, bigImagePortraitUrl, bigImageLandscape, bigImageLandscapeUrl, thumbImage,
        thumbImageUrl, attribution, attributionUrl;
};
} // namespace oc
