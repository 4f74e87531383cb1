/*
 * Runs the photo search as a chain of page, albums and photos, stopping at the first failed page
 * or album request. A failed photo request only skips its album, and an interruption ends
 * everything with true. The count, images and photos live in the object and are not reset by
 * Perform.
 */
#include <oc_core/webservices/facebook/FacebookArtistImages.h>

namespace oc
{
FacebookArtistImages::FacebookArtistImages(Artist::Ptr who, int maximumImages)
    : artist(std::move(who)), maximum(maximumImages)
{
}

bool FacebookArtistImages::Perform(kt::ThreadWithCallQueue* worker)
{
    FacebookResult result;
    const bool interrupted = api.GetArtistPage(artist->Name(), result, page, worker);
    if (interrupted || !result.success)
        return interrupted;
    // A successful search without a fitting page leaves the id empty, and the album request is
    // built from that id.
    if (page.id.isEmpty())
        return false;

    std::vector<FacebookAlbum> albums, chosen;
    if (api.GetAlbums(page.id, artist->Name(), result, albums, worker))
        return true;
    if (!result.success)
        return false;
    FacebookAPI::FilterForArtistImages(artist->Name(), albums, chosen);
    for (const auto& album : chosen)
    {
        if (count >= maximum)
            break;
        if (ProcessAlbum(album, worker))
            return true;
    }
    return false;
}

bool FacebookArtistImages::ProcessAlbum(const FacebookAlbum& album, kt::ThreadWithCallQueue* worker)
{
    FacebookResult result;
    std::vector<FacebookPhoto> albumPhotos;
    if (api.GetPhotos(album.id, "id,name,created_time,source,height,width", result, albumPhotos, worker))
        return true;
    // The loop checks the limit only after handling a photo, so a limit already reached must be
    // caught here.
    if (!result.success || count >= maximum)
        return false;
    for (const auto& photo : albumPhotos)
    {
        // A photo without a width reads as 0 and is skipped.
        if (photo.width > 319)
        {
            photos.push_back(photo);
            ArtistImage::Ptr image = new ArtistImage();
            image->ArtistID(artist->ArtistID());
            image->Url(photo.source);
            image->Width(photo.width);
            image->Height(photo.height);
            images.push_back(image);
            if (found)
                found(image);
            ++count;
        }
        if (count >= maximum)
            break;
    }
    return false;
}
} // namespace oc
