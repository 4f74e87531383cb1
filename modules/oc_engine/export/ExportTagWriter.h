#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** The ID3v2 texts and picture of one exported file. Empty texts are left out; the comment always goes in. */
struct ExportTags
{
    juce::String artist, album, title, comment;
    /** Bytes and MIME type of the cover; no picture when empty. */
    juce::MemoryBlock picture;
    juce::String pictureMimeType;
};

/** Writes the ID3v2 tag of an exported file with TagLib. [[ any_thread ]] */
class ExportTagWriter
{
public:
    /** Tags an MP3 file in place; false (the file stays as copied) when TagLib cannot open it. */
    static bool tagMpegFile(const juce::File& file, const ExportTags& tags);

    /** The tag as a block to place in front of the audio, where players and demuxers look for it: one
        pass for a file that has no tag yet, and the only way for a raw AAC (ADTS) stream, which TagLib
        cannot open as an MPEG file. */
    static juce::MemoryBlock renderTagBlock(const ExportTags& tags);
};
} // namespace oc
