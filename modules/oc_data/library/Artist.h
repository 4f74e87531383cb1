#pragma once

#include <oc_data/library/detail/Guarded.h>

#include <oc_basics/db/Database.h>

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>

namespace oc
{

/** A performer, stored once in table Artist and shared by every track that names it.

    The library thread sets the fields while other threads read them; texts are copied in and out
    under the object's lock so a reader never sees one half replaced. */
class Artist : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Artist>;

    Artist() = default;
    ~Artist() override = default;

    juce::int64 ArtistID() const { return artistID.load(); }
    void ArtistID(juce::int64 value) { artistID.store(value); }
    juce::String Name() const { return name.get(); }
    void Name(const juce::String& value) { name.set(value); }
    juce::String MBID() const { return mbid.get(); }
    void MBID(const juce::String& value) { mbid.set(value); }
    juce::String FacebookID() const { return facebookID.get(); }
    void FacebookID(const juce::String& value) { facebookID.set(value); }
    juce::String FacebookLink() const { return facebookLink.get(); }
    void FacebookLink(const juce::String& value) { facebookLink.set(value); }
    bool ImageSearchPerformed() const { return imageSearchPerformed.load(); }
    void ImageSearchPerformed(bool value) { imageSearchPerformed.store(value); }
    juce::int64 StorageSize() const { return storageSize.load(); }
    void StorageSize(juce::int64 value) { storageSize.store(value); }

    /** The artist's image folder. */
    juce::File Folder() const { return ArtistFolder(ArtistID()); }
    /** "artists/<id>" under the storage folder. */
    static juce::File ArtistFolder(juce::int64 id);
    /** Deletes the image folder with everything in it; a missing folder is no error. */
    void removeFiles();

    /** Reads ArtistID, MBID, FacebookID, FacebookLink, Name, ImageSearchPerformed and StorageSize from
        `column` on. */
    void FromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& column);

private:
    std::atomic<juce::int64> artistID{0};
    detail::Guarded<juce::String> name;
    detail::Guarded<juce::String> mbid;
    detail::Guarded<juce::String> facebookID;
    detail::Guarded<juce::String> facebookLink;
    std::atomic<bool> imageSearchPerformed{false};
    std::atomic<juce::int64> storageSize{0};

    JUCE_DECLARE_NON_COPYABLE(Artist)
};

} // namespace oc
