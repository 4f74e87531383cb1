/*
 * Ties a database transaction to an object's lifetime: the constructor begins it, and the
 * destructor rolls it back if it is still open. A null database marks an inactive object, on which
 * commit and rollback do nothing.
 */
#include <oc_basics/db/Transaction.h>

#include <oc_basics/tracer/CTracer.h>

namespace oc
{
Transaction::Transaction(Database& db)
{
    db.BeginTransaction();
    database = &db;
}

Transaction::Transaction(Transaction&& other) noexcept : database(std::exchange(other.database, nullptr))
{
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    if (this != &other)
    {
        // Ends this object's own open transaction before taking over the other's.
        rollbackQuietly();
        database = std::exchange(other.database, nullptr);
    }
    return *this;
}

Transaction::~Transaction()
{
    rollbackQuietly();
}

void Transaction::commit()
{
    if (database == nullptr)
        return;
    // The pointer is cleared only after success, so a commit that throws still leaves the rollback
    // to the destructor.
    database->CommitTransaction();
    database.reset();
}

void Transaction::rollback()
{
    if (auto db = std::exchange(database, nullptr))
        db->RollbackTransaction();
}

void Transaction::rollbackQuietly() noexcept
{
    auto db = std::exchange(database, nullptr);
    if (db == nullptr)
        return;
    try
    {
        db->RollbackTransaction();
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Rolling back a transaction failed: %s", e.what());
    }
    catch (...)
    {
        // Anything else leaving a noexcept destructor would end the program.
        CTracer::Instance().Write(CTracer::ERROR, "Rolling back a transaction failed");
    }
}
} // namespace oc
