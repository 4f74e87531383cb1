#pragma once

#include <oc_basics/db/Database.h>
#include <oc_basics/db/Transaction.h>

namespace oc
{
/** The base of every table repository: holds the connection it works on and forwards the
    transaction operations to it.

    A repository is made without a connection and gets one through Init when its owner opens the
    library; it is used on its owner's thread only and has no lock.
*/
class Repository
{
public:
    Repository();
    explicit Repository(juce::ReferenceCountedObjectPtr<Database> database);
    virtual ~Repository();

    /** Takes the given connection in place of the one held. */
    virtual void Init(juce::ReferenceCountedObjectPtr<Database> database);
    /** Releases what a repository prepared; nothing in the base. */
    virtual void Close();
    virtual void BeginTransaction();
    virtual void CommitTransaction();
    virtual void RollbackTransaction();

    /** Begins a transaction that rolls back unless committed (see oc::Transaction). */
    Transaction transaction();
    /** Begins a transaction unless the connection already runs one, in which case the result is
        inactive: SQLite does not nest transactions, and a caller that batches many changes in its own
        transaction makes the whole batch atomic itself. */
    Transaction transactionUnlessActive();

    juce::ReferenceCountedObjectPtr<Database>& DB() { return db; }

private:
    juce::ReferenceCountedObjectPtr<Database> db;

    JUCE_DECLARE_NON_COPYABLE(Repository)
};
} // namespace oc
