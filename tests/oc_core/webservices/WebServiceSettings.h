#pragma once

#include "common/TempFolder.h"

#include <kt_concurrent/threads/ManualCallQueue.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>

#include <juce_core/juce_core.h>

namespace orvane_test
{
/** Settings in a private data folder (real database file, in-memory credential store) for the lifetime
    of the object; tests then point the service URLs at their stand-ins. */
class WebServiceSettings
{
public:
    WebServiceSettings() : dataEnv("ORVANE_DATA_DIR", temp.getChild("data").getFullPathName())
    {
        oc::OCHttp::Init();
        oc::Options::Close();
        oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
        oc::Options::Init("Orvane for Linux", "1.2", "34");
        oc::Options::UpgradeDB(11);
        oc::Options::Load();
        oc::Options::StorageDirectory(temp.getChild("storage"));
    }
    ~WebServiceSettings() { oc::Options::Close(); }

    juce::File dataFolder() const { return temp.getChild("data"); }
    juce::File storage() const { return temp.getChild("storage"); }
    const TempFolder& folder() const { return temp; }

private:
    TempFolder temp;
    ScopedEnv dataEnv;
};

/** A listener queue the test drains itself while it waits. */
class TestQueue : public kt::ManualCallQueue
{
public:
    TestQueue() : kt::ManualCallQueue("Test Listener Queue") {}
};
} // namespace orvane_test
