/*
 * Checks that an HTTPS transfer goes ahead only when the server's certificate comes from the
 * authority in ORVANE_CA_FILE and fits the host in the URL.
 */
#include "common/FixtureServer.h"
#include "common/TempFolder.h"
#include "common/TestPki.h"

#include <oc_basics/http/OCHttpRequest.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace
{
using orvane_test::runProcess;
using orvane_test::ScopedEnv;
using orvane_test::TempFolder;
using orvane_test::TestPki;

TEST(OCHttpTls, PeersAreVerifiedAgainstTheConfiguredAuthority)
{
    TestPki pki;
    // The server needs the certificate and key files, so the test cannot go on without them.
    ASSERT_TRUE(pki.ok);
    orvane_test::FixtureServer server("http/http_test_server.py", {"--tls-cert", pki.cert.getFullPathName(),
                                                                   "--tls-key", pki.key.getFullPathName()});
    ASSERT_TRUE(server.isRunning());
    const auto url = "https://127.0.0.1:" + juce::String(server.getPort()) + "/bytes?n=3";

    {
        // The system store does not know the test authority: the transfer must fail, never go ahead.
        ScopedEnv none("ORVANE_CA_FILE", "/nonexistent-ca-file.pem");
        // Made after the variable is set, which has to be in place by the time Perform() runs.
        oc::OCHttpRequest request;
        request.SetUrl(url);
        request.Perform();
        EXPECT_FALSE(request.Success());
        EXPECT_NE(request.Result(), 0);
    }
    {
        ScopedEnv ca("ORVANE_CA_FILE", pki.ca.getFullPathName());
        oc::OCHttpRequest request;
        request.SetUrl(url);
        request.Perform();
        EXPECT_TRUE(request.Success()) << curl_easy_strerror((CURLcode) request.Result());
        EXPECT_EQ(request.Response(), "aaa");
    }
    {
        // A certificate for another name is refused even with the right authority.
        ScopedEnv ca("ORVANE_CA_FILE", pki.ca.getFullPathName());
        oc::OCHttpRequest request;
        // Server, port and authority are those of the request that succeeded above; just the host
        // differs, so the refusal comes from the name check.
        request.SetUrl("https://localhost:" + juce::String(server.getPort()) + "/bytes?n=3");
        request.Perform();
        EXPECT_FALSE(request.Success());
    }
}
} // namespace
