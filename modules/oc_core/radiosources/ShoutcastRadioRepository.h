#pragma once

#include <oc_core/radiosources/ShoutcastRadio.h>

#include <oc_basics/db/Database.h>

#include <vector>

namespace oc
{
/** Stores directory stations in table ShoutcastRadio, one row per directory id. Keeps its statements
    prepared for the life of the connection. [[ connection_thread ]] only. */
class ShoutcastRadioRepository
{
public:
    ShoutcastRadioRepository() = default;
    ~ShoutcastRadioRepository();

    static const char* const _GetPrefix;

    /** Takes the connection; statements already prepared stay. */
    void Init(Database::Ptr database);
    void Close();

    /** Appends every station, ordered by name. */
    void Get(std::vector<ShoutcastRadio>& out);
    int GetCount();
    /** The station with that directory id, or a default one (YpID 0). */
    ShoutcastRadio GetByYpID(int ypID);
    /** The first station with that address, or a default one. */
    ShoutcastRadio GetByUrl(const juce::String& url);
    void Insert(const ShoutcastRadio& station);
    /** Writes every column but YpID of the station's row. */
    void Update(const ShoutcastRadio& station);
    void Delete(const ShoutcastRadio& station);
    void Clear();

private:
    ShoutcastRadio selectOne(sqlite3_stmt** stmt);

    sqlite3_stmt* insertStatement = nullptr;
    sqlite3_stmt* updateStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* selectAllStatement = nullptr;
    sqlite3_stmt* countStatement = nullptr;
    sqlite3_stmt* selectByYpIDStatement = nullptr;
    Database::Ptr db;

    JUCE_DECLARE_NON_COPYABLE(ShoutcastRadioRepository)
};
} // namespace oc
