// Saving the settings: every key in one transaction (what Options::Save does) against one autocommit
// per statement, on a real database file in a temporary folder.
#include <oc_basics/db/Transaction.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
/** The settings of a fresh data folder, open for the whole run. */
struct SettingsFolder
{
    SettingsFolder()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("orvane-bench-settings", {}, false);
        ::setenv("ORVANE_DATA_DIR", folder.getFullPathName().toRawUTF8(), 1);
        oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
        oc::Options::Init("Orvane bench", "1", "1");
        oc::CTracer::Instance().SetTraceToStdOut(false);
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        oc::Options::Save();
        database = oc::Database::Create(oc::Options::DatabaseFile());
        for (const auto& key : oc::Options::persistedKeys())
        {
            juce::String value;
            oc::Options::getValueText(key, value);
            values.emplace_back(key, value);
        }
    }

    ~SettingsFolder()
    {
        database = nullptr;
        oc::Options::Close();
        folder.deleteRecursively();
    }

    /** The statements of a save: one Exists and one update or insert per key. */
    void storeAll()
    {
        for (const auto& [key, value] : values)
            database->Store(key, value);
    }

    juce::File folder;
    oc::Database::Ptr database;
    std::vector<std::pair<juce::String, juce::String>> values;
};

SettingsFolder& settings()
{
    static SettingsFolder instance;
    return instance;
}

void SaveAllKeysInOneTransaction(benchmark::State& state)
{
    auto& s = settings();
    for (auto _ : state)
    {
        oc::Transaction transaction(*s.database);
        s.storeAll();
        transaction.commit();
    }
    state.counters["keys"] = (double) s.values.size();
}

void SaveAllKeysAutocommit(benchmark::State& state)
{
    auto& s = settings();
    for (auto _ : state)
        s.storeAll();
    state.counters["keys"] = (double) s.values.size();
}

void OptionsSave(benchmark::State& state)
{
    settings();
    for (auto _ : state)
        oc::Options::Save();
}
} // namespace

BENCHMARK(SaveAllKeysInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAllKeysAutocommit)->Unit(benchmark::kMillisecond);
BENCHMARK(OptionsSave)->Unit(benchmark::kMillisecond);
