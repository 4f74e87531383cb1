/*
 * Signs cloud-file requests with OAuth 1.0 and turns the answers into results, tokens and
 * metadata. The token, account and folder calls go through APICall, while download and upload
 * drive their own transfer objects and share the signing and ParseResult. A request checks the
 * configuration, signs the same URL and parameters it sends, performs, tests for interruption and
 * only then reads the answer. The request methods return true when interrupted, and failures found
 * locally carry code 0. The stored access token pair, set by the constructor or AccessToken, signs
 * the account and file calls.
 */
#include <oc_core/webservices/dropbox/DropboxAPI.h>

#include <oc_core/webservices/dropbox/OCHttpDropbox.h>

#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/files/FileReader.h>
#include <oc_basics/http/OCHttpPut.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_core/webservices/ServiceSetting.h>

#include <kt_concurrent/threads/ThreadWithCallQueue.h>

namespace oc
{
// OAuthFields announces entry 0, which has to agree with the HMACSHA1 call in GenerateSignature;
// changing one requires changing the other.
const char* const DropboxAPI::SignatureTypes[3] = {"HMAC-SHA1", "PLAINTEXT", "RSA-SHA1"};

IDropboxAPI::Ptr IDropboxAPI::New(const juce::String& appKey, const juce::String& appSecret,
                                  const juce::String& accessToken, const juce::String& accessTokenSecret,
                                  const juce::String& root)
{
    return new DropboxAPI(appKey, appSecret, accessToken, accessTokenSecret, root);
}

// The three service URLs are read once here, so an existing object does not notice a later change
// of the settings. An empty API or content URL is accepted at this point and refused by
// isConfigured when a call is made.
DropboxAPI::DropboxAPI(const juce::String& key, const juce::String& secret, const juce::String& token,
                       const juce::String& tokenSecret, const juce::String& accessType)
    : consumerKey(key),
      consumerSecret(secret),
      accessToken(token),
      accessTokenSecret(tokenSecret),
      root(accessType),
      apiUrl(ServiceSetting("DropboxApiUrl")),
      contentUrl(ServiceSetting("DropboxContentUrl")),
      webUrl(ServiceSetting("DropboxWebUrl"))
{
}

//==================================================================================================
juce::String DropboxAPI::BuildUrl(const juce::String& base, const juce::String& path)
{
    // Each path part is encoded on its own, so the slashes between parts stay separators. Empty
    // parts are dropped and a final slash is kept: "/a//b/" appended to "base" gives "base/a/b/",
    // and an empty path leaves the base unchanged.
    auto url = base;
    for (const auto& part : juce::StringArray::fromTokens(path, "/", ""))
    {
        if (part.isEmpty())
            continue;
        if (!url.endsWithChar('/'))
            url << "/";
        url << Crypto::OAuthUrlEncode(part);
    }
    if (path.endsWithChar('/') && !url.endsWithChar('/'))
        url << "/";
    return url;
}

// Gives the form of the URL that is both signed and requested. Query and fragment are cut off, so
// request parameters must travel in params, never in the URL. Scheme and host become lower case
// while the path keeps its case.
juce::String DropboxAPI::NormalizeUrl(const juce::String& url)
{
    const auto address =
        url.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    const auto scheme = address.upToFirstOccurrenceOf("://", false, false).toLowerCase();
    const auto rest = address.fromFirstOccurrenceOf("://", false, false);
    const auto authority = rest.upToFirstOccurrenceOf("/", false, false);
    const auto path = rest.substring(authority.length());
    const auto host = authority.upToLastOccurrenceOf(":", false, false);
    const auto port = authority.containsChar(':') ? authority.fromLastOccurrenceOf(":", false, false) : "";

    juce::String normalized = scheme + "://" + (port.isEmpty() ? authority : host).toLowerCase();
    // A default port is left out of the signed address: "Host:443" under https becomes "host",
    // while "Host:8443" becomes "host:8443".
    const bool defaultPort = (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
    if (port.isNotEmpty() && !defaultPort)
        normalized << ":" << port;
    // An address without a path is signed with "/".
    normalized << (path.isEmpty() ? juce::String("/") : path);
    return normalized;
}

juce::String DropboxAPI::NormalizeRequestParameters(const Params& params)
{
    // Sorted on the encoded names, as the receiver sorts them.
    std::map<juce::String, juce::String> encoded;
    for (const auto& [name, value] : params)
        encoded[Crypto::OAuthUrlEncode(name)] = Crypto::OAuthUrlEncode(value);
    juce::StringArray pairs;
    for (const auto& [name, value] : encoded)
        pairs.add(name + "=" + value);
    return pairs.joinIntoString("&");
}

juce::String DropboxAPI::GenerateSignatureBase(const juce::String& method, const juce::String& url,
                                               const Params& params)
{
    // The URL and the parameter list are encoded as a whole, so the only bare "&" characters are
    // the two that separate the three parts. Parameter values are therefore encoded twice:
    // "a=1&b=2" enters as "a%3D1%26b%3D2".
    return method.toUpperCase() + "&" + Crypto::OAuthUrlEncode(NormalizeUrl(url)) + "&" +
           Crypto::OAuthUrlEncode(NormalizeRequestParameters(params));
}

juce::String DropboxAPI::GenerateSignature(const juce::String& method, const juce::String& url,
                                           const Params& params, const juce::String& consumerSecret,
                                           const juce::String& tokenSecret)
{
    // The "&" stays in the key even when the token secret is empty, as it is for the request-token
    // call.
    const auto key = Crypto::OAuthUrlEncode(consumerSecret) + "&" + Crypto::OAuthUrlEncode(tokenSecret);
    // A line break left in the signature would be encoded into the header field and change its
    // value.
    return Crypto::HMACSHA1(key, GenerateSignatureBase(method, url, params)).removeCharacters("\r\n");
}

DropboxAPI::Params DropboxAPI::OAuthFields(const juce::String& method, const juce::String& url,
                                           const Params& params, const juce::String& token,
                                           const juce::String& tokenSecret, const juce::String& timestamp,
                                           const juce::String& nonce) const
{
    Params oauth{{"oauth_consumer_key", consumerKey},
                 {"oauth_signature_method", SignatureTypes[0]},
                 {"oauth_timestamp", timestamp},
                 {"oauth_nonce", nonce},
                 {"oauth_version", "1.0"}};
    // Without a token the field is left out altogether instead of being sent empty.
    if (token.isNotEmpty())
        oauth["oauth_token"] = token;
    auto signedParams = params;
    // The signature covers the request parameters together with the OAuth fields, but only the
    // OAuth fields are returned, because the parameters travel in the query or the body. With
    // insert, a request parameter keeps its value if an OAuth field has the same name.
    signedParams.insert(oauth.begin(), oauth.end());
    // Added last, since the signature cannot be part of the text it signs.
    oauth["oauth_signature"] = GenerateSignature(method, url, signedParams, consumerSecret, tokenSecret);
    return oauth;
}

juce::String DropboxAPI::AuthorizationHeader(const Params& oauthFields)
{
    juce::StringArray fields;
    for (const auto& [name, value] : oauthFields)
        fields.add(Crypto::OAuthUrlEncode(name) + "=\"" + Crypto::OAuthUrlEncode(value) + "\"");
    return "OAuth " + fields.joinIntoString(", ");
}

// Splits before decoding, so an escaped "&" or "=" inside a value does not break it apart.
// "a=1&b=x+y" gives a = "1" and b = "x y". A piece without exactly one "=" is skipped, and of two
// equal names the later one wins.
DropboxAPI::Params DropboxAPI::DecodeResponse(const juce::String& text)
{
    Params decoded;
    for (const auto& piece : juce::StringArray::fromTokens(text.trim(), "&", ""))
    {
        const auto parts = juce::StringArray::fromTokens(piece, "=", "");
        if (parts.size() != 2)
            continue;
        // Form encoding: "+" is a blank, then percent escapes.
        const auto decode = [](const juce::String& s)
        { return juce::URL::removeEscapeChars(s.replace("+", " ")); };
        decoded[decode(parts[0])] = decode(parts[1]);
    }
    return decoded;
}

IDropboxAPI::Result DropboxAPI::ParseResult(int code, const juce::String& text)
{
    Result result;
    result.code = code;
    // Only these three codes have their body searched for an "error" text. A body that is not a
    // JSON object leaves the message as it was in the fresh result, so callers must judge by the
    // code and not by the message.
    if (code == 400 || code == 401 || code == 403)
    {
        const auto json = juce::JSON::parse(text);
        if (json.isObject() && json.hasProperty("error"))
            result.message = json["error"].toString();
    }
    return result;
}

//==================================================================================================
bool DropboxAPI::isConfigured(const juce::String& base, Result& result) const
{
    // The caller passes the base URL it is about to use, so a missing content URL stops downloads
    // and uploads but not the calls to the API URL.
    if (base.isNotEmpty() && consumerKey.isNotEmpty() && consumerSecret.isNotEmpty())
        return true;
    result.code = 0;
    result.message = "The cloud-file service is not configured";
    return false;
}

juce::String DropboxAPI::authorization(const juce::String& method, const juce::String& url,
                                       const Params& params, const juce::String& token,
                                       const juce::String& tokenSecret) const
{
    // OAuth counts the timestamp in seconds. Timestamp and nonce are made anew for each header, so
    // a header belongs to one request and must not be kept for a repeat.
    const auto timestamp = juce::String(juce::Time::currentTimeMillis() / 1000);
    return "Authorization: " + AuthorizationHeader(OAuthFields(method, url, params, token, tokenSecret,
                                                               timestamp, Crypto::GenerateNOnce()));
}

bool DropboxAPI::APICall(const juce::String& url, const Params& params, const juce::String& token,
                         const juce::String& tokenSecret, const juce::String& method,
                         kt::ThreadWithCallQueue& queue, Result& result, juce::String& body)
{
    OCHttpRequest http(&queue);
    http.SetUrl(NormalizeUrl(url));
    // The comparison is exact: "POST" puts the parameters into the body, anything else into the
    // query. Either way they must be the same params that are passed to authorization below, or
    // the server computes a different signature.
    if (method == "POST")
    {
        http.SetRequestMethod(OCHttp::ePOST);
        http.SetPostFields(params);
    }
    else
    {
        http.SetGetFields(params);
    }
    http.AddHeader(authorization(method, url, params, token, tokenSecret));
    http.Perform();
    // Tested before the answer is read, so result and body keep their old contents after an
    // interruption.
    if (http.Interrupted())
        return true;
    result = ParseResult((int) http.ResponseCode(), http.Response());
    body = http.Response();
    return false;
}

// Shared by both token steps, which differ in the path and in the token that signs the call. An
// interrupted or unconfigured call leaves outToken and outSecret alone.
bool DropboxAPI::tokenCall(const juce::String& path, const juce::String& token,
                           const juce::String& tokenSecret, kt::ThreadWithCallQueue& queue, Result& result,
                           juce::String& outToken, juce::String& outSecret)
{
    if (!isConfigured(apiUrl, result))
        return false;
    juce::String body;
    if (APICall(apiUrl + path, {}, token, tokenSecret, "POST", queue, result, body))
        return true;
    // An unsuccessful answer is decoded as empty text. The lookups below then yield empty strings,
    // so a failed call clears both outputs instead of leaving an old token in them.
    auto decoded = DecodeResponse(result.succeeded() ? body : juce::String());
    outToken = decoded["oauth_token"];
    outSecret = decoded["oauth_token_secret"];
    return false;
}

bool DropboxAPI::RequestToken(kt::ThreadWithCallQueue& queue, Result& result, juce::String& token,
                              juce::String& secret)
{
    // No token exists yet, so the call is signed with the consumer secret alone.
    return tokenCall("/1/oauth/request_token", {}, {}, queue, result, token, secret);
}

juce::String DropboxAPI::GetAuthorizeUrl(const juce::String& token, const juce::String& callback,
                                         const juce::String&)
{
    // Only builds the link and sends nothing, so there is no signature. The token is the one
    // obtained from RequestToken; the callback is left out when empty.
    Params params{{"locale", "en"}, {"oauth_token", token}};
    if (callback.isNotEmpty())
        params["oauth_callback"] = callback;
    juce::StringArray pairs;
    for (const auto& [name, value] : params)
        pairs.add(name + "=" + Crypto::OAuthUrlEncode(value));
    return webUrl + "/1/oauth/authorize?" + pairs.joinIntoString("&");
}

// Exchanges the request token for the access token. The pair stored here signs the later
// AccountInfo, Metadata, FilesGet and FilesPut calls on this object, so they need no new one. An
// interrupted exchange leaves the stored pair unchanged.
bool DropboxAPI::AccessToken(kt::ThreadWithCallQueue& queue, Result& result, const juce::String& requestToken,
                             const juce::String& requestSecret, juce::String& token, juce::String& secret)
{
    if (tokenCall("/1/oauth/access_token", requestToken, requestSecret, queue, result, token, secret))
        return true;
    if (result.code != 0 || token.isNotEmpty())
    {
        accessToken = token;
        accessTokenSecret = secret;
    }
    return false;
}

bool DropboxAPI::AccountInfo(kt::ThreadWithCallQueue& queue, Result& result, const juce::String&)
{
    if (!isConfigured(apiUrl, result))
        return false;
    juce::String body;
    return APICall(apiUrl + "/1/account/info", {}, accessToken, accessTokenSecret, "GET", queue, result,
                   body);
}

bool DropboxAPI::Metadata(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& folder,
                          std::list<Dropbox>& contents, const juce::String& path, const juce::String& hash,
                          bool list, const juce::String& locale, bool includeDeleted, const juce::String& rev,
                          int fileLimit)
{
    if (!isConfigured(apiUrl, result))
        return false;
    Params params{{"file_limit", juce::String(fileLimit)},
                  {"list", list ? "true" : "false"},
                  {"include_deleted", includeDeleted ? "true" : "false"}};
    // Empty optional values are left out of the request, and with that out of the signature too.
    if (hash.isNotEmpty())
        params["hash"] = hash;
    if (rev.isNotEmpty())
        params["rev"] = rev;
    if (locale.isNotEmpty())
        params["locale"] = locale;

    juce::String body;
    if (APICall(BuildUrl(apiUrl + "/1/metadata/" + root, path), params, accessToken, accessTokenSecret, "GET",
                queue, result, body))
        return true;
    // Folder and contents are touched only after a successful answer. Entries are appended, so a
    // caller that reuses the list has to clear it first; an answer without a "contents" array adds
    // nothing.
    if (result.succeeded())
    {
        const auto json = juce::JSON::parse(body);
        folder = Dropbox::FromJson(json);
        if (const auto* entries = json["contents"].getArray())
            for (const auto& entry : *entries)
                contents.push_back(Dropbox::FromJson(entry));
    }
    return false;
}

bool DropboxAPI::FilesGet(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& meta,
                          const juce::String& path, const juce::String& rev)
{
    if (!isConfigured(contentUrl, result))
        return false;
    // Checked before any request is made: an empty File from the mapping means that the path has
    // no place in the sync folder.
    if (PathToAbsoluteFilename(path) == juce::File())
    {
        result = {0, "Refused a path outside the sync folder"};
        return false;
    }
    Params params;
    if (rev.isNotEmpty())
        params["rev"] = rev;
    const auto url = BuildUrl(contentUrl + "/1/files/" + root, path);

    OCHttpDropbox http(&queue, path);
    http.SetUrl(NormalizeUrl(url));
    http.SetGetFields(params);
    // The signature is made from the URL before NormalizeUrl, which gives the same result because
    // GenerateSignatureBase normalizes it again.
    http.AddHeader(authorization("GET", url, params, accessToken, accessTokenSecret));
    http.Perform();
    if (http.Interrupted())
        return true;
    result = ParseResult((int) http.ResponseCode(), http.Response());
    if (result.succeeded())
    {
        // The status can report success although the transfer broke off later, so the transfer's
        // own outcome is asked as well. If it failed, the good code is replaced by 0 and meta
        // stays as it was.
        if (http.Success())
            meta = http.Metadata();
        else
            result = {0, "The download did not complete"};
    }
    return false;
}

bool DropboxAPI::FilesPut(kt::ThreadWithCallQueue& queue, Result& result, Dropbox& meta,
                          const juce::String& path, const juce::String& parentRev, bool overwrite,
                          const juce::String& locale)
{
    if (!isConfigured(contentUrl, result))
        return false;
    const auto file = PathToAbsoluteFilename(path);
    // A path that maps to no file gets no reader, so the check below refuses it together with
    // missing and unreadable files.
    auto reader = file == juce::File() ? nullptr : FileReader::Create(file);
    // An empty upload would replace the remote file: a missing local file is never sent.
    if (reader == nullptr || !file.existsAsFile() || !reader->IsOpen())
    {
        result = {0, "No local file to upload"};
        return false;
    }
    Params params{{"overwrite", overwrite ? "true" : "false"}};
    if (locale.isNotEmpty())
        params["locale"] = locale;
    if (parentRev.isNotEmpty())
        params["parent_rev"] = parentRev;
    const auto url = BuildUrl(contentUrl + "/1/files_put/" + root, path);

    OCHttpPut http(&queue, reader);
    http.SetUrl(NormalizeUrl(url));
    // The body is the file itself, so the parameters go into the query, and the signature covers
    // them but not the file's contents.
    http.SetGetFields(params);
    http.AddHeader(authorization("PUT", url, params, accessToken, accessTokenSecret));
    // No "100 Continue" round: the interim status would be read as the answer, taking a refused upload
    // (412, 401) for a stored one.
    http.AddHeader("Expect:");
    http.Perform();
    if (http.Interrupted())
        return true;
    result = ParseResult((int) http.ResponseCode(), {});
    // The answer to an accepted upload describes the stored file; after a refusal meta keeps its
    // old value.
    if (result.succeeded())
        meta = Dropbox::FromJson(juce::JSON::parse(http.Response()));
    return false;
}
} // namespace oc
