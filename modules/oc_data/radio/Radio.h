#pragma once

#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <oc_basics/db/Database.h>
#include <oc_data/radio/RadioGenre.h>
#include <oc_data/radio/RadioPlaylist.h>
#include <oc_data/radio/RadioStream.h>
#include <oc_data/sources/OVTrackSource.h>

#include <atomic>
#include <vector>

namespace oc
{
/** An internet radio station: a track source with the station's directory data, its genres, the station
    playlists it is published under and its stream URLs.

    Changed on the library thread and read by capture threads; texts are swapped whole under a small lock
    and flags and numbers are atomic, so a reader never sees half a value. The three lists are plain
    vectors handed out by reference: only the library thread and the radio's own capture thread touch
    them. [[ library_thread ]] for changes. */
class Radio : public OVTrackSource
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Radio>;

    static constexpr int nodeKind = 1;

    /** An empty station as the user adds one: active, everything else empty. */
    static Ptr New();
    /** From a web-API station object; a missing flag reads false, so a station without "ac" is inactive. */
    static Ptr New(const juce::var& json);
    /** From a row of the radio query; the repository fills genres, playlists and streams. */
    static Ptr New(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt);

    ~Radio() override;

    /** {"radio": {...}} as the web API expects a station. */
    juce::var ToJson() const;

    /** Takes the directory data of a fresh server copy of this station. The copy first receives this
        radio's Favorite flag and LastFeedActivity; then the name, logo, genre text, description, home
        page, the active and metadata flags, format and bitrate are taken where they differ, under the
        write lock. Returns whether anything was taken. */
    bool mergeServerState(Ptr server);

    /** Text of a station-list column: 1 name, 2 genres, 3 bitrate, 4 format, 5 format and bitrate. */
    juce::String getColumnString(int column) const;

    /** The logo's address on the maker's web site. */
    juce::String LogoSmallUrl() const;
    /** Where the logo is kept: "radios/<local ID><extension>" in the storage folder, or no file when the
        server's logo path has no plain extension (1 to 5 letters or digits). */
    juce::File LogoSmallPath() const;

    bool Active() const { return active; }
    void Active(bool value) { active = value; }
    bool Disabled() const { return disabled; }
    void Disabled(bool value) { disabled = value; }
    bool ProvidesMetadata() const { return providesMetadata; }
    void ProvidesMetadata(bool value) { providesMetadata = value; }
    bool ArtistTitleMetadataInverted() const { return artistTitleMetadataInverted; }
    void ArtistTitleMetadataInverted(bool value) { artistTitleMetadataInverted = value; }
    bool InReview() const { return inReview; }
    void InReview(bool value) { inReview = value; }
    bool Reviewed() const { return reviewed; }
    void Reviewed(bool value) { reviewed = value; }
    juce::String ReviewNotes() const;
    void ReviewNotes(const juce::String& value);
    int Format() const { return format; }
    void Format(int value) { format = value; }
    int Bitrate() const { return bitrate; }
    void Bitrate(int value) { bitrate = value; }
    int OfflineCount() const { return offlineCount; }
    void OfflineCount(int value) { offlineCount = value; }
    std::vector<RadioGenre>& GenreList() { return genreList; }
    const std::vector<RadioGenre>& GenreList() const { return genreList; }
    void GenreList(const std::vector<RadioGenre>& value) { genreList = value; }
    std::vector<RadioPlaylist>& Playlists() { return playlists; }
    const std::vector<RadioPlaylist>& Playlists() const { return playlists; }
    void Playlists(const std::vector<RadioPlaylist>& value) { playlists = value; }
    std::vector<RadioStream>& Streams() { return streams; }
    const std::vector<RadioStream>& Streams() const { return streams; }
    void Streams(const std::vector<RadioStream>& value) { streams = value; }
    juce::String Description() const;
    void Description(const juce::String& value);
    juce::String Homepage() const;
    void Homepage(const juce::String& value);
    juce::String LogoSmall() const;
    void LogoSmall(const juce::String& value);

    /** Taken for writing while the server state is merged. */
    const kt::ReadWriteMutex& getLock() const { return lock; }

private:
    Radio();
    explicit Radio(const juce::var& json);

    std::atomic<bool> active{true};
    std::atomic<bool> disabled{false};
    std::atomic<bool> providesMetadata{false};
    std::atomic<bool> artistTitleMetadataInverted{false};
    std::atomic<bool> inReview{false};
    std::atomic<bool> reviewed{false};
    juce::String reviewNotes;
    std::atomic<int> format{0};
    std::atomic<int> bitrate{0};
    std::atomic<int> offlineCount{0};
    std::vector<RadioGenre> genreList;
    std::vector<RadioPlaylist> playlists;
    std::vector<RadioStream> streams;
    juce::String description;
    juce::String homepage;
    juce::String logoSmall;
    kt::ReadWriteMutex lock;
};
} // namespace oc
