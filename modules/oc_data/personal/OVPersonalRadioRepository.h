#pragma once

#include <oc_basics/db/Repository.h>
#include <oc_data/personal/OVPersonalRadio.h>

#include <map>
#include <vector>

namespace oc
{
class RadioRepository;

/** Stores personal radios in table PersonalRadio and their feeds in PersonalRadioFeed, and hands out
    one shared OVPersonalRadio per ID through its cache. Feeds are resolved to the radio repository's
    shared Radio objects. [[ library_thread ]] only; no lock. */
class OVPersonalRadioRepository : public Repository
{
public:
    using PersonalRadioList = std::vector<OVPersonalRadio::Ptr>;

    OVPersonalRadioRepository();
    explicit OVPersonalRadioRepository(juce::ReferenceCountedObjectPtr<Database> database);
    ~OVPersonalRadioRepository() override;

    /** The repository that resolves feed rows to stations; must be set before anything is loaded. */
    void setRadioRepository(RadioRepository* radios) { radioRepository = radios; }

    /** Appends the personal radios the user has started, ordered by name. */
    void getAll(PersonalRadioList& out);
    /** Appends the user's favourite personal radios, ordered by name. */
    void getFavorites(PersonalRadioList& out);
    /** Appends the started personal radios that have a last activity, newest first. */
    void getRecents(PersonalRadioList& out);
    /** The cached personal radio, else the stored one with its feeds; null when there is no such row. */
    OVPersonalRadio::Ptr getPersonalRadioByID(juce::int64 id);
    /** The first personal radio stored with that server ID; null when there is none. */
    OVPersonalRadio::Ptr getByServerID(juce::int64 serverID);

    /** Stores a new personal radio without its feeds (they are added one by one with addFeed); it gets
        its new ID and enters the cache. */
    void insert(OVPersonalRadio::Ptr radio);
    void update(OVPersonalRadio::Ptr radio);
    /** Deletes the feed rows, then the personal radio's row, in one transaction; the ID leaves the
        cache. */
    void deletePersonalRadio(OVPersonalRadio::Ptr radio);

    /** Stores one feed row; the in-memory feed list is the caller's. */
    void addFeed(OVPersonalRadio::Ptr personalRadio, juce::ReferenceCountedObjectPtr<Radio> feed);
    /** Deletes the feed rows of that station. */
    void removeFeed(OVPersonalRadio::Ptr personalRadio, juce::ReferenceCountedObjectPtr<Radio> feed);

private:
    void appendByQuery(const char* where, PersonalRadioList& out);
    OVPersonalRadio::Ptr load(sqlite3_stmt* row);
    void fillFeeds(OVPersonalRadio& radio);
    void bindPersonalRadio(sqlite3_stmt** stmt, OVPersonalRadio& radio);
    void execFeedStatement(const char* sql, OVPersonalRadio& personalRadio, Radio& feed);

    RadioRepository* radioRepository = nullptr;
    std::map<juce::int64, OVPersonalRadio::Ptr> cache;
};
} // namespace oc
