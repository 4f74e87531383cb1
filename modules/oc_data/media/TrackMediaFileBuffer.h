#pragma once

#include <oc_data/media/ITrackMediaBuffer.h>

namespace oc
{
class TrackMedia;

/** The buffer of a recording: its writer appends to the audio file and its readers read the file
    while it still grows, until the medium says that writing has finished. */
class TrackMediaFileBuffer : public ITrackMediaBuffer
{
public:
    static Ptr New(TrackMedia& media);
};

} // namespace oc
