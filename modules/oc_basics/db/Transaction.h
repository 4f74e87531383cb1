#pragma once

#include <oc_basics/db/Database.h>

#include <utility>

namespace oc
{
/** A transaction on one connection that rolls back unless it was committed: multi-statement changes
    hold one on the stack, so an exception half-way leaves the file as it was.

    Move-only. The destructor never throws; a failing rollback there is logged.
*/
class Transaction
{
public:
    /** An inactive transaction: commit and destruction do nothing. */
    Transaction() = default;
    /** Begins the transaction ("BEGIN IMMEDIATE TRANSACTION": the write lock is taken at once); throws oc::OrvaException when it cannot. */
    explicit Transaction(Database& database);
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&& other) noexcept;
    ~Transaction();

    /** Commits; afterwards the destructor does nothing. Throws when the commit fails, in which case
        the transaction is still open and the destructor rolls it back. */
    void commit();
    /** Rolls back at once; afterwards the destructor does nothing. */
    void rollback();
    bool isActive() const { return database != nullptr; }

private:
    void rollbackQuietly() noexcept;

    Database::Ptr database;

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
};
} // namespace oc
