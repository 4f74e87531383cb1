/*
 * Creates personal radios from nothing, from JSON or from a database row, and manages their feed
 * list. Methods that touch the list take feedLock, shared for reading and exclusive for changing,
 * and getFeeds returns a copy that callers can walk without the lock. Feeds are compared by object
 * identity, not by station ID. The genre text is not refreshed when feeds change:
 * rebuildGenreString must be called for that.
 */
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

OVPersonalRadio::Ptr OVPersonalRadio::New(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt)
{
    // A row gives a radio without feeds. The column numbers 0 to 6 follow the SELECT list of the
    // repository's query, so both must change together.
    Ptr radio = new OVPersonalRadio();
    radio->setID(sqlite3_column_int64(stmt, 0));
    radio->setServerID(sqlite3_column_int64(stmt, 1));
    radio->setName(Database::ColumnText(stmt, 2));
    radio->setGenres(Database::ColumnText(stmt, 3));
    radio->setUserStarted(Database::ColumnBool(stmt, 4));
    radio->setFavorite(Database::ColumnBool(stmt, 5));
    radio->setLastFeedActivity(Database::ColumnTime(stmt, 6));
    return radio;
}

OVPersonalRadio::OVPersonalRadio() : OVTrackSource(nodeKind, juce::String(), juce::String(), juce::String())
{
}

OVPersonalRadio::OVPersonalRadio(const juce::var& json) : OVTrackSource(nodeKind, json)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    // When "feeds" is missing or is not an array, getArray gives null and the radio starts without
    // feeds.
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

// The radio must not be null, since rebuildGenreString dereferences each feed.
void OVPersonalRadio::addFeed(Radio::Ptr radio)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    feeds.push_back(std::move(radio));
}

void OVPersonalRadio::removeFeed(Radio::Ptr radio)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    // A radio that is not in the list leaves it unchanged.
    feeds.erase(std::remove(feeds.begin(), feeds.end(), radio), feeds.end());
}

void OVPersonalRadio::setFeeds(std::vector<Radio::Ptr> radios)
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(feedLock);
    feeds = std::move(radios);
}

std::vector<Radio::Ptr> OVPersonalRadio::getFeeds() const
{
    const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
    return feeds;
}

void OVPersonalRadio::rebuildGenreString()
{
    // Genres are split at whitespace, so feeds with "Hip Hop" and "Trip hop" give "Hip Hop Trip":
    // the second "hop" matches regardless of case, and the first spelling is kept. Empty tokens
    // from repeated spaces are skipped. Without feeds the genre text becomes empty.
    juce::StringArray words;
    {
        const kt::ReadWriteMutex::ScopedReadLock locked(feedLock);
        for (const auto& feed : feeds)
            for (const auto& token : juce::StringArray::fromTokens(feed->getGenres(), false))
                if (auto word = token.trim(); word.isNotEmpty() && !words.contains(word, true))
                    words.add(word);
    }
    // The feed lock is already released here, so it is not held while the genre text is replaced.
    setGenres(words.joinIntoString(" ").trim());
}

bool OVPersonalRadio::mergeServerState(Ptr server)
{
    bool changed = false;
    // The comparison is exact, so a change of case alone counts as a difference. An empty server
    // text also replaces a filled one. The server pointer must not be null.
    auto take = [&changed](const juce::String& mine, const juce::String& theirs, auto&& set)
    {
        if (mine != theirs)
        {
            set(theirs);
            changed = true;
        }
    };
    take(getName(), server->getName(), [this](const juce::String& text) { setName(text); });
    take(getGenres(), server->getGenres(), [this](const juce::String& text) { setGenres(text); });
    take(getIcon(), server->getIcon(), [this](const juce::String& text) { setIcon(text); });
    take(getAccessibilityLabel(), server->getAccessibilityLabel(),
         [this](const juce::String& text) { setAccessibilityLabel(text); });
    return changed;
}
} // namespace oc
