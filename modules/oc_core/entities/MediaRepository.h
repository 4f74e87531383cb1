#pragma once

#include <oc_core/entities/Media.h>

#include <oc_basics/db/Database.h>

namespace oc
{
/** Stores media records in table Media and reads them back joined with their artist. Keeps its
    statements prepared for the life of the connection. [[ connection_thread ]] only. */
class MediaRepository
{
public:
    MediaRepository();
    explicit MediaRepository(Database::Ptr database);
    ~MediaRepository();

    /** Forgets the prepared statements (without finalizing them). */
    void Init();
    /** Forgets the prepared statements and takes the given connection. */
    void Init(Database::Ptr database);
    /** Finalizes the prepared statements. */
    void Close();

    /** The 27 media columns of the select list, each prefixed "M.", with a trailing blank. */
    static juce::String SelectColumns();
    /** "SELECT" media columns, artist columns, "FROM Media M INNER JOIN Artist A ..." with a trailing blank.
     */
    static juce::String SelectPrefix();

    /** The stored media, or null. */
    Media::Ptr GetByID(juce::int64 id);
    /** The media whose stored (usually relative) file name is exactly filename, or null. */
    Media::Ptr GetByFilename(const juce::String& filename);

    /** Stores a new row; the media takes the new MediaID. The media must have an artist. */
    void Insert(const Media::Ptr& media);
    /** Writes every column of the media's row. The media must have an artist. */
    void Update(const Media::Ptr& media);
    /** Deletes the media's row; its files are left alone. */
    void Delete(const Media::Ptr& media);
    /** Deletes every row. */
    void Clear();

    /** Whether a playlist entry or a queue entry still refers to the media row. */
    bool IsReferenced(juce::int64 mediaID);

private:
    Media::Ptr selectOne(sqlite3_stmt** stmt, const juce::String& where,
                         const std::function<void(sqlite3_stmt**)>& bind);
    void write(sqlite3_stmt** stmt, const juce::String& sql, const Media::Ptr& media, bool insert);

    sqlite3_stmt* insertStatement = nullptr;
    sqlite3_stmt* updateStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* selectByIDStatement = nullptr;
    sqlite3_stmt* selectByFileStatement = nullptr;
    Database::Ptr db;

    JUCE_DECLARE_NON_COPYABLE(MediaRepository)
};
} // namespace oc
