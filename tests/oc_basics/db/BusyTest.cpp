#include "DbTestSupport.h"
#include "WriteLockHolder.h"

#include <oc_basics/db/Repository.h>

#include <oc_basics/tracer/CTracer.h>

#include <chrono>
#include <thread>

using namespace orvane_test;

namespace
{
/** A second connection to the same file, opened directly on SQLite so it shares nothing with ours. */
class OtherConnection
{
public:
    explicit OtherConnection(const juce::File& file)
    {
        sqlite3_open(file.getFullPathName().toRawUTF8(), &db);
        sqlite3_busy_timeout(db, 5000);
    }
    ~OtherConnection() { sqlite3_close(db); }

    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    sqlite3* db = nullptr;
};

class BusyTest : public DbFixture
{
protected:
    void SetUp() override
    {
        db = oc::Database::Create(dbFile());
        db->ExecNonQuery("CREATE TABLE T (N INTEGER)");
        db->SetBusyTimeout(50);
    }

    oc::Database::Ptr db;
};

using Clock = std::chrono::steady_clock;
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}
} // namespace

TEST_F(BusyTest, WaitsThroughALockHeldForABoundedTime)
{
    auto& tracer = oc::CTracer::Instance();
    const auto log = temp.getChild("busy.log");
    tracer.SetTraceFile(log);
    tracer.SetTraceLevel(oc::CTracer::WARNING);
    // Long enough that a loaded machine still answers well within ten timeouts.
    db->SetBusyTimeout(200);

    OtherConnection other(dbFile());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    // The lock goes once our step has waited one full timeout and said so (warnings reach the file at
    // once), so the test does not depend on how fast either thread gets to run.
    std::thread releaser(
        [&]
        {
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < deadline && !log.loadFileAsString().contains("retrying (1 of 9)"))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            other.exec("COMMIT");
        });

    const auto start = Clock::now();
    EXPECT_NO_THROW(db->ExecNonQuery("INSERT INTO T VALUES (1)"));
    const auto elapsed = msSince(start);
    releaser.join();
    EXPECT_GE(elapsed, 200);
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 1);

    tracer.SetTraceLevel(oc::CTracer::NONE); // closes the file
    EXPECT_TRUE(log.loadFileAsString().contains(
        "] WARNING Database Orvane.db stayed locked for 200 ms, retrying (1 of 9)"));
}

TEST_F(BusyTest, GivesUpAfterTenFullTimeouts)
{
    OtherConnection other(dbFile());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);

    const auto start = Clock::now();
    EXPECT_EQ(thrownMessage([&] { db->ExecNonQuery("INSERT INTO T VALUES (1)"); }),
              "sqlite3_step failed with error code 5: database is locked");
    const auto elapsed = msSince(start);
    EXPECT_GE(elapsed, 10 * 50 - 20);
    EXPECT_LT(elapsed, 5000);
    other.exec("ROLLBACK");
}

// Our connection holds a read lock and wants to write while the other one waits to commit: neither
// can go on, so SQLite answers busy without waiting and the step must fail at once instead of spinning.
TEST_F(BusyTest, BusyWithoutWaitingFailsAtOnce)
{
    db->ExecNonQuery("INSERT INTO T VALUES (1)");
    db->SetBusyTimeout(3000);

    OtherConnection other(dbFile());
    db->ExecNonQuery("BEGIN DEFERRED"); // raw SQL can still open a transaction that reads first
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 1); // holds SHARED until the transaction ends
    ASSERT_EQ(other.exec("BEGIN"), SQLITE_OK);
    ASSERT_EQ(other.exec("INSERT INTO T VALUES (2)"), SQLITE_OK); // RESERVED
    int commitResult = -1;
    std::thread committer([&] { commitResult = other.exec("COMMIT"); }); // PENDING, waits for our SHARED
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const auto start = Clock::now();
    EXPECT_EQ(thrownMessage([&] { db->ExecNonQuery("INSERT INTO T VALUES (3)"); }),
              "sqlite3_step failed with error code 5: database is locked");
    EXPECT_LT(msSince(start), 1000);

    db->RollbackTransaction();
    committer.join();
    EXPECT_EQ(commitResult, SQLITE_OK);
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 2);
}

// A transaction that reads before it writes must not be caught holding a read lock while another
// connection writes: it takes the write lock when it begins, and waits for it there.
TEST_F(BusyTest, RepositoryTransactionThatReadsFirstWaitsForAnotherWriter)
{
    db->SetBusyTimeout(5000);
    oc::Repository repository(db);
    WriteLockHolder other(dbFile(), "SELECT 1", "INSERT INTO T VALUES (1)");
    ASSERT_TRUE(other.isHolding());
    other.release();

    EXPECT_NO_THROW({
        auto transaction = repository.transaction();
        if (db->ExecGetCount("SELECT COUNT(*) FROM T WHERE N = 2") == 0)
            db->ExecNonQuery("INSERT INTO T VALUES (2)");
        transaction.commit();
    });
    EXPECT_EQ(other.committed(), SQLITE_OK);
    EXPECT_EQ(db->ExecGetCount("SELECT COUNT(*) FROM T"), 2);
}
