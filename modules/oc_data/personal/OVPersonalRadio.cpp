#include <oc_data/personal/OVPersonalRadio.h>

#include <oc_data/nodes/detail/JsonFields.h>

#include <algorithm>

namespace oc
{

OVPersonalRadio::Ptr OVPersonalRadio::New()
{
    return new OVPersonalRadio();
}

OVPersonalRadio::Ptr OVPersonalRadio::New(const juce::var& json)
{
    return new OVPersonalRadio(json);
}

OVPersonalRadio::OVPersonalRadio() : OVTrackSource(nodeKind, juce::String(), juce::String(), juce::String())
{
}

OVPersonalRadio::OVPersonalRadio(const juce::var& json) : OVTrackSource(nodeKind, json)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    if (auto* items = detail::jsonField(json, "feeds").getArray())
        for (const auto& item : *items)
            feeds.push_back(Radio::New(item));
}

OVPersonalRadio::~OVPersonalRadio() = default;

bool OVPersonalRadio::containsFeed(Radio::Ptr radio) const
{
    const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
    return std::find(feeds.begin(), feeds.end(), radio) != feeds.end();
}

bool OVPersonalRadio::hasFeeds() const
{
    const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
    return !feeds.empty();
}

int OVPersonalRadio::getFeedCount() const
{
    const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
    return (int) feeds.size();
}

void OVPersonalRadio::addFeed(Radio::Ptr radio)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    feeds.push_back(std::move(radio));
}

void OVPersonalRadio::removeFeed(Radio::Ptr radio)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    feeds.erase(std::remove(feeds.begin(), feeds.end(), radio), feeds.end());
}

std::vector<Radio::Ptr> OVPersonalRadio::getFeeds() const
{
    const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
    return feeds;
}

void OVPersonalRadio::rebuildGenreString()
{
    juce::StringArray words;
    {
        const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
        for (const auto& feed : feeds)
            for (const auto& token : juce::StringArray::fromTokens(feed->getGenres(), false))
                if (auto word = token.trim(); word.isNotEmpty() && !words.contains(word, true))
                    words.add(word);
    }
    setGenres(words.joinIntoString(" ").trim());
}
} // namespace oc
