#pragma once

#include <juce_core/juce_core.h>

#include <exception>
#include <functional>
#include <map>
#include <string>

struct curl_slist;

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** One blocking HTTP transfer on a libcurl easy handle, with the system proxy applied.

    A transfer is configured, then `Perform` runs it to completion on the calling thread. Subclasses
    supply the body source, the body sink, progress and completion. When the transfer belongs to a
    worker, every libcurl callback first polls the worker's interruption point, so a call queued to the
    worker ends the transfer at the next callback.

    Only http and https are ever spoken, also after a redirect, and TLS peers are always verified.

    A transfer object belongs to one thread: it is configured and performed there.
*/
class OCHttp
{
public:
    enum eRequestMethod
    {
        eGET = 0,
        ePOST = 1,
        ePUT = 2
    };

    /** Global libcurl set-up, once at start before any transfer; throws OrvaException on failure.
        [[ message_thread ]] */
    static void Init();
    /** Global clean-up at shut-down, once no transfer exists. [[ message_thread ]] */
    static void Cleanup();

    OCHttp();
    /** A transfer that polls the owner's interruption point; the owner may be null. */
    explicit OCHttp(kt::ThreadWithCallQueue* owner);
    virtual ~OCHttp();

    void SetRequestMethod(eRequestMethod method) { requestMethod = method; }
    eRequestMethod RequestMethod() const { return requestMethod; }

    void SetUrl(const juce::String& newUrl) { url = newUrl; }
    const juce::String& Url() const { return url; }

    /** The POST body as it is sent. */
    void SetPostFields(const juce::String& body) { postBody = body; }
    /** Fields encoded as form text at `Perform`; a non-empty map replaces the body text. */
    void SetPostFields(const std::map<juce::String, juce::String>& fields) { postFields = fields; }
    /** The query text; a leading "?" is added when missing. */
    void SetGetFields(const juce::String& query);
    /** Fields encoded as the query at `Perform`; a non-empty map replaces the query text. */
    void SetGetFields(const std::map<juce::String, juce::String>& fields) { getFields = fields; }
    const juce::String& GetQuery() const { return getQuery; }
    const juce::String& PostBody() const { return postBody; }

    void SetPutRequestSize(long size) { putSize = size; }
    long PutRequestSize() const { return putSize; }

    void SetUserAgent(const juce::String& agent) { userAgent = agent; }
    const juce::String& UserAgent() const { return userAgent; }
    void SetReferer(const juce::String& value) { referer = value; }
    const juce::String& Referer() const { return referer; }
    void SetCharset(const juce::String& value) { charset = value; }
    const juce::String& Charset() const { return charset; }
    void SetContentType(const juce::String& value) { contentType = value; }
    const juce::String& ContentType() const { return contentType; }

    void SetConnectTimeout(long seconds) { connectTimeout = seconds; }
    long ConnectTimeout() const { return connectTimeout; }
    /** Seconds below 512 bytes per second after which a transfer is abandoned; 0 switches it off. */
    void SetReceiveTimeout(long seconds) { receiveTimeout = seconds; }
    long ReceiveTimeout() const { return receiveTimeout; }
    void SetSendTimeout(long seconds) { sendTimeout = seconds; }
    long SendTimeout() const { return sendTimeout; }

    void SetVerbose(bool on) { verbose = on; }
    bool Verbose() const { return verbose; }
    void SetFreshConnect(bool on) { freshConnect = on; }
    /** Speaks https only, also after a redirect: a redirect to any other scheme fails the transfer. */
    void SetHttpsOnly(bool on) { httpsOnly = on; }

    /** Appends a complete request header line ("Name: value"). */
    void AddHeader(const juce::String& line);
    /** A status line libcurl accepts like "HTTP/1.0 200" (for example "ICY 200 OK"). */
    void AddHttp200Alias(const juce::String& statusLine);

    /** Runs the transfer; returns when it is complete or aborted. Set-up faults throw OrvaException,
        transfer failures never do: they show in `Result` and `ResponseCode`. An exception thrown by a
        hook inside the transfer aborts it and is rethrown here once `FinishedImpl` has run. */
    void Perform();

