#pragma once

#include <oc_data/media/ITrackMediaBuffer.h>

namespace oc
{
class TrackMedia;

/** The buffer of a live feed: an in-memory ring that holds the most recent bytes of the stream.

    The ring starts silent and stays so until it has filled to its threshold; each time the decoding
    side runs dry and asks for a refill, the ring doubles in size (up to its maximum) and waits for
    twice as much data as before, so playback waits longer but stalls less often. */
class TrackMediaCircularBuffer : public ITrackMediaBuffer
{
public:
    /** A buffer with a new, empty ring of initialSize bytes that never grows beyond maximumSize. */
    static Ptr New(TrackMedia& media, int initialSize, int maximumSize);
};

} // namespace oc
