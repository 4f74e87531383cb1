/*
 * Keeps a song's recordings and turns the song into table texts and bound SQL values. The
 * recordings are read and changed under one spin lock, and readers get copies, so they can work on
 * them without holding it. Recordings reach back to the song through the shared link, which the
 * constructor fills and the destructor clears.
 */
#include <oc_data/tracks/Track.h>

#include <oc_data/media/TrackMedia.h>

#include <algorithm>

namespace oc
{

Track::Track() : link(std::make_shared<std::atomic<Track*>>(this))
{
}

Track::~Track()
{
    link->store(nullptr);
}

juce::String Track::getColumnString(int column) const
{
    switch (column)
    {
        case 0:
        {
            const Album::Ptr a = getAlbum();
            return a != nullptr ? a->getName() : juce::String();
        }
        case 1:
        {
            const Artist::Ptr a = getArtist();
            return a != nullptr ? a->Name() : juce::String();
        }
        case 2:
            return getTitle();
        default:
            return {};
    }
}

void Track::addTrackMedia(MediaPtr m)
{
    const juce::SpinLock::ScopedLockType sl(lock);
    media.push_back(std::move(m));
}

void Track::removeTrackMedia(MediaPtr m)
{
    // Collects the removed pointers so that their references are dropped only after the spin lock
    // is left; freeing a recording inside it would keep other threads spinning.
    std::vector<MediaPtr> removed;
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        for (auto it = media.begin(); it != media.end();)
        {
            if (*it == m)
            {
                removed.push_back(std::move(*it));
                // erase returns the element behind the gap, so this branch must not advance as
                // well, or the second of two neighbouring duplicates would be skipped.
                it = media.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
}

int Track::getTrackMediaCount() const
{
    const juce::SpinLock::ScopedLockType sl(lock);
    return (int) media.size();
}

Track::MediaPtr Track::getTrackMediaByID(juce::int64 id) const
{
    const juce::SpinLock::ScopedLockType sl(lock);
    for (const auto& m : media)
        if (m->getTrackMediaID() == id)
            return m;
    return nullptr;
}

std::vector<Track::MediaPtr> Track::getTrackMedias() const
{
    const juce::SpinLock::ScopedLockType sl(lock);
    return media;
}

// Leaves `index` one past the last value: started at 1 it ends at 8, where an UPDATE binds its
// TrackID.
void Track::toDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& index)
{
    const Artist::Ptr a = getArtist();
    const Album::Ptr al = getAlbum();
    db->BindText(&stmt, index++, getTitle());
    db->BindInt(&stmt, index++, getTrackNumber());
    db->BindText(&stmt, index++, getMBID());
    db->BindInt64(&stmt, index++, a != nullptr ? a->ArtistID() : 0);
    db->BindInt64(&stmt, index++, al != nullptr ? al->getAlbumID() : 0);
    db->BindText(&stmt, index++, getGenre());
    db->BindText(&stmt, index++, getShopUrl());
}

} // namespace oc
