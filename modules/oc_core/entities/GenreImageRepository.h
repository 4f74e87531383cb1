#pragma once

#include <oc_core/entities/GenreImage.h>

#include <oc_basics/db/Repository.h>

#include <vector>

namespace oc
{
/** Stores genre pictures in table GenreImage and the version of their last synchronisation as the setting
    "GenreImageLastSyncVersion". [[ connection_thread ]] only. */
class GenreImageRepository : public Repository
{
public:
    using Repository::Repository;

    static const char* const _GetPrefix;

    /** The record, or a default one (GenreImageID 0). */
    GenreImage GetByGenreImageID(juce::int64 id);
    /** The records of those genres; no query for an empty list. */
    std::vector<GenreImage> GetByGenreIDs(const std::vector<juce::int64>& genreIDs);
    /** Stores the record under its own GenreImageID. */
    void Insert(GenreImage& image);
    void Update(GenreImage& image);
    void InsertOrUpdate(GenreImage& image);
    /** Deletes every record and sets the last synchronisation version to 0. */
    void Clear();
    void LastSyncVersion(juce::int64 version);
    juce::int64 LastSyncVersion();
};
} // namespace oc
