/*
 * Finds a track in the store through a signed query and builds the unsigned web search link for
 * it. A search runs from trackSearch through apiCall, which completes and signs the parameters and
 * performs the transfer, to parseItemSearch, which reads the XML answer. Signing needs the
 * complete parameter set, so nothing may be added to the query afterwards.
 */
#include <oc_core/webservices/amazon/AmazonAPI.h>

#include <oc_basics/crypto/Crypto.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/xml/LibXml2Utils.h>

#include <cstring>
#include <ctime>

namespace oc
{
namespace
{
constexpr int maximumAnswerSize = 4 * 1024 * 1024;
// Goes into both the endpoint URL and the signed text; if the two differed, the signature would
// not match the request.
const char* const requestPath = "/onca/xml";
} // namespace

juce::String IAmazonAPI::getDomain(const juce::String& country)
{
    // The comparison is exact: "DE" gives "com".
    return country == "de" ? "de" : "com";
}

juce::String IAmazonAPI::getTrackSearchUrl(const juce::String& artist, const juce::String& album,
                                           const juce::String& title, const juce::String& country)
{
    const auto site = Options::AmazonWebSite(getDomain(country));
    const auto base = site.startsWithIgnoreCase("http://") || site.startsWithIgnoreCase("https://")
                          ? site
                          : "https://" + site;
    // Tag and keywords are encoded so that an "&" in a title cannot start a new query parameter.
    return base + "/gp/search?ie=UTF8&index=mp3-downloads&tag=" + Crypto::OAuthUrlEncode(Options::AmazonAssociateTag()) +
           "&keywords=" + Crypto::OAuthUrlEncode(StringUtils::getTrackSearchKeywords(artist, album, title));
}

juce::String AmazonAPI::getWebserviceEndpointUrl(const juce::String& domain)
{
    return "https://" + Options::AmazonEndpointHost(domain) + requestPath;
}

juce::String AmazonAPI::timestamp(const juce::Time& time)
{
    // Division drops the milliseconds: 86399999 becomes 86399 and gives "1970-01-01T23:59:59Z".
    const std::time_t seconds = (std::time_t) (time.toMilliseconds() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

juce::String AmazonAPI::createSignatureBase(const Parameters& parameters)
{
    // Names are trimmed but not encoded, so they must need no escaping. The parameters b=1 and A=2
    // give "A=2&b=1".
    juce::StringArray pairs;
    for (const auto& [name, value] : parameters)
        pairs.add(name.trim() + "=" + Crypto::OAuthUrlEncode(value.trim()).trim());
    // Byte order of the encoded pairs (upper case before lower case), as the signing scheme requires.
    std::sort(pairs.begin(), pairs.end(),
              [](const juce::String& a, const juce::String& b)
              { return std::strcmp(a.toRawUTF8(), b.toRawUTF8()) < 0; });
    return pairs.joinIntoString("&");
}

juce::String AmazonAPI::signedQuery(const Parameters& parameters, const juce::String& host,
                                    const juce::String& secretKey)
{
    const auto canonical = createSignatureBase(parameters);
    // The four signed lines are method, host, path and canonical query. The host has to be the one
    // the request is sent to, which is why apiCall takes both from the same domain.
    const auto toSign = "GET\n" + host + "\n" + requestPath + "\n" + canonical;
    const auto signature = Crypto::HMACSHA256(secretKey, toSign).trim();
    return canonical + "&Signature=" + Crypto::OAuthUrlEncode(signature);
}

bool AmazonAPI::apiCall(Parameters parameters, kt::ThreadWithCallQueue* worker, juce::String& answer)
{
    // Cleared first, so that an interrupted or failed call cannot leave an earlier answer behind.
    answer = {};
    // These assignments replace caller entries of the same name, and they change only the local
    // copy of the parameters.
    parameters["Service"] = "AWSECommerceService";
    parameters["AWSAccessKeyId"] = Options::AmazonAccessKeyID();
    parameters["AssociateTag"] = Options::AmazonAssociateTag();
    parameters["Timestamp"] = timestamp(juce::Time::getCurrentTime());

    const auto domain = getDomain(Options::Lang());
    OCHttpRequest request(worker, maximumAnswerSize);
    request.SetUrl(getWebserviceEndpointUrl(domain));
    request.SetGetFields(signedQuery(parameters, Options::AmazonEndpointHost(domain), Options::AmazonSecretKey()));
    request.Perform();
    if (request.Interrupted())
        return true;
    // A completed transfer is not enough: an error page with another status must not reach the
    // parser as an answer.
    if (request.Success() && request.ResponseCode() == 200)
        answer = request.Response();
    return false;
}

bool AmazonAPI::parseItemSearch(const juce::String& xml, Track& track)
{
    const auto utf8 = xml.toRawUTF8();
    const auto doc = LibXml2Utils::ParseMemory(utf8, std::strlen(utf8));
    auto* root = doc != nullptr ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr)
        return false;
    for (auto* items = root->children; items != nullptr; items = items->next)
    {
        // The root's children also include text nodes and other elements, which are passed over.
        // An "Items" without an "Item" is skipped too, and the first one that has an "Item" ends
        // the search.
        if (items->type != XML_ELEMENT_NODE || xmlStrcmp(items->name, BAD_CAST "Items") != 0)
            continue;
        auto* item = LibXml2Utils::GetSingleChild(items, "Item");
        if (item == nullptr)
            continue;
        const auto text = [item](const char* name)
        { return LibXml2Utils::GetContent(LibXml2Utils::GetSingleChild(item, name)); };
        const auto url = [item](const char* name)
        {
            // A missing image element gives an empty URL, so an item without covers still counts
            // as found.
            auto* image = LibXml2Utils::GetSingleChild(item, name);
            return image != nullptr ? LibXml2Utils::GetContent(LibXml2Utils::GetSingleChild(image, "URL"))
                                    : juce::String();
        };
        track.asin = text("ASIN");
        track.productPageUrl = text("DetailPageURL");
        track.smallImageUrl = url("SmallImage");
        track.mediumImageUrl = url("MediumImage");
        track.largeImageUrl = url("LargeImage");
        return true;
    }
    return false;
}

bool AmazonAPI::trackSearch(const juce::String& artist, const juce::String& album, const juce::String& title,
                            kt::ThreadWithCallQueue* worker, Track& track)
{
    Parameters parameters{{"Operation", "ItemSearch"},
                          {"SearchIndex", "MP3Downloads"},
                          {"ResponseGroup", "ItemAttributes,Tracks,Images"},
                          {"Keywords", StringUtils::getTrackSearchKeywords(artist, album, title)}};
    juce::String answer;
    if (apiCall(std::move(parameters), worker, answer))
        return true;
    // The outcome is not reported: false means only "not interrupted". When nothing was found
    // track stays as it was passed in, so a caller should pass an empty one and look at its
    // fields.
    parseItemSearch(answer, track);
    return false;
}
IAmazonAPI::Ptr IAmazonAPI::New()
{
    return new AmazonAPI();
}
} // namespace oc
