/*
 * Gives a whole test suite one HTTP server process and one folder for it to serve, both made
 * before the suite's first test and released after its last. Tests build addresses with url and
 * look up what the server received with lastRequest. The request log is shared too, so a lookup
 * can find an entry from an earlier test if the target prefix is not distinct.
 */
#pragma once

#include "common/FixtureServer.h"
#include "common/TempFolder.h"

#include <oc_basics/http/OCHttp.h>

#include <gtest/gtest.h>

namespace orvane_test
{
/** One raw HTTP fixture server (tests/fixtures/http/http_test_server.py) shared by a test suite. */
class HttpServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        oc::OCHttp::Init();
        filesFolder = std::make_unique<juce::TemporaryFile>();
        // TemporaryFile only picks an unused name; the folder must exist before the server is
        // started with its path.
        filesFolder->getFile().createDirectory();
        server = std::make_unique<FixtureServer>(
            "http/http_test_server.py",
            juce::StringArray{"--files", filesFolder->getFile().getFullPathName()}, 300.0);
        ASSERT_TRUE(server->isRunning());
    }

    static void TearDownTestSuite()
    {
        // The server goes first, so nothing is serving from the folder while it is deleted.
        server.reset();
        filesFolder->getFile().deleteRecursively();
        filesFolder.reset();
    }

    static juce::String url(const juce::String& path) { return server->url(path); }
    /** The last request the server logged whose target starts with the prefix. */
    static juce::var lastRequest(const juce::String& targetPrefix)
    {
        const auto all = server->requests();
        // Goes from newest to oldest, so the latest match wins; without a match the result is a
        // void var.
        for (int i = all.size(); --i >= 0;)
            if (all[i]["target"].toString().startsWith(targetPrefix))
                return all[i];
        return {};
    }

    static inline std::unique_ptr<FixtureServer> server;
    static inline std::unique_ptr<juce::TemporaryFile> filesFolder;
};
} // namespace orvane_test
