/*
 * Maps MIME types to a stream format, and a format to its file extension and name. GetType asks
 * the Is tests in the order MPEG, AAC, Ogg and takes the first match, so a type found in two lists
 * gets the earlier format.
 */
#include <oc_basics/formats/FeedFormat.h>

#include <oc_basics/formats/detail/MimeTypeLists.h>

namespace oc
{
FeedFormat::FeedFormatType FeedFormat::GetType(const juce::String& mimeType)
{
    if (IsMpeg(mimeType))
        return eMP3;
    if (IsAAC(mimeType))
        return eAAC;
    if (IsOgg(mimeType))
        return eOgg;
    return eUnknown;
}

bool FeedFormat::IsMpeg(const juce::String& mimeType)
{
    return detail::MimeTypeLists::get().mp3.contains(mimeType);
}
bool FeedFormat::IsAAC(const juce::String& mimeType)
{
    return detail::MimeTypeLists::get().aac.contains(mimeType);
}
bool FeedFormat::IsOgg(const juce::String& mimeType)
{
    return detail::MimeTypeLists::get().ogg.contains(mimeType);
}
bool FeedFormat::IsAudio(const juce::String& mimeType)
{
    // Ogg types do not count here, although GetType recognises them.
    return IsMpeg(mimeType) || IsAAC(mimeType);
}

juce::String FeedFormat::GetFileExtension(FeedFormatType type)
{
    switch (type)
    {
        case eMP3:
            return ".mp3";
        case eAAC:
            return ".aac";
        case eOgg:
            return ".ogg";
        // Unlike GetName, which returns an empty text for an unknown format, this still gives an
        // extension that can be appended.
        default:
            return ".unknown";
    }
}

juce::String FeedFormat::GetName(FeedFormatType type)
{
    switch (type)
    {
        case eMP3:
            return "MP3";
        case eAAC:
            return "AAC";
        case eOgg:
            return "Ogg";
        default:
            return {};
    }
}
} // namespace oc
