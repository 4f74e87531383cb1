/*
 * Runs one HTTP transfer at a time on a libcurl easy handle and hands its events to the hooks
 * StartingImpl, ReadImpl, WriteImpl, ProgressImpl and FinishedImpl. Perform turns the request
 * members into libcurl options, then blocks while the static callbacks find the object again
 * through their self pointer. Each callback first asks InterruptionPoint, and an exception from a
 * hook is parked in callbackError until libcurl has returned. Response headers are gathered line
 * by line, so that after redirects those of the last answer remain. Init belongs before the first
 * session and Cleanup after the last.
 */
#include <oc_basics/http/OCHttp.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/native/ProxySource.h>
#include <oc_basics/strings/StringUtils.h>

#include <curl/curl.h>

#include <utility>

namespace oc
{
namespace
{
CURL* handleOf(void* session)
{
    return static_cast<CURL*>(session);
}

// curl_easy_setopt is variadic, so the value must already have the exact type the option expects:
// long for plain numbers (hence 1L and not 1) and curl_off_t for the _LARGE options. The name
// serves only the error text.
template <typename Value>
void setOption(CURL* curl, CURLoption option, Value value, const char* name)
{
    const CURLcode code = curl_easy_setopt(curl, option, value);
    if (code != CURLE_OK)
        throw OrvaException(__FILE__, __LINE__, "Failed configuring CURLOPT_%s with error %d: %s", name,
                            (int) code, curl_easy_strerror(code));
}

/** Runs a hook inside a libcurl callback. A thrown exception is kept and the abort value returned,
    and every later callback of the transfer aborts at once. */
template <typename Result, typename Body>
Result guarded(std::exception_ptr& error, Result abortValue, Body&& body) noexcept
{
    // libcurl may call again, for instance for progress, after one callback has failed; the first
    // exception is kept and the hooks are not entered again.
    if (error != nullptr)
        return abortValue;
    try
    {
        return body();
    }
    catch (...)
    {
        // An exception must not unwind through libcurl's C frames. Perform rethrows it once
        // curl_easy_perform is back.
        error = std::current_exception();
        return abortValue;
    }
}

// Stations and playlists come from outside; a redirect must never reach file:// or other schemes.
constexpr const char* kAllowedProtocols = "http,https";
// Bytes per second. Perform pairs it with receiveTimeout, the number of seconds a transfer may
// stay below this rate.
constexpr long kLowSpeedLimit = 512;
} // namespace

// Each successful call needs a matching Cleanup. Without it, the first curl_easy_init would do the
// global setup on its own.
void OCHttp::Init()
{
    const CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
    if (code != CURLE_OK)
        throw OrvaException(__FILE__, __LINE__, "Failed initializing curl with error %d: %s", (int) code,
                            curl_easy_strerror(code));
}

void OCHttp::Cleanup()
{
    curl_global_cleanup();
}

OCHttp::OCHttp() : OCHttp(nullptr)
{
}

// With an owner thread, interruption is asked of that thread; with null, stopCheck is used if one
// is set.
OCHttp::OCHttp(kt::ThreadWithCallQueue* ownerThread)
    : owner(ownerThread), userAgent(HttpHelper::UserAgentDefault())
{
    session = curl_easy_init();
    if (session == nullptr)
        throw OrvaException(__FILE__, __LINE__,
                            "Failed opening curl stream, easy handle was not initialized");
}

OCHttp::~OCHttp()
{
    Close();
}

// The handle goes first because it still points at both lists, which libcurl does not copy.
// Resetting the pointers makes a second call harmless; a Perform after Close throws since the
// session is null.
void OCHttp::Close()
{
    if (session != nullptr)
    {
        curl_easy_cleanup(handleOf(session));
        session = nullptr;
    }
    if (requestHeaders != nullptr)
    {
        curl_slist_free_all(requestHeaders);
        requestHeaders = nullptr;
    }
    if (http200Aliases != nullptr)
    {
        curl_slist_free_all(http200Aliases);
        http200Aliases = nullptr;
    }
}

void OCHttp::SetGetFields(const juce::String& query)
{
    // "a=1" is stored as "?a=1", and a query that already has its "?" is kept as it is. Nothing is
    // encoded here, and Perform replaces the text when getFields is not empty.
    getQuery = query.startsWithChar('?') ? query : "?" + query;
}

void OCHttp::AddHeader(const juce::String& line)
{
    // The result goes into a local first: on failure libcurl returns null and leaves the existing
    // list intact, so requestHeaders still owns it and Close can free it.
    auto* appended = curl_slist_append(requestHeaders, line.toRawUTF8());
    if (appended == nullptr)
        // The name only: the value may be a token, and exception texts end up in the log.
        throw OrvaException(__FILE__, __LINE__, "Error appending header %s",
                            line.upToFirstOccurrenceOf(":", false, false).toRawUTF8());
    requestHeaders = appended;
}

void OCHttp::AddHttp200Alias(const juce::String& statusLine)
{
    auto* appended = curl_slist_append(http200Aliases, statusLine.toRawUTF8());
    if (appended == nullptr)
        throw OrvaException(__FILE__, __LINE__, "Error adding http 200 alias %s", statusLine.toRawUTF8());
    http200Aliases = appended;
}

bool OCHttp::ResponseHeaderExists(const juce::String& name) const
{
    // parseHeaderLine stores names in lower case, so the lookup lowers its argument to match
    // whatever spelling the caller uses.
    return responseHeaders.find(name.toLowerCase()) != responseHeaders.end();
}

juce::String OCHttp::ResponseHeader(const juce::String& name) const
{
    const auto it = responseHeaders.find(name.toLowerCase());
    return it != responseHeaders.end() ? it->second : juce::String();
}

// The session may be null here, after Close for example, since the encoding works without a
// handle.
juce::String OCHttp::PrepareParamString(const std::map<juce::String, juce::String>& fields)
{
    return HttpHelper::PrepareParamString(session, fields);
}

bool OCHttp::InterruptionPoint()
{
    // The answer latches: once true it stays true until the next Perform, and neither source is
    // asked again. The owner thread takes precedence, and stopCheck is ignored while there is one.
    if (!interrupted)
    {
        if (owner != nullptr)
            interrupted = owner->interruptionPoint();
        else if (stopCheck)
            interrupted = stopCheck();
    }
    return interrupted;
}

// Drops query, fragment and login data, which may hold secrets. With the scheme http and the rest
// "u:p@h/x?k=1", the cut leaves "u:p@h/x"; the host part "u:p@h" has its "@" at 3, so "h/x"
// remains behind the scheme.
juce::String OCHttp::UrlForLog(const juce::String& fullUrl)
{
    auto cut = fullUrl.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    const int schemeEnd = cut.indexOf("://");
    if (schemeEnd >= 0)
    {
        const int hostStart = schemeEnd + 3;
        int pathStart = cut.indexOfChar(hostStart, '/');
        if (pathStart < 0)
            pathStart = cut.length();
        // Only the part before the path is searched, so an "@" inside the path survives. The last
        // one counts because a password may itself contain an unescaped "@".
        const int at = cut.substring(hostStart, pathStart).lastIndexOfChar('@');
        if (at >= 0)
            cut = cut.substring(0, hostStart) + cut.substring(hostStart + at + 1);
    }
    return cut;
}

// Missing input and rejected options throw before anything is sent. A failed transfer does not
// throw: its libcurl code is left in result, and only an exception raised inside a callback comes
// out at the end.
void OCHttp::Perform()
{
    if (url.isEmpty())
        throw OrvaException(__FILE__, __LINE__, "Failed opening stream, the url was empty");
    if (userAgent.isEmpty())
        throw OrvaException(__FILE__, __LINE__, "Failed opening stream, user agent was empty");
    if (session == nullptr)
        throw OrvaException(__FILE__, __LINE__,
                            "Failed opening curl stream, easy handle was not initialized");

    // A filled field map wins over a body or query set as text, which it overwrites.
    if (!postFields.empty())
        postBody = PrepareParamString(postFields);
    if (!getFields.empty())
        getQuery = "?" + PrepareParamString(getFields);
    effectiveUrlUtf8 = (url + getQuery).toStdString();
    userAgentUtf8 = userAgent.toStdString();

    CURL* curl = handleOf(session);
    // Left over from an earlier transfer, each of these would spoil the next: a latched
    // interruption or a kept exception aborts the first callback, and a nonzero response code is
    // never read again.
    interrupted = false;
    callbackError = nullptr;
    responseCode = 0;
    result = 0;

    if (verbose)
        setOption(curl, CURLOPT_VERBOSE, 1L, "VERBOSE");
    if (freshConnect)
        setOption(curl, CURLOPT_FRESH_CONNECT, 1L, "FRESH_CONNECT");
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, CURLOPT_WRITEFUNCTION, &OCHttp::writeCallback, "WRITEFUNCTION");
    setOption(curl, CURLOPT_WRITEDATA, this, "WRITEDATA");
    setOption(curl, CURLOPT_HEADERFUNCTION, &OCHttp::headerCallback, "HEADERFUNCTION");
    setOption(curl, CURLOPT_HEADERDATA, this, "WRITEHEADER");
    // libcurl calls the progress function only when this is 0. It is also called while no data
    // flows, which lets a stalled transfer notice an interruption.
    setOption(curl, CURLOPT_NOPROGRESS, 0L, "NOPROGRESS");
    setOption(curl, CURLOPT_READFUNCTION, &OCHttp::readCallback, "READFUNCTION");
    setOption(curl, CURLOPT_READDATA, this, "READDATA");
    setOption(curl, CURLOPT_XFERINFOFUNCTION, &OCHttp::progressCallback, "PROGRESSFUNCTION");
    setOption(curl, CURLOPT_XFERINFODATA, this, "PROGRESSDATA");
    setOption(curl, CURLOPT_URL, effectiveUrlUtf8.c_str(), "URL");
    // The same list governs the first request and its redirects, so with httpsOnly a redirect to
    // plain http fails.
    const char* protocols = httpsOnly ? "https" : kAllowedProtocols;
    setOption(curl, CURLOPT_PROTOCOLS_STR, protocols, "PROTOCOLS_STR");
    setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols, "REDIR_PROTOCOLS_STR");
    setOption(curl, CURLOPT_AUTOREFERER, 1L, "AUTOREFERER");
    setOption(curl, CURLOPT_FOLLOWLOCATION, 1L, "FOLLOWLOCATION");
    setOption(curl, CURLOPT_MAXREDIRS, 10L, "MAXREDIRS");
    // An answer such as 404 counts as a completed transfer: its body reaches WriteImpl and result
    // can be CURLE_OK, so success has to be judged by responseCode as well.
    setOption(curl, CURLOPT_FAILONERROR, 0L, "FAILONERROR");
    setOption(curl, CURLOPT_CONNECTTIMEOUT, connectTimeout, "CONNECTTIMEOUT");
    setOption(curl, CURLOPT_USERAGENT, userAgentUtf8.c_str(), "USERAGENT");
    setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L, "SSL_VERIFYPEER");
    setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L, "SSL_VERIFYHOST");
    caFileUtf8 = HttpHelper::CAFile().toStdString();
    if (!caFileUtf8.empty())
        setOption(curl, CURLOPT_CAINFO, caFileUtf8.c_str(), "CAINFO");

    switch (requestMethod)
    {
        case ePUT:
            setOption(curl, CURLOPT_UPLOAD, 1L, "UPLOAD");
            // The size is announced up front; the bytes themselves are fetched through
            // readCallback from ReadImpl.
            setOption(curl, CURLOPT_INFILESIZE_LARGE, (curl_off_t) putSize, "INFILESIZE_LARGE");
            break;
        case ePOST:
            // libcurl keeps only the pointer given to POSTFIELDS, so the bytes live in a member
            // that outlasts the transfer. The size is counted in UTF-8 bytes, not characters: "é"
            // counts as 2.
            postBodyUtf8 = postBody.toStdString();
            setOption(curl, CURLOPT_POST, 1L, "POST");
            setOption(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) postBodyUtf8.size(), "POSTFIELDSIZE");
            setOption(curl, CURLOPT_POSTFIELDS, postBodyUtf8.c_str(), "POSTFIELDS");
            break;
        case eGET:
            setOption(curl, CURLOPT_HTTPGET, 1L, "HTTPGET");
            break;
        default:
            throw OrvaException(__FILE__, __LINE__, "Unknown request method %d", (int) requestMethod);
    }

    // Uploads get the same limit: a stalled peer must not hold the transfer forever.
    if (receiveTimeout != 0)
    {
        // This limits slowness, not total time. With receiveTimeout 30, a transfer staying below
        // 512 bytes per second for 30 seconds is ended, while a steady stream may run on
        // indefinitely.
        setOption(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit, "LOW_SPEED_LIMIT");
        const CURLcode code = curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, receiveTimeout);
        if (code != CURLE_OK)
            throw OrvaException(__FILE__, __LINE__,
                                "Failed configuring CURLOPTLOWSPEEDTIME with error %d: %s", (int) code,
                                curl_easy_strerror(code));
    }

    applyProxy();
    if (http200Aliases != nullptr)
        setOption(curl, CURLOPT_HTTP200ALIASES, http200Aliases, "HTTP200ALIASES");
    if (requestHeaders != nullptr)
        setOption(curl, CURLOPT_HTTPHEADER, requestHeaders, "HTTPHEADER");

    // The snapshot is what parseHeaderLine goes back to at every status line, so it must be taken
    // before the first header can arrive.
    headersBeforeTransfer = responseHeaders;
    contentTypeBeforeTransfer = contentType;
    charsetBeforeTransfer = charset;
    StartingImpl();
    result = (int) curl_easy_perform(curl);
    // An answer without a body never reaches writeCallback, so its code is fetched here. It stays
    // 0 when there was no answer at all.
    if (responseCode == 0)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
    // Runs after failed and interrupted transfers too, and before a parked exception is rethrown.
    // An exception from StartingImpl, however, leaves Perform at once and skips it.
    FinishedImpl();
    if (callbackError != nullptr)
        std::rethrow_exception(std::exchange(callbackError, nullptr));
}

