/*
 * Decides whether a station URL leads to a playlist and of which kind. Each kind is tested against
 * up to three signs, and a single match is enough: the media type from the shared MimeTypeLists,
 * the start of the content, or the ending of the URL. An empty argument matches nothing, so a
 * caller passes empty text for whatever it does not know yet.
 */
#include <oc_basics/formats/PlaylistFormat.h>

#include <oc_basics/formats/detail/MimeTypeLists.h>

namespace oc
{
namespace
{
// The marker has to be the very first characters, so content with a blank line ahead of it is not
// recognised. Because IsM3u and IsPls both ask here, content starting with "#EXTM3U" makes both of
// them true.
bool startsWithPlaylistMarker(const juce::String& content)
{
    return content.startsWithIgnoreCase("[playlist]") || content.startsWithIgnoreCase("#extm3u");
}
} // namespace

bool PlaylistFormat::IsM3u(const juce::String& url, const juce::String& mimeType, const juce::String& content)
{
    return detail::MimeTypeLists::get().m3u.contains(mimeType) || startsWithPlaylistMarker(content) ||
           url.endsWithIgnoreCase(".m3u");
}

bool PlaylistFormat::IsPls(const juce::String& url, const juce::String& mimeType, const juce::String& content)
{
    return detail::MimeTypeLists::get().pls.contains(mimeType) || startsWithPlaylistMarker(content) ||
           url.endsWithIgnoreCase(".pls");
}

bool PlaylistFormat::IsAsf(const juce::String& url, const juce::String& mimeType, const juce::String& content)
{
    return detail::MimeTypeLists::get().asf.contains(mimeType) || content.startsWithIgnoreCase("<asx") ||
           url.endsWithIgnoreCase(".asx");
}

bool PlaylistFormat::IsRamPls(const juce::String& url, const juce::String& mimeType, const juce::String&)
{
    return detail::MimeTypeLists::get().ram.contains(mimeType) || url.endsWithIgnoreCase(".ram");
}

bool PlaylistFormat::IsPlaylist(const juce::String& url, const juce::String& mimeType,
                                const juce::String& content)
{
    return IsM3u(url, mimeType, content) || IsPls(url, mimeType, content) || IsAsf(url, mimeType, content) ||
           IsRamPls(url, mimeType, content);
}

// URL and content are passed empty, which leaves the media type as the only sign. The four lists
// share no entry, so the order of the tests does not affect the answer; an empty or unlisted type
// gives eNone.
PlaylistFormat::PlaylistFormatType PlaylistFormat::GetType(const juce::String& mimeType)
{
    if (IsM3u({}, mimeType, {}))
        return eM3U;
    if (IsPls({}, mimeType, {}))
        return ePLS;
    if (IsAsf({}, mimeType, {}))
        return eASF;
    if (IsRamPls({}, mimeType, {}))
        return eRAM;
    return eNone;
}

juce::String PlaylistFormat::GetFileExtension(PlaylistFormatType type)
{
    switch (type)
    {
        case eM3U:
            return ".m3u";
        case ePLS:
            return ".pls";
        case eASF:
            return ".axd";
        case eRAM:
            return ".ram";
        default:
            return ".unknown";
    }
}
} // namespace oc
