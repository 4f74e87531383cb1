#pragma once

#include <oc_core/webservices/amazon/IAmazonAPI.h>

#include <map>

namespace oc
{
/** The store's Product Advertising request, signed with signature version 2 (HMAC-SHA256): made for one
    search and run on the caller's worker. The secret key comes from the credential store and is never
    logged. */
class AmazonAPI : public IAmazonAPI
{
public:
    using Parameters = std::map<juce::String, juce::String>;

    AmazonAPI() = default;

    bool trackSearch(const juce::String& artist, const juce::String& album, const juce::String& title,
                     kt::ThreadWithCallQueue* worker, Track& track) override;

    /** Adds the service, key, tag and timestamp, signs and sends the request on the worker; answer is the
        body of a successful transfer, empty otherwise. Returns true when interrupted. */
    bool apiCall(Parameters parameters, kt::ThreadWithCallQueue* worker, juce::String& answer);
    /** The canonical query: "name=encoded value" pairs sorted by character code, joined by "&". */
    static juce::String createSignatureBase(const Parameters& parameters);
    /** "https://<endpoint host>/onca/xml" for the country domain. */
    static juce::String getWebserviceEndpointUrl(const juce::String& domain);

    /** The signed query (canonical query plus "&Signature=...") for a host; the parameters must be
        complete. */
    static juce::String signedQuery(const Parameters& parameters, const juce::String& host,
                                    const juce::String& secretKey);
    /** First item of an ItemSearch answer with an "Item"; false when there is none. */
    static bool parseItemSearch(const juce::String& xml, Track& track);
    /** UTC "%Y-%m-%dT%H:%M:%SZ". */
    static juce::String timestamp(const juce::Time& time);
};
} // namespace oc
