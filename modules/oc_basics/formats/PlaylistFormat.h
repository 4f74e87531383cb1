#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Recognises station playlists (M3U, PLS, ASX, RAM) so that a station URL pointing at one is parsed
    for its stream URLs rather than played.

    The URL and the content are compared ignoring case, the media type exactly. M3U and PLS accept the
    same content markers because one parser reads both.
    [[ any_thread ]]
*/
class PlaylistFormat
{
public:
    enum PlaylistFormatType
    {
        eNone = 0,
        eM3U = 1,
        ePLS = 2,
        eASF = 3,
        eRAM = 4
    };

    static bool IsM3u(const juce::String& url, const juce::String& mimeType, const juce::String& content);
    static bool IsPls(const juce::String& url, const juce::String& mimeType, const juce::String& content);
    static bool IsAsf(const juce::String& url, const juce::String& mimeType, const juce::String& content);
    static bool IsRamPls(const juce::String& url, const juce::String& mimeType, const juce::String& content);
    static bool IsPlaylist(const juce::String& url, const juce::String& mimeType,
                           const juce::String& content);
    static PlaylistFormatType GetType(const juce::String& mimeType);
    static juce::String GetFileExtension(PlaylistFormatType type);
};
} // namespace oc
