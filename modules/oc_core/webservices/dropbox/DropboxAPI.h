#pragma once

#include <oc_core/webservices/dropbox/IDropboxAPI.h>

#include <map>

namespace oc
{
/** The cloud-file service's REST client with OAuth 1.0 HMAC-SHA1 signing.

    The OAuth fields (the token among them) travel in the Authorization header, never in the address,
    so no logged address carries a credential. The service's three addresses come from the settings
    ("DropboxApiUrl", "DropboxContentUrl", "DropboxWebUrl"). [[ worker thread ]]
*/
class DropboxAPI : public IDropboxAPI
{
public:
    using Params = std::map<juce::String, juce::String>;

    /** Names of the signature methods by index; every request is signed with the first. */
    static const char* const SignatureTypes[3];

    DropboxAPI(const juce::String& consumerKey, const juce::String& consumerSecret,
               const juce::String& accessToken, const juce::String& accessTokenSecret,
               const juce::String& root);

    bool RequestToken(kt::ThreadWithCallQueue& queue, Result& result, juce::String& token,
                      juce::String& secret) override;
    juce::String GetAuthorizeUrl(const juce::String& token, const juce::String& callback,
                                 const juce::String& locale) override;
    bool AccessToken(kt::ThreadWithCallQueue& queue, Result& result, const juce::String& requestToken,
                     const juce::String& requestSecret, juce::String& token, juce::String& secret) override;
    bool AccountInfo(kt::ThreadWithCallQueue& queue, Result& result, const juce::String& unused) override;
    bool Metadata(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& folder,
                  std::list<Dropbox>& contents, const juce::String& path, const juce::String& hash, bool list,
                  const juce::String& locale, bool includeDeleted, const juce::String& rev,
                  int fileLimit) override;
    bool FilesGet(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& meta, const juce::String& path,
                  const juce::String& rev) override;
    bool FilesPut(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& meta, const juce::String& path,
                  const juce::String& parentRev, bool overwrite, const juce::String& locale) override;

    //==============================================================================================
    // The signing steps, each on its own so that a published example can be checked against them.

    /** base + the path's non-empty segments, each percent-encoded, joined by "/"; a final "/" is kept. */
    static juce::String BuildUrl(const juce::String& base, const juce::String& path);
    /** Lower-case scheme and host, the port only when it is not the scheme's default, and the path. */
    static juce::String NormalizeUrl(const juce::String& url);
    /** "name=value" of every parameter, both percent-encoded, in ascending order, joined by "&". */
    static juce::String NormalizeRequestParameters(const Params& params);
    static juce::String GenerateSignatureBase(const juce::String& method, const juce::String& url,
                                              const Params& params);
    /** Base64 of the HMAC-SHA1 over the signature base, keyed with both secrets; no line breaks. */
    static juce::String GenerateSignature(const juce::String& method, const juce::String& url,
                                          const Params& params, const juce::String& consumerSecret,
                                          const juce::String& tokenSecret);
    /** The OAuth fields of a request, oauth_signature included, for the given time and nonce. */
    Params OAuthFields(const juce::String& method, const juce::String& url, const Params& params,
                       const juce::String& token, const juce::String& tokenSecret,
                       const juce::String& timestamp, const juce::String& nonce) const;
    /** "OAuth name="value", ..." with the values percent-encoded. */
    static juce::String AuthorizationHeader(const Params& oauthFields);

    /** The pieces "name=value" of a form-encoded answer, both decoded; other pieces are ignored and a
        repeated name keeps its last value. */
    static Params DecodeResponse(const juce::String& text);
    /** The code, and for 400, 401 and 403 the "error" member of the JSON text as message. */
    static Result ParseResult(int code, const juce::String& text);

private:
    bool isConfigured(const juce::String& base, Result& result) const;
    juce::String authorization(const juce::String& method, const juce::String& url, const Params& params,
                               const juce::String& token, const juce::String& tokenSecret) const;
    bool APICall(const juce::String& url, const Params& params, const juce::String& token,
                 const juce::String& tokenSecret, const juce::String& method, kt::ThreadWithCallQueue& queue,
                 Result& result, juce::String& body);
    bool tokenCall(const juce::String& path, const juce::String& token, const juce::String& tokenSecret,
                   kt::ThreadWithCallQueue& queue, Result& result, juce::String& outToken,
                   juce::String& outSecret);

    juce::String consumerKey, consumerSecret, accessToken, accessTokenSecret, root;
    juce::String apiUrl, contentUrl, webUrl;
};
} // namespace oc
