#pragma once

#include <oc_core/webservices/musicbrainz/MusicBrainzMetadata.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** The MusicBrainz version-2 XML searches behind one lookup: artist candidates, their recordings on
    official albums, singles and EPs, and the chosen release's ASIN and year.

    Requests go to `Options::MusicBrainzUrl` and keep a minimum spacing between any two attempts, failed
    ones included, so a failing service is not hammered; a "503" (rate limited) answer is retried after
    the spacing. One object belongs to one thread at a time.
*/
class MusicBrainzSearch
{
public:
    MusicBrainzSearch();

    /** Looks up artist and title on the worker (which may be null): the full lookup of one track.
        Returns false when the worker was interrupted (metadata.interrupted is then set). */
    bool findMetadata(const juce::String& artistName, const juce::String& title,
                      kt::ThreadWithCallQueue* worker, MusicBrainzMetadata& metadata);

    /** Milliseconds between two requests (1000 unless changed). */
    void setRequestSpacing(int milliseconds) { spacingMs = milliseconds; }
    int getRequestSpacing() const { return spacingMs; }
    /** How often a rate-limited request is repeated before it counts as failed (5 unless changed). */
    void setRateLimitRetries(int count) { rateLimitRetries = count; }

    //==============================================================================================
    // The parsing steps, usable on their own (the tool and the benchmarks use them).

    /** Artist candidates of an "artist/" answer, highest score first, unfiltered. */
    static std::vector<MusicBrainzMetadata> parseArtists(const juce::String& xml);
    /** Orders candidates for a searched name: exact names, then close names scoring at least 90, then
        anything scoring 100, each candidate once. */
    static std::vector<MusicBrainzMetadata> selectArtistCandidates(std::vector<MusicBrainzMetadata> sorted,
                                                                   const juce::String& searchedName);
    /** Accepted recordings of a "recording/" answer for the candidate and the searched title. */
    static std::vector<MusicBrainzMetadata> parseRecordings(const juce::String& xml,
                                                            const MusicBrainzMetadata& candidate,
                                                            const juce::String& searchedTitle);
    /** The best of the accepted recordings, starting from the candidate as the current choice: a higher
        score wins; at an equal score a full date beats a missing or year-only date of the same year, and
        an earlier date beats a later one. */
    static MusicBrainzMetadata chooseRecording(const MusicBrainzMetadata& candidate,
                                               const std::vector<MusicBrainzMetadata>& accepted);
    /** ASIN and year of a "release/" answer into metadata. */
    static void parseRelease(const juce::String& xml, MusicBrainzMetadata& metadata);
    /** "" -> epoch, "YYYY" -> 1 January, "YYYY-MM-DD" -> that day (local midnight); anything else -> epoch.
     */
    static juce::Time parseReleaseDate(const juce::String& text);
    /** Escapes the Lucene query syntax characters of text (backslash before each). */
    static juce::String escapeLucene(const juce::String& text);

private:
    enum class Fetch
    {
        ok,
        failed,
        interrupted
    };
    Fetch get(const juce::String& resource, const juce::String& query, kt::ThreadWithCallQueue* worker,
              juce::String& answer);
    bool waitForSpacing(kt::ThreadWithCallQueue* worker);
    /** A failed request is not the same as an answer without candidates; both leave candidates empty. */
    Fetch searchArtists(const juce::String& artistName, kt::ThreadWithCallQueue* worker,
                        std::vector<MusicBrainzMetadata>& candidates);
    /** Returns false when interrupted. */
    bool searchTitle(MusicBrainzMetadata& candidate, kt::ThreadWithCallQueue* worker);
    bool searchAlbum(MusicBrainzMetadata& metadata, kt::ThreadWithCallQueue* worker);

    int spacingMs = 1000;
    int rateLimitRetries = 5;
    juce::uint32 lastRequestMs;
};
} // namespace oc
