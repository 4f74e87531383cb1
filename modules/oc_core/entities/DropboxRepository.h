#pragma once

#include <oc_core/entities/Dropbox.h>

#include <oc_basics/db/Repository.h>

#include <functional>
#include <list>

namespace oc
{
/** Table Dropbox: the cloud folder's entries as last synchronised. Each operation prepares, runs and
    finalizes its own statement; SQLite errors surface as OrvaException. Used on its owner's thread. */
class DropboxRepository : public Repository
{
public:
    static const char* const _GetPrefix;

    /** Every row, appended in path order. */
    void Get(std::list<Dropbox>& out);
    /** The rows marked changed locally, in path order. */
    void GetLocallyChangedEntries(std::list<Dropbox>& out);
    /** The row, or an empty record (DropboxID 0). */
    Dropbox GetByID(juce::int64 id);
    Dropbox GetByPath(const juce::String& path);
    /** Another row with that path than the one with id, or an empty record. */
    Dropbox GetByPath(const juce::String& path, juce::int64 id);
    /** Stores a new row; its id is written into the record. */
    void Insert(Dropbox& entry);
    void Update(Dropbox& entry);
    void Delete(Dropbox& entry);
    void Clear();

private:
    void load(const juce::String& where, const std::function<void(Database&, sqlite3_stmt**)>& bind,
              std::list<Dropbox>& out);
    Dropbox loadOne(const juce::String& where, const std::function<void(Database&, sqlite3_stmt**)>& bind);
};
} // namespace oc
