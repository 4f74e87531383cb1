#pragma once

#include <juce_core/juce_core.h>

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc
{
/** The store client: the signed MP3-download search behind album covers, and the store's web search
    link behind "Buy on Amazon". Keeps no state. */
class IAmazonAPI : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IAmazonAPI>;

    /** What a search found; every field is empty when not found. */
    struct Track
    {
        juce::String asin;
        juce::String productPageUrl;
        juce::String smallImageUrl;
        juce::String mediumImageUrl;
        juce::String largeImageUrl;
    };

    ~IAmazonAPI() override = default;

    /** The store's product search as an object, for front ends that hold only the interface. */
    static Ptr New();

    /** Searches the store on the worker (interruptible) and fills track with the first item found.
        Returns true when the worker interrupted the request. */
    virtual bool trackSearch(const juce::String& artist, const juce::String& album, const juce::String& title,
                             kt::ThreadWithCallQueue* worker, Track& track) = 0;

    /** "de" for the country "de", "com" for any other. [[ any_thread ]] */
    static juce::String getDomain(const juce::String& country);
    /** The store's web search link for a track. [[ any_thread ]] */
    static juce::String getTrackSearchUrl(const juce::String& artist, const juce::String& album,
                                          const juce::String& title, const juce::String& country);
};
} // namespace oc
