#pragma once

#include <oc_core/entities/PlaylistEntry.h>

#include <list>

namespace oc
{
class PlaylistRepository;

/** The ordered list of a track source's entries, with its current entry and playback frame. Used by one
    thread at a time: the owner of the track source, or the receiver of a copy. */
class Playlist : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Playlist>;

    Playlist() = default;

    juce::int64 PlaylistID() const { return playlistID; }
    void PlaylistID(juce::int64 value) { playlistID = value; }
    juce::int64 CurrentEntryID() const { return currentEntryID; }
    void CurrentEntryID(juce::int64 value) { currentEntryID = value; }
    juce::int64 CurrentFrame() const { return currentFrame; }
    void CurrentFrame(juce::int64 value) { currentFrame = value; }
    PlaylistEntry CurrentEntry() const { return currentEntry; }
    /** Keeps a copy; CurrentEntryID is left as it was loaded. */
    void CurrentEntry(const PlaylistEntry& entry) { currentEntry = entry; }

    int EntryCount() const { return (int) entries.size(); }
    bool Empty() const { return entries.empty(); }
    const std::list<PlaylistEntry>& Entries() const { return entries; }
    std::list<PlaylistEntry>& Entries() { return entries; }

    /** The position of the first entry equal to entry; -1 when none is, or entry was never stored. */
    int IndexOf(const PlaylistEntry& entry) const;
    int CurrentEntryIndex() const { return IndexOf(currentEntry); }
    /** A copy of the first entry with that id, or an empty entry. */
    PlaylistEntry Find(juce::int64 playlistEntryID) const;
    /** A copy of the entry at index, or an empty entry past the end. */
    PlaylistEntry EntryAt(int index) const;
    /** Overwrites the entry at index (below the count). */
    void EntryAt(int index, const PlaylistEntry& entry);

    /** The entry after entry; the first entry for an empty entry; an empty entry after the last. */
    PlaylistEntry Next(const PlaylistEntry& entry) const;
    /** The entry before entry, wrapping from the first to the last; entry itself with fewer than two. */
    PlaylistEntry Previous(const PlaylistEntry& entry) const;

    /** Stores a new entry for media at the end of the list and returns it. */
    PlaylistEntry Append(PlaylistRepository& repository, const Media::Ptr& media);
    /** Deletes the entry's row (and its media when nothing else uses it) and takes it out of the list.
        A database error is logged and leaves the list as it was. */
    void Remove(PlaylistRepository& repository, PlaylistEntry& entry);
    void Cleanup(PlaylistRepository&) {}

    /** A copy sharing the media. */
    Ptr Clone() const;
    /** A new unsaved playlist of the entries (only pinned ones when pinnedOnly) whose search text holds
        every blank-separated word of filter, ignoring case. */
    Ptr FilteredClone(const juce::String& filter, bool pinnedOnly) const;

private:
    juce::int64 playlistID = 0;
    juce::int64 currentEntryID = 0;
    PlaylistEntry currentEntry;
    juce::int64 currentFrame = 0;
    std::list<PlaylistEntry> entries;
};
} // namespace oc
