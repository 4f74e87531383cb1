#pragma once

#include <oc_core/tracksources/MediaTrackMedia.h>

#include <oc_basics/audio/BufferPoolHolder.h>

#include <oc_data/tracks/ITrackList.h>
#include <oc_data/tracks/ITrackRef.h>

namespace oc
{
/** One playlist entry of the mobile layer as the playback stream takes it: a reference whose medium is
    the entry's recorded song. It has no track or list of the desktop library.

    A stream draws its blocks from a pool it holds only by reference, and keeps its track reference until
    it is gone: so the reference keeps the pool alive, whoever releases the stream last (the mixer may
    outlive the track source that made it). */
class MediaTrackRef : public ITrackRef
{
public:
    MediaTrackRef(juce::int64 entryID, Media::Ptr media, BufferPoolHolder::Ptr pool = nullptr);

    juce::int64 getTrackRefID() const override { return entryID; }
    ITrackMedia::Ptr getITrackMedia() const override { return medium; }
    ITrack::Ptr getITrack() const override { return nullptr; }
    juce::ReferenceCountedObjectPtr<ITrackList> getITrackList() const override { return nullptr; }
    int getPos() const override { return 0; }
    bool getPinned() const override;
    juce::String getColumnString(int column) const override;

private:
    juce::int64 entryID;
    juce::ReferenceCountedObjectPtr<MediaTrackMedia> medium;
    BufferPoolHolder::Ptr pool;
};
} // namespace oc
