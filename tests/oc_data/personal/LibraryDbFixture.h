#pragma once

#include "oc_basics/db/DbTestSupport.h"

namespace orvane_test
{
/** A fresh library database with the shipped schema in a temp data folder. */
class LibraryDbFixture : public DbFixture
{
protected:
    void SetUp() override
    {
        useShippedSchema();
        db = oc::Database::Init(dbFile());
    }

    int count(const juce::String& sql) { return db->ExecGetCount(sql); }

    oc::Database::Ptr db;
};
} // namespace orvane_test
