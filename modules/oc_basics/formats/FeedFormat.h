#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** Classifies the audio format a stream announces by its media type.

    Media types arrive lower-cased and without parameters from the HTTP layer, so membership is an
    exact comparison: a type written with capitals is unknown.
    [[ any_thread ]]
*/
class FeedFormat
{
public:
    enum FeedFormatType
    {
        eUnknown = 0,
        eMP3 = 1,
        eAAC = 2,
        eOgg = 3
    };

    static FeedFormatType GetType(const juce::String& mimeType);
    static bool IsMpeg(const juce::String& mimeType);
    static bool IsAAC(const juce::String& mimeType);
    static bool IsOgg(const juce::String& mimeType);
    /** MP3 or AAC: the formats that can be recorded; Ogg is not among them. */
    static bool IsAudio(const juce::String& mimeType);
    static juce::String GetFileExtension(FeedFormatType type);
    static juce::String GetName(FeedFormatType type);
};
} // namespace oc
