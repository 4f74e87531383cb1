#include <oc_data/personal/OVPersonalRadio.h>

#include <oc_data/nodes/detail/JsonFields.h>

#include <algorithm>

namespace oc
{
namespace
{
struct ReadLocked
{
    explicit ReadLocked(const kt::ReadWriteMutex& m) : mutex(m) { mutex.enterRead(); }
    ~ReadLocked() { mutex.exitRead(); }
    const kt::ReadWriteMutex& mutex;
};

struct WriteLocked
{
    explicit WriteLocked(const kt::ReadWriteMutex& m) : mutex(m) { mutex.enterWrite(); }
    ~WriteLocked() { mutex.exitWrite(); }
    const kt::ReadWriteMutex& mutex;
};
} // namespace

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
    const WriteLocked locked(feedLock);
    if (auto* items = detail::jsonField(json, "feeds").getArray())
        for (const auto& item : *items)
            feeds.push_back(Radio::New(item));
}

OVPersonalRadio::~OVPersonalRadio() = default;

bool OVPersonalRadio::containsFeed(Radio::Ptr radio) const
{
    const ReadLocked locked(feedLock);
    return std::find(feeds.begin(), feeds.end(), radio) != feeds.end();
}

bool OVPersonalRadio::hasFeeds() const
{
    const ReadLocked locked(feedLock);
    return !feeds.empty();
}

int OVPersonalRadio::getFeedCount() const
{
    const ReadLocked locked(feedLock);
    return (int) feeds.size();
}

void OVPersonalRadio::addFeed(Radio::Ptr radio)
{
    const WriteLocked locked(feedLock);
    feeds.push_back(std::move(radio));
}

void OVPersonalRadio::removeFeed(Radio::Ptr radio)
{
    const WriteLocked locked(feedLock);
    feeds.erase(std::remove(feeds.begin(), feeds.end(), radio), feeds.end());
}

std::vector<Radio::Ptr> OVPersonalRadio::getFeeds() const
{
    const ReadLocked locked(feedLock);
    return feeds;
}

void OVPersonalRadio::rebuildGenreString()
{
    juce::StringArray words;
    {
        const ReadLocked locked(feedLock);
        for (const auto& feed : feeds)
            for (const auto& token : juce::StringArray::fromTokens(feed->getGenres(), false))
                if (auto word = token.trim(); word.isNotEmpty() && !words.contains(word, true))
                    words.add(word);
    }
    setGenres(words.joinIntoString(" ").trim());
}
} // namespace oc
