#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** One photo album of a page. */
struct FacebookAlbum
{
    juce::String id, name, type;
    juce::Time createdTime;
    int count = 0;

    /** "created_time" is read as ISO 8601 ("2012-05-01T10:00:00+0000"); an unreadable one gives 0. */
    static FacebookAlbum FromJson(const juce::var& json);

    /** The name without apostrophes, quotation marks, "!", "?", ".", ",", ";" and ":". */
    juce::String NameForFiltering() const;
    /** Not a wall, profile, mobile-upload or friends' album, and not named like a shop, press or tag
        album. */
    bool IsArtistImageAlbum() const;

    /** The phrase occurs in text as whole words (split at blanks and dashes), ignoring case. */
    static bool ContainsWords(const juce::String& text, const juce::String& phrase);
};

/** The later created album first. */
struct FacebookAlbumByCreatedTimeDesc
{
    bool operator()(const FacebookAlbum& a, const FacebookAlbum& b) const
    {
        return a.createdTime > b.createdTime;
    }
};
} // namespace oc
