/*
 * Checks the text handling around HTTP requests: building a query string from a map, tidying a
 * URL, the fixed user agent strings, and choosing a proxy from environment variables. The proxy
 * test creates its source once and changes the variables for each row, so the source has to read
 * the environment when it is asked and not when it is made.
 */
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/native/ProxySource.h>

#include "common/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using oc::HttpHelper;

TEST(HttpHelper, PrepareParamStringEncodesValuesOnly)
{
    EXPECT_EQ(HttpHelper::PrepareParamString(nullptr, {}), "");
    // Pairs come out ordered by key, not in the order given, and a space becomes %20, not a plus
    // sign.
    EXPECT_EQ(HttpHelper::PrepareParamString(nullptr, {{"b", "x y"}, {"a", "1"}}), "a=1&b=x%20y");
    // The key keeps its brackets as they are, while plus, slash and line feed in the value are
    // escaped. An empty value still gets its equals sign.
    EXPECT_EQ(HttpHelper::PrepareParamString(nullptr, {{"k[0]", "a+b/c~d_e.f-g\n"}, {"B", ""}}),
              "B=&k[0]=a%2Bb%2Fc~d_e.f-g%0A");
    // Text outside ASCII is escaped byte by byte in its UTF-8 form.
    EXPECT_EQ(HttpHelper::PrepareParamString(nullptr, {{"x", juce::String::fromUTF8("\xc3\xa9")}}),
              "x=%C3%A9");
}

TEST(HttpHelper, CleanUrl)
{
    // CleanUrl has two outputs: it changes its argument in place, compared with cleaned, and
    // returns a string, compared with result.
    struct Case
    {
        const char* input;
        const char* cleaned;
        const char* result;
    };
    const Case cases[] = {
        {" http://http://host/a\r\n", "http://host/a", "http://host/a"},
        {"HTTP://Http://host/a", "http://host/a", "http://host/a"},
        {"http://http://http://host/", "http://host/", "http://host/"},
        {"ht\rtp://host/\n", "http://host/", "http://host/"},
        {"mms://host/a\r\n", "mms://host/a", ""},
        {" https://host/a ", "https://host/a", ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        juce::String url(c.input);
        EXPECT_EQ(HttpHelper::CleanUrl(url), c.result);
        EXPECT_EQ(url, c.cleaned);
    }
}

TEST(HttpHelper, UserAgents)
{
    EXPECT_EQ(HttpHelper::UserAgentDefault(), HttpHelper::UserAgentMacOSSafari());
    EXPECT_TRUE(
        HttpHelper::UserAgentMacOSSafari().startsWith("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_8_4)"));
    EXPECT_EQ(HttpHelper::UserAgentWinamp(), "WinampMPEG/5.58");
}

TEST(EnvironmentProxySource, FollowsTheProxyVariables)
{
    using orvane_test::ScopedEnv;
    // When any is false the list must be empty, which stands for a direct connection; type, host
    // and port are then not compared.
    struct Case
    {
        const char* url;
        const char* httpProxy;
        const char* httpsProxy;
        const char* noProxy;
        oc::ProxyEntry::Type type;
        const char* host;
        int port;
        bool any;
    };
    // A proxy value may lack its scheme, its port defaults to 80, and user details do not end up
    // in the host. An https address ignores http_proxy. Entries in no_proxy match whole trailing
    // labels of the host: example and .radio.example cover radio.example, notradio.example does
    // not, and a star covers everything.
    const Case cases[] = {
        {"http://radio.example/s", "http://proxy.local:3128", "", "", oc::ProxyEntry::Type::HTTP,
         "proxy.local", 3128, true},
        {"http://radio.example/s", "proxy.local:8080", "", "", oc::ProxyEntry::Type::HTTP, "proxy.local",
         8080, true},
        {"http://radio.example/s", "http://user:pw@proxy.local", "", "", oc::ProxyEntry::Type::HTTP,
         "proxy.local", 80, true},
        {"https://radio.example/s", "http://p:1", "http://tls.proxy:3129", "", oc::ProxyEntry::Type::HTTP,
         "tls.proxy", 3129, true},
        {"https://radio.example/s", "http://p:1", "", "", oc::ProxyEntry::Type::Direct, "", 0, false},
        {"http://radio.example/s", "socks5://s.local:1080", "", "", oc::ProxyEntry::Type::SOCKS, "s.local",
         1080, true},
        {"http://radio.example/s", "http://p:1", "", "example", oc::ProxyEntry::Type::Direct, "", 0, false},
        {"http://radio.example/s", "http://p:1", "", ".radio.example, other", oc::ProxyEntry::Type::Direct,
         "", 0, false},
        {"http://127.0.0.1:8000/s", "http://p:1", "", "localhost,127.0.0.1", oc::ProxyEntry::Type::Direct, "",
         0, false},
        {"http://radio.example/s", "http://p:1", "", "*", oc::ProxyEntry::Type::Direct, "", 0, false},
        {"http://radio.example/s", "http://p:1", "", "notradio.example", oc::ProxyEntry::Type::HTTP, "p", 1,
         true},
    };
    const auto source = oc::ProxySource::CreateSystemSource();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.url) + " " + c.httpProxy + " " + c.httpsProxy + " " + c.noProxy);
        // The capitalised variants are set to empty so that values from the machine running the
        // tests cannot decide a row. The objects live for one pass of the loop.
        ScopedEnv http("http_proxy", c.httpProxy), https("https_proxy", c.httpsProxy),
            https2("HTTPS_PROXY", ""), no("no_proxy", c.noProxy), no2("NO_PROXY", "");
        const auto list = source->ProxiesForUrl(c.url);
        // Has to be fatal, because list[0] is read below.
        ASSERT_EQ(!list.empty(), c.any);
        if (c.any)
        {
            EXPECT_EQ(list[0].type, c.type);
            EXPECT_EQ(list[0].host, c.host);
            EXPECT_EQ(list[0].port, c.port);
        }
    }
}
} // namespace
