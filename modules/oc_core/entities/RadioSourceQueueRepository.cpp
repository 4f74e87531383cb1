/*
 * Keeps a queue of media for each radio source, told apart by id and type together. Insert adds a
 * row and gives the entry its id, GetByIDAndType reads a source's rows joined with media and
 * artist, and Delete needs the id that one of these two has set. The queue rows refer to media by
 * id, so the media must be stored before it is queued.
 */
#include <oc_core/entities/RadioSourceQueueRepository.h>

#include <oc_core/entities/MediaRepository.h>

#include <oc_data/library/ArtistRepository.h>

#include <oc_basics/db/ScopedStatement.h>

namespace oc
{
juce::String RadioSourceQueueRepository::SelectPrefix()
{
    // RadioSourceQueueEntry::FromDB reads by column number, so the five queue columns must stay
    // first and in this order.
    return juce::String("SELECT ") +
           "RSQ.RadioSourceQueueEntryID, RSQ.RadioSourceID, RSQ.RadioSourceTypeID, RSQ.MediaID, "
           "RSQ.Created " +
           ", " + MediaRepository::SelectColumns() + ", " + ArtistRepository::SelectColumns() +
           "FROM RadioSourceQueue RSQ " + "INNER JOIN Media M ON M.MediaID = RSQ.MediaID " +
           "INNER JOIN Artist A ON A.ArtistID = M.ArtistID ";
}

void RadioSourceQueueRepository::GetByIDAndType(juce::int64 radioSourceID, IRadioSource::eType type,
                                                std::list<RadioSourceQueueEntry>& out)
{
    // Equal times keep the order the entries were queued in.
    ScopedStatement stmt(*DB(), SelectPrefix() + "WHERE RSQ.RadioSourceID=" + juce::String(radioSourceID) +
                                    " AND RSQ.RadioSourceTypeID=" + juce::String((int) type) +
                                    " ORDER BY RSQ.Created, RSQ.RadioSourceQueueEntryID");
    while (stmt.step())
    {
        RadioSourceQueueEntry entry;
        entry.FromDB(DB(), stmt.get());
        out.push_back(std::move(entry));
    }
}

void RadioSourceQueueRepository::Insert(RadioSourceQueueEntry& entry)
{
    auto& db = *DB();
    ScopedStatement stmt(db,
                         "INSERT INTO RadioSourceQueue (RadioSourceID, RadioSourceTypeID, MediaID, Created) "
                         "VALUES (?, ?, ?, ?)");
    db.BindInt64(stmt.handle(), 1, entry.RadioSourceID());
    db.BindInt(stmt.handle(), 2, (int) entry.RadioSourceTypeID());
    db.BindInt64(stmt.handle(), 3, entry.MediaID());
    // Created is stored as the caller set it, unlike in PlaylistRepository::Insert, and it decides
    // the entry's place in the queue.
    db.BindDateTime(stmt.handle(), 4, entry.Created());
    entry.RadioSourceQueueEntryID(db.ExecInsert(stmt.handle()));
}

void RadioSourceQueueRepository::Delete(RadioSourceQueueEntry& entry)
{
    auto& db = *DB();
    ScopedStatement stmt(db, "DELETE FROM RadioSourceQueue WHERE RadioSourceQueueEntryID = ?");
    // The entry object keeps its id after the row is gone.
    db.BindInt64(stmt.handle(), 1, entry.RadioSourceQueueEntryID());
    db.StepNonQuery(stmt.handle());
}
} // namespace oc
