#pragma once

#include <oc_data/media/ITrackMedia.h>
#include <oc_data/tracks/ITrack.h>

#include <juce_core/juce_core.h>

namespace oc
{
class ITrackList;

/** One entry of a track list as the user interface and the engine read it: the song and the
    recording of it that this entry plays. */
class ITrackRef : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrackRef>;

    ~ITrackRef() override = default;

    virtual juce::int64 getTrackRefID() const = 0;
    /** May be null. */
    virtual ITrackMedia::Ptr getITrackMedia() const = 0;
    virtual ITrack::Ptr getITrack() const = 0;
    /** The list the entry was made for; null once that list is gone. */
    virtual juce::ReferenceCountedObjectPtr<ITrackList> getITrackList() const = 0;
    virtual int getPos() const = 0;
    virtual bool getPinned() const = 0;
    /** The text a track table shows in that column (0 empty, 1 title, 2 duration, 3 artist, 4 album,
        5 station, 6 "title - artist"). */
    virtual juce::String getColumnString(int column) const = 0;
};

} // namespace oc
