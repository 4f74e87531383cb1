/*
 * Shares one database connection with its owner and passes transaction calls on to it. Each of
 * those calls goes through requireDatabase, so using one before Init throws instead of following a
 * null pointer. Close does nothing here and keeps the connection.
 */
#include <oc_basics/db/Repository.h>

#include <oc_basics/exceptions/OrvaException.h>

namespace oc
{
Repository::Repository() = default;

Repository::Repository(juce::ReferenceCountedObjectPtr<Database> database) : db(std::move(database))
{
}

Repository::~Repository() = default;

void Repository::Init(juce::ReferenceCountedObjectPtr<Database> database)
{
    db = std::move(database);
}

void Repository::Close()
{
}

static Database& requireDatabase(const juce::ReferenceCountedObjectPtr<Database>& db)
{
    if (db == nullptr)
        throw OrvaException(__FILE__, __LINE__, "The repository has no database");
    return *db;
}

void Repository::BeginTransaction()
{
    requireDatabase(db).BeginTransaction();
}

void Repository::CommitTransaction()
{
    requireDatabase(db).CommitTransaction();
}

void Repository::RollbackTransaction()
{
    requireDatabase(db).RollbackTransaction();
}

Transaction Repository::transaction()
{
    return Transaction(requireDatabase(db));
}

Transaction Repository::transactionUnlessActive()
{
    auto& database = requireDatabase(db);
    // SQLite turns autocommit off inside an explicit transaction, so 0 means one is already open.
    if (sqlite3_get_autocommit(database.Handle()) == 0)
        return {};
    return Transaction(database);
}
} // namespace oc
