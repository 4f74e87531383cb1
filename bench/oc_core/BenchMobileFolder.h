#pragma once

// The data folder the mobile layer's benchmarks share: one per process, since the settings are too.
#include <oc_core/entities/MobileSchema.h>

#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <cstdlib>

namespace orvane_bench
{
/** A fresh data folder with the library and the mobile tables, open for the whole run. */
struct MobileFolder
{
    MobileFolder()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("orvane-bench-mobile", {}, false);
        ::setenv("ORVANE_DATA_DIR", folder.getFullPathName().toRawUTF8(), 1);
        oc::OCHttp::Init();
        oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
        oc::Options::Init("Orvane bench", "1", "1");
        oc::CTracer::Instance().SetTraceToStdOut(false);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        oc::Options::StorageDirectory(folder.getChildFile("storage"));
        database = oc::Database::Create(oc::Options::DatabaseFile());
        oc::MobileSchema::Create(*database);
    }

    ~MobileFolder()
    {
        database = nullptr;
        oc::Options::Close();
        folder.deleteRecursively();
    }

    juce::File folder;
    oc::Database::Ptr database;
};

inline MobileFolder& mobileFolder()
{
    static MobileFolder instance;
    return instance;
}
} // namespace orvane_bench
