#pragma once

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orvane_test
{
/** A second connection to the file that holds a write transaction (as another part of the program
    saving at the same moment would) and commits it a while after release() was called, so a write
    started right after release() meets the lock and must wait for it. */
class WriteLockHolder
{
public:
    WriteLockHolder(const juce::File& file, const char* tableSql, const char* insertSql)
    {
        sqlite3_open(file.getFullPathName().toRawUTF8(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, tableSql, nullptr, nullptr, nullptr);
        holding = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, insertSql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    ~WriteLockHolder()
    {
        if (committer.joinable())
            committer.join();
        sqlite3_close(db);
    }

    bool isHolding() const { return holding; }

    /** Commits after holdMs on a thread of its own; the caller writes meanwhile. */
    void release(int holdMs = 300)
    {
        committer = std::thread(
            [this, holdMs]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                commitResult = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            });
    }

    /** Waits for the commit and gives its result. */
    int committed()
    {
        if (committer.joinable())
            committer.join();
        return commitResult;
    }

private:
    sqlite3* db = nullptr;
    bool holding = false;
    std::thread committer;
    std::atomic<int> commitResult{-1};
};
} // namespace orvane_test