    /** The libcurl result code of the last `Perform`. */
    int Result() const { return result; }
    long ResponseCode() const { return responseCode; }
    bool Interrupted() const { return interrupted; }

    bool ResponseHeaderExists(const juce::String& name) const;
    juce::String ResponseHeader(const juce::String& name) const;
    /** Sets a response header under the name as given (a simulated stream supplies its own). */
    void ResonseHeader(const juce::String& name, const juce::String& value) { responseHeaders[name] = value; }
    const std::map<juce::String, juce::String>& ResponseHeaders() const { return responseHeaders; }

    juce::String PrepareParamString(const std::map<juce::String, juce::String>& fields);

    /** With an owner: asks its interruption point and remembers the answer; otherwise the stop check
        (if any) decides; once interrupted, it stays so until the next `Perform`. */
    bool InterruptionPoint();

    /** For a transfer without a worker: polled at every libcurl callback (at least once a second, also
        while the server is silent), true ends the transfer as an interruption. Called on the transfer's
        own thread. */
    void SetStopCheck(std::function<bool()> check) { stopCheck = std::move(check); }

    /** The libcurl easy handle. */
    void* Session() const { return session; }

    /** Releases the easy handle and header lists early; the object is unusable afterwards. */
    void Close();

    /** The URL with its query and credentials removed, fit for the log (every URL logged goes through
        it, inside the transfer layer or not). */
    static juce::String UrlForLog(const juce::String& url);

protected:
    virtual void StartingImpl() = 0;
    /** Fills the buffer with request body bytes; returns how many (or CURL_READFUNC_ABORT). */
    virtual size_t ReadImpl(void* buffer, size_t size, size_t count) = 0;
    /** Takes response body bytes; anything other than size * count ends the transfer. */
    virtual size_t WriteImpl(void* data, size_t size, size_t count) = 0;
    /** Non-zero aborts the transfer. */
    virtual int ProgressImpl(double downloadTotal, double downloaded, double uploadTotal,
                             double uploaded) = 0;
    virtual void FinishedImpl() = 0;

private:
    static size_t readCallback(char* buffer, size_t size, size_t count, void* self);
    static size_t writeCallback(char* data, size_t size, size_t count, void* self);
    static size_t headerCallback(char* data, size_t size, size_t count, void* self);
    static int progressCallback(void* self, long long dlTotal, long long dlNow, long long ulTotal,
                                long long ulNow);

    void fetchResponseCodeOnce();
    void parseHeaderLine(const char* data, size_t length);
    void applyProxy();

    kt::ThreadWithCallQueue* owner = nullptr;
    eRequestMethod requestMethod = eGET;
    juce::String userAgent;
    bool verbose = false;
    bool freshConnect = false;
    bool httpsOnly = false;
    long connectTimeout = 10;
    long receiveTimeout = 15;
    long sendTimeout = 30;
    long putSize = 0;
    void* session = nullptr;
    int result = 0;
    long responseCode = 0;
    curl_slist* requestHeaders = nullptr;
    curl_slist* http200Aliases = nullptr;
    juce::String url;
    juce::String postBody;
    juce::String getQuery;
    juce::String referer;
    std::map<juce::String, juce::String> postFields;
    std::map<juce::String, juce::String> getFields;
    std::map<juce::String, juce::String> responseHeaders;
    juce::String charset{"ISO-8859-1"};
    juce::String contentType;
    bool interrupted = false;
    std::function<bool()> stopCheck;
    std::map<juce::String, juce::String> headersBeforeTransfer;
    juce::String contentTypeBeforeTransfer;
    juce::String charsetBeforeTransfer;
    // An exception must not unwind through libcurl's frames: it is kept here until the transfer ends.
    std::exception_ptr callbackError;

    // libcurl keeps pointers to these until the transfer ends, so they live as long as the object.
    std::string effectiveUrlUtf8;
    std::string postBodyUtf8;
    std::string userAgentUtf8;
    std::string proxyHostUtf8;
    std::string caFileUtf8;

    JUCE_DECLARE_NON_COPYABLE(OCHttp)
};
} // namespace oc
