#include <oc_core/tracksources/MediaTrackMedia.h>

namespace oc
{
MediaTrackMedia::MediaTrackMedia(Media::Ptr media) : recorded(std::move(media))
{
    jassert(recorded != nullptr);
}

void MediaTrackMedia::addListener(Listener*, kt::CallQueue&)
{
    // A finished recording does not change any more: there is nothing to report beyond what the stream
    // reads through the getters.
}
} // namespace oc