// Takes the first entry of type HTTP that has both a host and a positive port, passing over
// others: an HTTP entry with port 0 ahead of one with port 8080 leads to the second. Without a
// source or a usable entry the host stays empty and the connection is direct.
void OCHttp::applyProxy()
{
    CURL* curl = handleOf(session);
    proxyHostUtf8.clear();
    long proxyPort = 0;
    if (auto source = ProxySource::Get())
    {
        for (const auto& entry : source->ProxiesForUrl(url))
        {
            if (entry.type == ProxyEntry::Type::HTTP && entry.host.isNotEmpty() && entry.port > 0)
            {
                proxyHostUtf8 = entry.host.toStdString();
                proxyPort = entry.port;
                break;
            }
        }
    }

    // An empty proxy also stops libcurl from reading the proxy variables on its own: the source decides.
    CURLcode code = curl_easy_setopt(curl, CURLOPT_PROXY, proxyHostUtf8.c_str());
    if (code == CURLE_OK && proxyPort > 0)
        code = curl_easy_setopt(curl, CURLOPT_PROXYPORT, proxyPort);
    if (code != CURLE_OK)
        throw OrvaException(__FILE__, __LINE__, "Failed configuring CURLOPT_PROXY with error %d: %s",
                            (int) code, curl_easy_strerror(code));
}

