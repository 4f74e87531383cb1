/*
 * Walks and edits an in-memory list of entries; stored changes go through the PlaylistRepository
 * passed to Append and Remove. Lookups return copies, and "nothing found" is an entry with id 0,
 * not an error. Matching a whole entry uses PlaylistEntry's equality, which compares the media
 * pointer, so an entry from an earlier load of the same playlist matches nothing here.
 */
#include <oc_core/entities/Playlist.h>
#include <oc_core/entities/PlaylistRepository.h>

#include <oc_basics/tracer/CTracer.h>

#include <algorithm>

namespace oc
{
int Playlist::IndexOf(const PlaylistEntry& entry) const
{
    if (entry.PlaylistEntryID() == 0)
        return -1;
    int index = 0;
    for (const auto& e : entries)
    {
        if (e == entry)
            return index;
        ++index;
    }
    return -1;
}

PlaylistEntry Playlist::Find(juce::int64 playlistEntryID) const
{
    for (const auto& e : entries)
        if (e.PlaylistEntryID() == playlistEntryID)
            return e;
    return {};
}

PlaylistEntry Playlist::EntryAt(int index) const
{
    if (index < 0 || index >= EntryCount())
        return {};
    return *std::next(entries.begin(), index);
}

void Playlist::EntryAt(int index, const PlaylistEntry& entry)
{
    jassert(index >= 0 && index < EntryCount());
    *std::next(entries.begin(), index) = entry;
}

PlaylistEntry Playlist::Next(const PlaylistEntry& entry) const
{
    // An entry that is not in the list drops through to the id test: id 0 starts the list at its
    // front, while an unknown stored entry yields an empty one.
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found != entries.end() && std::next(found) != entries.end())
        return *std::next(found);
    if (entry.PlaylistEntryID() == 0 && !entries.empty())
        return entries.front();
    return {};
}

PlaylistEntry Playlist::Previous(const PlaylistEntry& entry) const
{
    if (entries.size() < 2)
        return entry;
    // An entry that is not found is treated like the first one: both give the last entry.
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found != entries.end() && found != entries.begin())
        return *std::prev(found);
    return entries.back();
}

PlaylistEntry Playlist::Append(PlaylistRepository& repository, const Media::Ptr& media)
{
    jassert(media != nullptr);
    PlaylistEntry entry;
    entry.PlaylistID(playlistID);
    entry.MediaID(media->MediaID());
    entry.EntryMedia(media);
    // Positions leave gaps of 100: an empty list starts at 200, then come 300 and 400.
    entry.Pos(entries.empty() ? 200 : entries.back().Pos() + 100);
    // Inserting first gives the entry its id before the list takes its copy, and an exception here
    // leaves the list unchanged.
    repository.Insert(entry);
    entries.push_back(entry);
    return entry;
}

void Playlist::Remove(PlaylistRepository& repository, PlaylistEntry& entry)
{
    try
    {
        repository.Delete(entry);
        entries.remove(entry);
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
    }
}

Playlist::Ptr Playlist::Clone() const
{
    Ptr copy = new Playlist();
    copy->playlistID = playlistID;
    copy->currentEntryID = currentEntryID;
    copy->currentEntry = currentEntry;
    copy->currentFrame = currentFrame;
    copy->entries = entries;
    return copy;
}

Playlist::Ptr Playlist::FilteredClone(const juce::String& filter, bool pinnedOnly) const
{
    // Runs of blanks leave no empty words, so " a  b " asks for "a" and "b", and a blank filter
    // skips the text test.
    juce::StringArray tokens;
    tokens.addTokens(filter.trim(), " ", "");
    tokens.removeEmptyStrings();

    Ptr copy = new Playlist();
    for (const auto& entry : entries)
    {
        const auto& media = entry.EntryMedia();
        if (pinnedOnly && (media == nullptr || !media->Pinned()))
            continue;
        if (!tokens.isEmpty())
        {
            // An entry without media has an empty search text and so fails the word test.
            const auto text = media != nullptr ? media->ToSearchString() : juce::String();
            const auto matches =
                std::all_of(tokens.begin(), tokens.end(),
                            [&](const juce::String& token) { return text.containsIgnoreCase(token); });
            if (!matches)
                continue;
        }
        copy->entries.push_back(entry);
    }
    return copy;
}
} // namespace oc
