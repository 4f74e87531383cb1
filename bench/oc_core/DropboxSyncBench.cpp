// A cloud-folder sync pass over a remote folder of 2,000 files that are all unchanged here: the listing
// fetched from the stand-in, each entry checked against its stored record, the folder hash stored.
#include "BenchMobileFolder.h"
#include "common/FixtureServer.h"

#include <oc_core/entities/DropboxRepository.h>
#include <oc_core/entities/MobileSchema.h>
#include <oc_core/webservices/ServiceSetting.h>
#include <oc_core/webservices/dropbox/DropboxProvider.h>

#include <oc_basics/db/Transaction.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
constexpr int remoteFiles = 2000;

// Reports a constant Wi-Fi connection, so the pass does not depend on the network state of the
// machine.
class WifiUp : public oc::INetworkReachabilityProvider
{
public:
    void Start() override {}
    void Stop() override {}
    void Close() override {}
    void GetReachability(bool& wifi, bool& wwan) override
    {
        wifi = true;
        wwan = false;
    }
    void AddListener(NetworkListener* listener, kt::CallQueue*) override
    {
        // Called directly and not through the queue, so the listener knows about the connection
        // before AddListener returns. No later change is ever reported.
        listener->OnNetworkStatusChanged(true, false);
    }
    void RemoveListener(NetworkListener*) override {}
};

void BM_DropboxSyncPassOver2000UnchangedFiles(benchmark::State& state)
{
    // The settings are the process's: this benchmark shares the mobile benchmarks' data folder.
    auto& mobile = orvane_bench::mobileFolder();
    const auto folder = mobile.folder;
    auto database = mobile.database;

    // The consumer key, consumer secret and access token pair written here are repeated in the
    // settings below; change them together.
    const auto data = folder.getChildFile("dropbox.json");
    data.replaceWithText(R"({"consumer_key": "ab12cd34ef56gh7", "consumer_secret": "s3cr3tk3y0000ab",
        "request_token": "rq7tok", "request_secret": "rq/s3cr+t", "access_token": "acc3ss",
        "access_secret": "acc3ss/s3cr3t", "generate": )" +
                         juce::String(remoteFiles) + "}");
    orvane_test::FixtureServer server("dropbox/dropbox_server.py", {"--data", data.getFullPathName()}, 600.0);
    if (!server.isRunning())
    {
        state.SkipWithError("the cloud-file stand-in did not start");
        return;
    }
    oc::ServiceSetting("DropboxApiUrl", server.url(""));
    oc::ServiceSetting("DropboxContentUrl", server.url(""));
    oc::ServiceSetting("DropboxAppKey", "ab12cd34ef56gh7");
    oc::ServiceSetting("DropboxAppSecret", "s3cr3tk3y0000ab");
    oc::Options::DropboxAccessToken("acc3ss");
    oc::Options::DropboxAccessTokenSecret("acc3ss/s3cr3t");

    // Every remote file is already here in the same revision.
    oc::DropboxRepository repository;
    repository.Init(database);
    {
        // One transaction for all 2,000 inserts avoids a commit per record, which would make the
        // setup slow.
        oc::Transaction transaction(*database);
        for (int i = 0; i < remoteFiles; ++i)
        {
            oc::Dropbox entry;
            entry.Path(juce::String::formatted("/Titel %04d.mp3", i));
            entry.Rev("1");
            entry.Bytes(1);
            repository.Insert(entry);
        }
        transaction.commit();
    }

    oc::DropboxProvider::Ptr provider = new oc::DropboxProvider();
    provider->SetNetworkReachabilityService(new WifiUp());
    provider->Start();

    // A pass ends by storing the folder's hash; without a stored hash the full listing is fetched.
    const auto storedHash = [&] { return repository.GetByPath("/").Hash(); };
    for (auto _ : state)
    {
        // Without this the hash left by the previous iteration would end the wait below at once.
        // It runs before the clock starts, so the delete is not timed.
        database->ExecNonQuery("DELETE FROM Dropbox WHERE Path = '/'");
        const auto start = std::chrono::steady_clock::now();
        provider->Sync();
        // Sync does not report completion here, so the stored hash is polled about every
        // millisecond. The measured time can therefore exceed the real pass by roughly one sleep
        // and one query.
        while (storedHash().isEmpty())
        {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
            {
                state.SkipWithError("the pass did not finish");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Manual timing needs a value from each iteration; this one covers the span from just
        // before Sync until the hash was seen.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * remoteFiles);

    // The provider is stopped and released before the repository closes and the local database
    // reference is dropped. The shared folder keeps its own reference for other benchmarks.
    provider->Stop();
    provider = nullptr;
    repository.Close();
    database = nullptr;
    // Guards the premise of the benchmark: a file in the local folder means that an entry was
    // downloaded, so the time would not be that of an unchanged pass.
    if (oc::IDropboxAPI::LocalFolder().getNumberOfChildFiles(juce::File::findFiles) != 0)
        state.SkipWithError("an unchanged file was fetched");
}
BENCHMARK(BM_DropboxSyncPassOver2000UnchangedFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
} // namespace
