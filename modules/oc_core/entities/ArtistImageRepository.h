#pragma once

#include <oc_core/entities/ArtistImage.h>

#include <oc_basics/db/Repository.h>

#include <vector>

namespace oc
{
/** Table ArtistImage: the downloaded photos of each artist, replayed instead of searching again.
    Keeps its two statements prepared from first use until Close. Used on its owner's thread. */
class ArtistImageRepository : public Repository
{
public:
    ~ArtistImageRepository() override;

    /** Appends the images of a still existing artist, in row order; out is not cleared. */
    void GetByArtistID(juce::int64 artistID, std::vector<ArtistImage::Ptr>& out);
    /** Stores the image; its new row id becomes its ArtistImageID. */
    void Insert(ArtistImage::Ptr image);
    void DeleteByArtistID(juce::int64 artistID);
    void Close() override;

private:
    sqlite3_stmt* getStatement = nullptr;
    sqlite3_stmt* insertStatement = nullptr;
};
} // namespace oc
