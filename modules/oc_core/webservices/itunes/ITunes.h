#pragma once

#include <oc_core/webservices/itunes/ITunesTrack.h>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** The music store's public song search. */
class ITunes
{
public:
    /** The store search's address (setting "ITunesSearchUrl"); empty while not configured. */
    static juce::String ApiUrlPrefix();

    /** Searches the store's German catalogue for the song and copies the first result that is a song
        into track (left unchanged when none is, or when the search is not configured, which sends
        nothing). Returns true when the worker interrupted the transfer. [[ worker thread ]] */
    static bool SearchAlbum(const juce::String& artist, const juce::String& album, const juce::String& title,
                            kt::ThreadWithCallQueue& worker, ITunesTrack& track);
};
} // namespace oc