// Zero means "not known yet". The first nonzero code is kept, so hooks can rely on responseCode
// while the body is still arriving.
void OCHttp::fetchResponseCodeOnce()
{
    if (responseCode == 0)
        curl_easy_getinfo(handleOf(session), CURLINFO_RESPONSE_CODE, &responseCode);
}

size_t OCHttp::readCallback(char* buffer, size_t size, size_t count, void* self)
{
    auto* http = static_cast<OCHttp*>(self);
    // Returning 0 would tell libcurl that the upload is complete, so stopping needs the dedicated
    // abort value.
    return guarded(http->callbackError, (size_t) CURL_READFUNC_ABORT,
                   [&]() -> size_t
                   {
                       if (http->InterruptionPoint())
                           return CURL_READFUNC_ABORT;
                       http->fetchResponseCodeOnce();
                       return http->ReadImpl(buffer, size, count);
                   });
}

size_t OCHttp::writeCallback(char* data, size_t size, size_t count, void* self)
{
    auto* http = static_cast<OCHttp*>(self);
    // libcurl aborts when the returned count differs from the bytes delivered. One more than that
    // differs even for an empty delivery, where 0 would pass as success.
    return guarded(http->callbackError, size * count + 1,
                   [&]() -> size_t
                   {
                       if (http->InterruptionPoint())
                           return size * count + 1;
                       http->fetchResponseCodeOnce();
                       return http->WriteImpl(data, size, count);
                   });
}

