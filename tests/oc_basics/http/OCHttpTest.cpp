/*
 * Runs the HTTP request classes against a live test server and checks both what they send and what
 * they make of the answer. A test sets the URL and options first, then calls Perform(), which
 * returns when the transfer has ended, and reads result, headers and body afterwards. Failures of
 * a transfer show up as a libcurl code in Result(), while set-up faults and exceptions from hooks
 * are thrown out of Perform(). The proxy source is shared by all requests in the process, so a
 * test that replaces it has to put it back.
 */
#include "HttpTestServer.h"

#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/files/MemoryReader.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/http/OCHttpPut.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/native/ProxySource.h>

#include <curl/curl.h>

namespace
{
using oc::OCHttp;
using oc::OCHttpRequest;
using orvane_test::HttpServerTest;

class OCHttpTest : public HttpServerTest
{
};

// Turns text into bare hex digits for a query, so "AB" becomes "4142" and needs no escaping. The
// length comes from strlen(), so the text ends at its first null byte.
juce::String hexOf(const char* utf8)
{
    return juce::String::toHexString(utf8, (int) strlen(utf8), 0).removeCharacters(" ");
}

TEST_F(OCHttpTest, GetFieldsAreEncodedInKeyOrderWithPercentBlanks)
{
    OCHttpRequest request;
    request.SetUrl(url("/echo"));
    // The entries are listed out of order on purpose; std::map sorts them to a, b, c. In the last
    // value the umlaut becomes its two UTF-8 bytes, %C3%A4, and the plus and ampersand have to be
    // escaped, since a server would otherwise read them as a blank and a field separator.
    request.SetGetFields(std::map<juce::String, juce::String>{
        {"b", "x y"}, {"a", "1"}, {"c", juce::String::fromUTF8("\xc3\xa4+&")}});
    request.Perform();
    ASSERT_TRUE(request.Success());
    EXPECT_EQ(lastRequest("/echo")["target"].toString(), "/echo?a=1&b=x%20y&c=%C3%A4%2B%26");
}

// Header lines are read as UTF-8, else Latin-1; bytes that look like a byte-order mark are characters,
// never a switch to UTF-16 that turns the line into garbage (taken for a status line, it used to wipe
// the headers before it).
TEST_F(OCHttpTest, HeaderLinesAreUtf8OrLatin1WhateverTheirFirstBytes)
{
    struct Case
    {
        const char* line;
        // Expected in lower case, whatever the spelling sent: "X-Odd" is looked up as "x-odd".
        const char* name;
        const char* value; // UTF-8
    };
    // In the first row 0xFF and 0xFE are not valid UTF-8, so each byte becomes one character,
    // U+00FF and U+00FE, written here as C3 BF C3 BE. The third row is valid UTF-8 and keeps its
    // mark as part of the name. In the fourth, byte 0x80 is expected as the euro sign, which is
    // its Windows-1252 meaning.
    const Case cases[] = {
        {"\xff\xfeX-Odd: 1", "\xc3\xbf\xc3\xbex-odd", "1"},
        {"\xfe\xffX-Odd: 1", "\xc3\xbe\xc3\xbfx-odd", "1"},
        {"\xef\xbb\xbfX-Odd: 1", "\xef\xbb\xbfx-odd", "1"},
        {"icy-name: Caf\xe9 \x80", "icy-name", "Caf\xc3\xa9 \xe2\x82\xac"},
        {"icy-name: Caf\xc3\xa9", "icy-name", "Caf\xc3\xa9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        OCHttpRequest request;
        request.SetUrl(url("/rawheader?hex=" + hexOf(c.line)));
        request.Perform();
        ASSERT_TRUE(request.Success());
        // The ordinary headers of the same answer have to come through untouched, whatever the odd
        // line holds.
        EXPECT_EQ(request.ContentType(), "text/plain");
        EXPECT_EQ(request.ResponseHeader("x-before"), "1");
        EXPECT_EQ(request.ResponseHeader("x-after"), "2");
        EXPECT_EQ(request.ResponseHeader(juce::String::fromUTF8(c.name)), juce::String::fromUTF8(c.value));
    }
}

TEST_F(OCHttpTest, GetQueryTextGetsOneQuestionMark)
{
    for (const auto* query : {"q=1", "?q=1"})
    {
        OCHttpRequest request;
        // GetQuery() works from the fields alone, without a URL or a transfer. A leading question
        // mark in the text is accepted and not doubled.
        request.SetGetFields(juce::String(query));
        EXPECT_EQ(request.GetQuery(), "?q=1");
    }
}

TEST_F(OCHttpTest, PostBodyAnnouncesItsUtf8ByteCount)
{
    // This text has 23 characters but 27 bytes in UTF-8: each umlaut adds one byte and the euro
    // sign two. A length counted in characters would cut the last four bytes off.
    const auto body = juce::String::fromUTF8("name=J\xc3\xbcrgen&city=K\xc3\xb6ln \xe2\x82\xac");
    OCHttpRequest request;
    request.SetUrl(url("/echo"));
    request.SetRequestMethod(OCHttp::ePOST);
    request.SetPostFields(body);
    request.Perform();
    ASSERT_TRUE(request.Success());
    const auto reply = juce::JSON::parse(request.Response());
    EXPECT_EQ((int) reply["length"], (int) body.getNumBytesAsUTF8());
    EXPECT_EQ(reply["headers"]["Content-Length"].toString(), juce::String((int) body.getNumBytesAsUTF8()));
    EXPECT_EQ(reply["headers"]["Content-Type"].toString(), "application/x-www-form-urlencoded");
    // The checksum shows that the bytes themselves arrived unchanged, which equal lengths alone
    // would not.
    EXPECT_EQ(reply["md5"].toString(), oc::Crypto::MD5(body));
}

TEST_F(OCHttpTest, PostFieldMapReplacesTheBodyText)
{
    OCHttpRequest request;
    request.SetUrl(url("/echo"));
    request.SetRequestMethod(OCHttp::ePOST);
    request.SetPostFields(juce::String("ignored=1"));
    // The second call replaces the first text as a whole and does not append to it. The map puts
    // "lang" before "z", and the blank is sent as %20, not as a plus.
    request.SetPostFields(std::map<juce::String, juce::String>{{"z", "a b"}, {"lang", "de"}});
    request.Perform();
    ASSERT_TRUE(request.Success());
    EXPECT_EQ(juce::JSON::parse(request.Response())["body"].toString(), "lang=de&z=a%20b");
}

TEST_F(OCHttpTest, ContentTypeAndCharsetComeFromTheAnswer)
{
    struct Case
    {
        const char* type;
        const char* contentType;
        const char* charset;
    };
    // The media type is expected in lower case, while the charset keeps the spelling of the
    // answer. In the last row the parameter has no "charset=" and is itself taken as the charset.
    const Case cases[] = {
        {"Audio/MPEG; charset=UTF-8", "audio/mpeg", "UTF-8"},
        {"text/html", "text/html", "previous"}, // no parameter: the charset stays
        {"text/plain;charset=Windows-1252", "text/plain", "Windows-1252"},
        {"text/plain; utf-16", "text/plain", "utf-16"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        OCHttpRequest request;
        // Set beforehand so that a charset left alone by the answer can be told from one that was
        // cleared.
        request.SetCharset("previous");
        request.SetUrl(url("/bytes?n=3&type=" + juce::URL::addEscapeChars(c.type, true)));
        request.Perform();
        ASSERT_TRUE(request.Success());
        EXPECT_EQ(request.ContentType(), c.contentType);
        EXPECT_EQ(request.Charset(), c.charset);
        // Header names are found in any case: this one and the upper-case one below are both
        // stored in some other spelling or looked up regardless of it.
        EXPECT_EQ(request.ResponseHeader("Content-Length"), "3");
        EXPECT_TRUE(request.ResponseHeaderExists("CONTENT-TYPE"));
        for (const auto& [name, value] : request.ResponseHeaders())
            EXPECT_FALSE(name.startsWith("http/")) << "status line stored as header: " << name;
    }
}

TEST_F(OCHttpTest, MaximumSizeAcceptsExactlyTheLimit)
{
    struct Case
    {
        int maxSize;
        int bodySize;
        bool success;
    };
    // A body of 10 bytes passes a limit of 10 and one of 11 fails. A limit of 0 means no limit,
    // and an empty body is still a success.
    for (const auto& c : {Case{10, 10, true}, Case{10, 11, false}, Case{0, 200000, true}, Case{10, 0, true}})
    {
        SCOPED_TRACE(juce::String(c.maxSize) + "/" + juce::String(c.bodySize));
        OCHttpRequest request(c.maxSize);
        request.SetUrl(url("/bytes?n=" + juce::String(c.bodySize)));
        request.Perform();
        // A body over the limit ends with CURLE_WRITE_ERROR, the code libcurl gives when a
        // callback does not accept the data offered to it.
        EXPECT_EQ(request.Success(), c.success);
        if (c.success)
            EXPECT_EQ(request.Response().length(), c.bodySize);
        else
            EXPECT_EQ(request.Result(), CURLE_WRITE_ERROR);
    }
}

TEST_F(OCHttpTest, SuccessIgnoresTheHttpStatus)
{
    OCHttpRequest request;
    request.SetUrl(url("/status?code=404&body=gone"));
    request.Perform();
    // Success() speaks for the transfer alone, so a caller who cares about a 404 must look at
    // ResponseCode() too. The body of the error page is kept.
    EXPECT_TRUE(request.Success());
    EXPECT_EQ(request.ResponseCode(), 404);
    EXPECT_EQ(request.Response(), "gone");
}

TEST_F(OCHttpTest, CharacterSplitAcrossChunksStaysWhole)
{
    // The text has 16 bytes: the umlaut lies at offsets 2 and 3, the sharp s at 4 and 5, the euro
    // sign at 8 to 10 and the note at 12 to 15. A cut after 3 or 9 bytes falls inside a character,
    // one after 4 or 12 between two. The literal is in two pieces because the "e" would otherwise
    // be read as a further digit of the escape before it.
    const char* text = "Gr\xc3\xbc\xc3\x9f"
                       "e \xe2\x82\xac \xf0\x9f\x8e\xb5";
    for (const int split : {3, 4, 9, 12})
    {
        SCOPED_TRACE(split);
        OCHttpRequest request;
        request.SetUrl(url("/text?split=" + juce::String(split) + "&hex=" + hexOf(text)));
        request.Perform();
        ASSERT_TRUE(request.Success());
        EXPECT_EQ(request.Response(), juce::String::fromUTF8(text));
    }
}

TEST_F(OCHttpTest, Utf16BodyWithByteOrderMarkIsDecoded)
{
    OCHttpRequest request;
    // After the mark FF FE the low byte comes first: 48 00 is "H", 69 00 is "i" and E4 00 is the
    // umlaut.
    request.SetUrl(url("/text?hex=fffe48006900e400"));
    request.Perform();
    EXPECT_EQ(request.Response(), juce::String::fromUTF8("Hi\xc3\xa4"));
}

TEST_F(OCHttpTest, SlowTrickleIsAbortedByTheLowSpeedLimit)
{
    OCHttpRequest request;
    request.SetUrl(url("/trickle?rate=64&total=100000"));
    request.SetReceiveTimeout(1);
    // The counter is unsigned and 32 bits wide, so the difference taken below stays right even if
    // it wraps during the test.
    const auto start = juce::Time::getMillisecondCounter();
    request.Perform();
    EXPECT_EQ(request.Result(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(request.Success());
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 8000u);
}

TEST_F(OCHttpTest, RedirectsFollowHttpOnly)
{
    {
        OCHttpRequest request;
        // The target is a URL with a query of its own and is escaped to travel as one parameter
        // value.
        request.SetUrl(url("/redirect?to=" + juce::URL::addEscapeChars(url("/bytes?n=5"), true)));
        request.Perform();
        EXPECT_TRUE(request.Success());
        // The code is that of the final answer, not of the redirect.
        EXPECT_EQ(request.ResponseCode(), 200);
        EXPECT_EQ(request.Response(), "aaaaa");
    }
    // Each target is refused as a failed transfer, without an exception. The search for "root:"
    // makes sure that no text of the local file ends up in the response.
    for (const auto* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x"})
    {
        SCOPED_TRACE(target);
        OCHttpRequest request;
        request.SetUrl(url("/redirect?to=" + juce::URL::addEscapeChars(target, true)));
        request.Perform();
        EXPECT_FALSE(request.Success());
        EXPECT_NE(request.Result(), 0);
        EXPECT_FALSE(request.Response().contains("root:"));
    }
    {
        OCHttpRequest request;
        // The restriction holds for the first URL as well, not just for the target of a redirect.
        request.SetUrl("file:///etc/passwd");
        request.Perform();
        EXPECT_EQ(request.Result(), CURLE_UNSUPPORTED_PROTOCOL);
        EXPECT_TRUE(request.Response().isEmpty());
    }
}

TEST_F(OCHttpTest, OnlyTheLastAnswerOfARedirectDescribesTheBody)
{
    OCHttpRequest request;
    request.SetCharset("previous");
    // The redirect answers text/plain with a Location; the final answer has an empty Content-Type.
    request.SetUrl(url("/redirect?to=" + juce::URL::addEscapeChars(url("/text?hex=4142&type="), true)));
    request.Perform();
    ASSERT_TRUE(request.Success());
    EXPECT_EQ(request.Response(), "AB");
    // An empty type must replace the redirect's text/plain and not let it linger. The charset set
    // at the start stays, as the final answer names none, and the headers are those of the last
    // answer alone.
    EXPECT_EQ(request.ContentType(), "");
    EXPECT_EQ(request.Charset(), "previous");
    EXPECT_FALSE(request.ResponseHeaderExists("location"));
    EXPECT_EQ(request.ResponseHeader("content-length"), "2");
}

TEST_F(OCHttpTest, IcyStatusLineIsAcceptedThroughAnAlias)
{
    OCHttpRequest request;
    request.SetUrl(url("/icy?n=100"));
    // The status line here does not begin with HTTP/. The alias makes libcurl treat it as a 200
    // answer and read the lines after it as headers, so it has to be added before Perform().
    request.AddHttp200Alias("ICY 200 OK");
    request.Perform();
    EXPECT_TRUE(request.Success());
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.ContentType(), "audio/mpeg");
    EXPECT_EQ(request.ResponseHeader("icy-name"), "Fixture");
    EXPECT_EQ(request.Response().getNumBytesAsUTF8() > 0, true);
}

TEST_F(OCHttpTest, RequestHeadersAndUserAgentAreSent)
{
    OCHttpRequest request;
    request.SetUrl(url("/echo"));
    // The header is given as one whole line, name and value together.
    request.AddHeader("X-Orvane: yes");
    request.SetUserAgent(oc::HttpHelper::UserAgentWinamp());
    request.Perform();
    const auto reply = juce::JSON::parse(request.Response());
    EXPECT_EQ(reply["headers"]["X-Orvane"].toString(), "yes");
    EXPECT_EQ(reply["headers"]["User-Agent"].toString(), "WinampMPEG/5.58");

    // A second request that sets no agent shows that the default is sent then.
    OCHttpRequest byDefault;
    byDefault.SetUrl(url("/echo"));
    byDefault.Perform();
    EXPECT_EQ(juce::JSON::parse(byDefault.Response())["headers"]["User-Agent"].toString(),
              oc::HttpHelper::UserAgentDefault());
}

TEST_F(OCHttpTest, SetUpFaultsThrow)
{
    OCHttpRequest noUrl;
    EXPECT_THROW(noUrl.Perform(), oc::OrvaException);
    OCHttpRequest noAgent;
    noAgent.SetUrl(url("/echo"));
    // An empty agent replaces the default and counts as missing, so Perform() throws here.
    noAgent.SetUserAgent({});
    EXPECT_THROW(noAgent.Perform(), oc::OrvaException);
    OCHttpRequest badMethod;
    badMethod.SetUrl(url("/echo"));
    badMethod.SetRequestMethod((OCHttp::eRequestMethod) 7);
    // EXPECT_THROW would not show the message, so the exception is caught by hand; FAIL() reports
    // the case where Perform() returns normally.
    try
    {
        badMethod.Perform();
        FAIL() << "no exception";
    }
    catch (const oc::OrvaException& e)
    {
        EXPECT_STREQ(e.what(), "Unknown request method 7");
    }
}

TEST_F(OCHttpTest, ConnectionFailureIsAResultNotAnException)
{
    OCHttpRequest request;
    request.SetUrl(url("/drop"));
    request.Perform();
    EXPECT_FALSE(request.Success());
    EXPECT_NE(request.Result(), 0);
    // No status line was received, which leaves the code at 0.
    EXPECT_EQ(request.ResponseCode(), 0);
}

TEST_F(OCHttpTest, PutUploadsTheReader)
{
    std::vector<juce::uint8> bytes(300000);
    // The factor 31 is odd, so the pattern runs through all 256 byte values before it repeats: 7,
    // 38, 69 and so on, wrapping from 255 to 30. Null bytes are among them, so a body handled as
    // text would not pass.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (juce::uint8)(i * 31 + 7);
    oc::OCHttpPut put(new oc::MemoryReader(bytes));
    put.SetUrl(url("/upload"));
    put.Perform();
    ASSERT_TRUE(put.Success());
    const auto reply = juce::JSON::parse(put.Response());
    EXPECT_EQ(reply["method"].toString(), "PUT");
    EXPECT_EQ((int) reply["length"], (int) bytes.size());
    // The sum is taken from a fresh reader over the same bytes, since the upload has used up the
    // first one.
    EXPECT_EQ(reply["md5"].toString(), oc::Crypto::MD5(new oc::MemoryReader(bytes)));
}

TEST_F(OCHttpTest, StalledUploadIsAbortedByTheLowSpeedLimit)
{
    std::vector<juce::uint8> bytes(32 * 1024 * 1024, 'u'); // far more than the socket buffers hold
    oc::OCHttpPut put(new oc::MemoryReader(bytes));
    put.SetUrl(url("/stall-upload?seconds=20"));
    // The receive timeout also guards the sending direction: once the buffers are full nothing
    // moves any more, and the transfer has to end.
    put.SetReceiveTimeout(1);
    const auto start = juce::Time::getMillisecondCounter();
    put.Perform();
    EXPECT_FALSE(put.Success());
    EXPECT_EQ(put.Result(), CURLE_OPERATION_TIMEDOUT);
    // The bound is well below the 20 seconds asked of the server, so the request must have given
    // up by itself.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 10000u);
}

/** A request whose hooks throw where the test says, as a stream sink or a listener may. */
class ThrowingRequest : public OCHttpRequest
{
public:
    enum class Where
    {
        Write,
        Progress
    };
    explicit ThrowingRequest(Where place) : where(place) {}
    // Counts the calls of FinishedImpl(), which must come to exactly one even when a hook has
    // thrown.
    int finished = 0;

protected:
    // Throws before the base class sees the data, so nothing of the body is stored in that case.
    size_t WriteImpl(void* data, size_t size, size_t count) override
    {
        if (where == Where::Write)
            throw oc::OrvaException(__FILE__, __LINE__, "sink failed");
        return OCHttpRequest::WriteImpl(data, size, count);
    }
    // Returning 0 lets libcurl carry on; any other value would end the transfer.
    int ProgressImpl(double, double, double, double) override
    {
        if (where == Where::Progress)
            throw std::runtime_error("listener failed");
        return 0;
    }
    // Counts first and then lets the base class do its own finishing.
    void FinishedImpl() override
    {
        ++finished;
        OCHttpRequest::FinishedImpl();
    }

private:
    Where where;
};

TEST_F(OCHttpTest, ExceptionFromAHookEndsTheTransferAndIsRethrownAfterFinishing)
{
    struct Case
    {
        ThrowingRequest::Where where;
        const char* message;
        int result;
    };
    // An exception must not pass through libcurl's C code. The expected codes show that libcurl
    // ended the transfer in its regular way, and the exception comes out of Perform() after that.
    for (const auto& c :
         {Case{ThrowingRequest::Where::Write, "sink failed", CURLE_WRITE_ERROR},
          Case{ThrowingRequest::Where::Progress, "listener failed", CURLE_ABORTED_BY_CALLBACK}})
    {
        SCOPED_TRACE(c.message);
        // Declared outside the try block, so that its state can still be read once the exception
        // has been caught.
        ThrowingRequest request(c.where);
        request.SetUrl(url("/bytes?n=100000"));
        try
        {
            request.Perform();
            FAIL() << "no exception";
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(request.finished, 1);
        EXPECT_FALSE(request.Success());
    }
    // The transfer layer is still sound afterwards.
    OCHttpRequest next;
    next.SetUrl(url("/bytes?n=4"));
    next.Perform();
    EXPECT_EQ(next.Response(), "aaaa");
}

/** A proxy list of our own, in place of the system's. */
class ListProxySource : public oc::IProxySource
{
public:
    explicit ListProxySource(std::vector<oc::ProxyEntry> list) : entries(std::move(list)) {}
    std::vector<oc::ProxyEntry> ProxiesForUrl(const juce::String& forUrl) override
    {
        // Records each question, so a test can see how often and with which URL the list was asked
        // for.
        askedFor.add(forUrl);
        return entries;
    }
    std::vector<oc::ProxyEntry> entries;
    juce::StringArray askedFor;
};

TEST_F(OCHttpTest, FirstHttpProxyOfTheSystemListIsUsed)
{
    const int port = server->getPort();
    // The first entry is passed over as it is not an HTTP proxy, the second for its empty host.
    // The third is the test server itself and must be chosen; the fourth leads to port 1, where
    // the request would fail.
    auto source = std::make_shared<ListProxySource>(
        std::vector<oc::ProxyEntry>{{oc::ProxyEntry::Type::SOCKS, "127.0.0.1", 1},
                                    {oc::ProxyEntry::Type::HTTP, "", port}, // no host: skipped
                                    {oc::ProxyEntry::Type::HTTP, "127.0.0.1", port},
                                    {oc::ProxyEntry::Type::HTTP, "127.0.0.1", 1}});
    oc::ProxySource::Set(source);

    OCHttpRequest request;
    // Names under .invalid do not resolve, so the request can succeed only by way of the proxy.
    request.SetUrl("http://station.invalid/stream");
    request.SetGetFields(juce::String("token=secret"));
    request.Perform();
    // Reset before the first ASSERT, which may leave the test early; later tests would otherwise
    // run with this list.
    oc::ProxySource::Set(nullptr);

    ASSERT_TRUE(request.Success()) << request.Result();
    // A proxy is sent the full URL as the request target, not just the path.
    EXPECT_EQ(juce::JSON::parse(request.Response())["target"].toString(),
              "http://station.invalid/stream?token=secret");
    ASSERT_EQ(source->askedFor.size(), 1);
    EXPECT_EQ(source->askedFor[0], "http://station.invalid/stream"); // asked without the query
}

TEST_F(OCHttpTest, NoProxyEntryMeansADirectConnectionEvenWithProxyVariables)
{
    // libcurl reads this variable by itself when no proxy is set. It points to port 1, so the
    // transfer succeeds only if the empty list takes precedence.
    orvane_test::ScopedEnv proxy("http_proxy", "http://127.0.0.1:1");
    oc::ProxySource::Set(std::make_shared<ListProxySource>(std::vector<oc::ProxyEntry>{}));
    OCHttpRequest request;
    request.SetUrl(url("/bytes?n=2"));
    request.Perform();
    oc::ProxySource::Set(nullptr);
    EXPECT_TRUE(request.Success());
}
} // namespace
