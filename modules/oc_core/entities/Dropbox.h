#pragma once

#include <oc_basics/db/Database.h>

#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace oc
{
/** One entry (file or folder) of the synchronised cloud folder as the service last described it, plus
    the local mark that its file changed here and must be uploaded. A plain value; two records are the
    same entry when their paths are equal. */
class Dropbox
{
public:
    juce::int64 DropboxID() const { return dropboxID; }
    void DropboxID(juce::int64 value) { dropboxID = value; }
    /** The entry's path in the remote folder, beginning with "/" ("/" is the folder itself). */
    const juce::String& Path() const { return path; }
    void Path(const juce::String& value) { path = value; }
    const juce::String& Rev() const { return rev; }
    void Rev(const juce::String& value) { rev = value; }
    /** The folder hash the service gives for a listed folder; sent back to learn "unchanged". */
    const juce::String& Hash() const { return hash; }
    void Hash(const juce::String& value) { hash = value; }
    juce::int64 Bytes() const { return bytes; }
    void Bytes(juce::int64 value) { bytes = value; }
    bool IsDir() const { return isDir; }
    void IsDir(bool value) { isDir = value; }
    const juce::String& MimeType() const { return mimeType; }
    void MimeType(const juce::String& value) { mimeType = value; }
    const juce::String& Modified() const { return modified; }
    void Modified(const juce::String& value) { modified = value; }
    const juce::String& Root() const { return root; }
    void Root(const juce::String& value) { root = value; }
    bool IsDeleted() const { return isDeleted; }
    void IsDeleted(bool value) { isDeleted = value; }
    bool IsChangedLocally() const { return isChangedLocally; }
    void IsChangedLocally(bool value) { isChangedLocally = value; }
    const juce::Time& LastPlayed() const { return lastPlayed; }
    void LastPlayed(const juce::Time& value) { lastPlayed = value; }

    bool operator==(const Dropbox& other) const { return path == other.path; }
    bool operator!=(const Dropbox& other) const { return path != other.path; }

    /** A record from one metadata object of the service; missing keys give empty, 0 or false. */
    static Dropbox FromJson(const juce::var& json);
    /** Reads the twelve columns of a row in field order from column on, advancing column past them. */
    void Fill(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt, int& column);

private:
    juce::int64 dropboxID = 0;
    juce::String path, rev, hash;
    juce::int64 bytes = 0;
    bool isDir = false;
    juce::String mimeType, modified, root;
    bool isDeleted = false;
    bool isChangedLocally = false;
    juce::Time lastPlayed;
};
} // namespace oc