size_t OCHttp::headerCallback(char* data, size_t size, size_t count, void* self)
{
    auto* http = static_cast<OCHttp*>(self);
    return guarded(http->callbackError, size * count + 1,
                   [&]() -> size_t
                   {
                       if (http->InterruptionPoint())
                           return size * count + 1;
                       // The response code is not fetched here: with redirects it could be that of
                       // an intermediate answer, and fetchResponseCodeOnce would then hold on to
                       // it.
                       http->parseHeaderLine(data, size * count);
                       return size * count;
                   });
}

int OCHttp::progressCallback(void* self, long long dlTotal, long long dlNow, long long ulTotal,
                             long long ulNow)
{
    auto* http = static_cast<OCHttp*>(self);
    return guarded(http->callbackError, 1,
                   [&]() -> int
                   {
                       // Any nonzero value makes libcurl abort the transfer, and that applies to
                       // what ProgressImpl returns as well.
                       if (http->InterruptionPoint())
                           return 1;
                       return http->ProgressImpl((double) dlTotal, (double) dlNow, (double) ulTotal,
                                                 (double) ulNow);
                   });
}

void OCHttp::parseHeaderLine(const char* data, size_t length)
{
    // Header lines are bytes, not documents: no byte-order mark is looked for, and a line that is not
    // UTF-8 is read as Latin-1 (which is what old servers send).
    const auto line = StringUtils::fromUTF8OrWindows1252(data, length).trim();
    const int colon = line.indexOfChar(':');
    if (colon < 0)
    {
        // A status line begins the next answer of a redirect chain; only the last answer describes
        // the body, so what an earlier one said is taken back.
        if (line.isNotEmpty())
        {
            // The blank line that ends a header block also has no colon. It must not get here, or
            // it would wipe the headers just collected.
            responseHeaders = headersBeforeTransfer;
            contentType = contentTypeBeforeTransfer;
            charset = charsetBeforeTransfer;
        }
        return;
    }

    const auto name = line.substring(0, colon).trim().toLowerCase();
    const auto value = line.substring(colon + 1).trim();
    if (name.isEmpty() || value.isEmpty())
        return;
    // A repeated header overwrites the earlier value, while one with an empty value was skipped
    // above and leaves it standing.
    responseHeaders[name] = value;

    if (name == "content-type")
    {
        // "Audio/MPEG; charset=utf-8" gives the type "audio/mpeg" and the charset "utf-8". The
        // type is lowered because the format lists compare exactly; the charset keeps its
        // spelling.
        contentType = value.upToFirstOccurrenceOf(";", false, false).trim().toLowerCase();
        const int semicolon = value.indexOfChar(';');
        if (semicolon >= 0)
        {
            const auto parameters = value.substring(semicolon + 1);
            const int equals = parameters.indexOfChar('=');
            // Without an "=" the whole text behind the semicolon is taken as the charset.
            charset = (equals >= 0 ? parameters.substring(equals + 1) : parameters).trim();
        }
    }
}
} // namespace oc
