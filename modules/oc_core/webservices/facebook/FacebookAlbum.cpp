/*
 * Reads album records from Graph JSON and decides by type and name whether an album may show the
 * artist. IsArtistImageAlbum strips punctuation with NameForFiltering before it looks for excluded
 * words with ContainsWords.
 */
#include <oc_core/webservices/facebook/FacebookAlbum.h>

#include <oc_core/webservices/facebook/FacebookRecords.h>

#include <oc_basics/strings/StringUtils.h>

namespace oc
{
FacebookAlbum FacebookAlbum::FromJson(const juce::var& json)
{
    FacebookAlbum album;
    album.id = detail::graphText(json, "id");
    album.name = detail::graphText(json, "name");
    album.type = detail::graphText(json, "type");
    album.count = (int) json["count"];
    juce::Time created;
    if (StringUtils::parseISO8601DateTime(detail::graphText(json, "created_time"), created))
        album.createdTime = created;
    return album;
}

juce::String FacebookAlbum::NameForFiltering() const
{
    return name.removeCharacters("'\"!?.,;:");
}

bool FacebookAlbum::ContainsWords(const juce::String& text, const juce::String& phrase)
{
    const auto words = juce::StringArray::fromTokens(text.toLowerCase(), " \t\r\n-/()&", "");
    const auto wanted = juce::StringArray::fromTokens(phrase.toLowerCase(), " ", "");
    // Each run of neighbouring words is compared: "Summer Open-Air" splits into summer, open, air,
    // and "open air" matches at i = 1. A phrase with more words than the text gives false.
    for (int i = 0; i + wanted.size() <= words.size(); ++i)
    {
        bool all = true;
        for (int j = 0; j < wanted.size() && all; ++j)
            all = words[i + j] == wanted[j];
        if (all)
            return true;
    }
    return false;
}

bool FacebookAlbum::IsArtistImageAlbum() const
{
    if (type == "wall" || type == "profile" || type == "mobile" || type == "friends_walls")
        return false;
    const auto filtered = NameForFiltering();
    // Whole words are compared, so "Stage" is not excluded for containing "tag".
    for (const char* word : {"store", "tag", "gift", "press", "merch", "auction", "sale", "album cover"})
        if (ContainsWords(filtered, word))
            return false;
    // The whole word "merch" does not match "merchandise", hence this separate substring test.
    return !filtered.containsIgnoreCase("merchandise");
}
} // namespace oc
