#pragma once

#include <oc_data/library/Album.h>
#include <oc_data/library/Artist.h>

#include <juce_core/juce_core.h>

namespace oc
{

/** A song as the user interface and the engine read it: title, artist, album and the tags. */
class ITrack : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ITrack>;

    ~ITrack() override = default;

    virtual juce::int64 getTrackID() const = 0;
    virtual juce::String getTitle() const = 0;
    /** May be null. */
    virtual Artist::Ptr getArtist() const = 0;
    /** May be null. */
    virtual Album::Ptr getAlbum() const = 0;
    virtual int getTrackNumber() const = 0;
    virtual juce::String getGenre() const = 0;
    virtual juce::String getMBID() const = 0;
    virtual juce::String getShopUrl() const = 0;
    /** The text a track table shows in that column: 0 album, 1 artist, 2 title, others empty. */
    virtual juce::String getColumnString(int column) const = 0;
};

} // namespace oc
