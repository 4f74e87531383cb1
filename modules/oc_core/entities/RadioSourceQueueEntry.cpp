/*
 * Fills a queue entry from a joined row: columns 0 to 4 are its own, ordered as in
 * RadioSourceQueueRepository::SelectPrefix, and the new media reads from 5 on.
 */
#include <oc_core/entities/RadioSourceQueueEntry.h>

namespace oc
{
void RadioSourceQueueEntry::FromDB(Database::Ptr database, sqlite3_stmt* stmt)
{
    entryID = sqlite3_column_int64(stmt, 0);
    radioSourceID = sqlite3_column_int64(stmt, 1);
    radioSourceTypeID = (IRadioSource::eType) sqlite3_column_int(stmt, 2);
    mediaID = sqlite3_column_int64(stmt, 3);
    created = Database::ColumnTime(stmt, 4);
    media = new Media();
    int column = 5;
    media->FromDB(std::move(database), stmt, column);
}
} // namespace oc
