#pragma once

#include <oc_core/webservices/facebook/FacebookAPI.h>
#include <oc_core/webservices/facebook/IArtistGetImages.h>

#include <oc_data/library/Artist.h>

namespace oc
{
/** Finds photos of an artist on the artist's band page: reads the page's albums, keeps and orders
    those likely to show the artist, and collects photos at least 320 pixels wide from them in that
    order until the maximum count is reached. */
class FacebookArtistImages : public IArtistGetImages
{
public:
    FacebookArtistImages(Artist::Ptr artist, int maximumImages);

    bool Perform(kt::ThreadWithCallQueue* worker) override;
    std::vector<ArtistImage::Ptr> Images() override { return images; }
    void SetArtistImageFound(ImageFound callback) override { found = std::move(callback); }

    std::vector<FacebookPhoto> Photos() const { return photos; }
    const FacebookPage& ArtistPage() const { return page; }

private:
    bool ProcessAlbum(const FacebookAlbum& album, kt::ThreadWithCallQueue* worker);

    FacebookAPI api;
    Artist::Ptr artist;
    int maximum = 0;
    int count = 0;
    ImageFound found;
    std::vector<ArtistImage::Ptr> images;
    std::vector<FacebookPhoto> photos;
    FacebookPage page;
};
} // namespace oc
