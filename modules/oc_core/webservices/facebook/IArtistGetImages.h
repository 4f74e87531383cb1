#pragma once

#include <oc_core/entities/ArtistImage.h>

#include <functional>
#include <vector>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** A search for photos of one artist, run synchronously on a worker. */
class IArtistGetImages : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IArtistGetImages>;
    using ImageFound = std::function<void(ArtistImage::Ptr)>;

    ~IArtistGetImages() override = default;

    /** Runs the search; true when a transfer was interrupted. [[ worker thread ]] */
    virtual bool Perform(kt::ThreadWithCallQueue* worker) = 0;
    virtual std::vector<ArtistImage::Ptr> Images() = 0;
    /** Called with every image the moment it is found, on the worker. */
    virtual void SetArtistImageFound(ImageFound callback) = 0;
};
} // namespace oc
