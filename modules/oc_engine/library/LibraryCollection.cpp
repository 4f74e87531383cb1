// The library's operations on the user's collection (favourites, recents, playlists, personal radios and
// their feeds) and the synchronisation of directory answers onto the stored stations. All of it runs on the
// library thread.

#include <oc_engine/library/LibraryImp.h>
#include <oc_engine/library/LibraryRequire.h>
#include <oc_engine/library/TrackSourceOrder.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>

#include <algorithm>

namespace oc
{
namespace
{
// Kinds of the two "New ..." entries, which have no stored source behind them, just a text and an
// image.
constexpr int kindNewPersonalRadio = 25;
constexpr int kindNewPlaylist = 26;

// Wraps a source of any kind in a node of its own. Going through the raw pointer is sound because
// the reference count lives in the object, so both pointers share one count.
template <class Source>
OVNode::Ptr nodeAround(const juce::ReferenceCountedObjectPtr<Source>& source)
{
    return OVNode::New(OVNodeData::Ptr(source.get()));
}

// Brings lists of different source classes down to their common base, so that one vector can hold
// and sort them together.
template <class List>
void appendSources(const List& from, std::vector<OVTrackSource::Ptr>& to)
{
    for (const auto& source : from)
        to.push_back(source.get());
}

// Keeps the order of the vector, so callers sort before calling.
void addChildren(const OVNode::Ptr& parent, const std::vector<OVTrackSource::Ptr>& sources)
{
    for (const auto& source : sources)
        parent->addChild(nodeAround(source));
}

// Logs and nothing more: the caller has to drop the entry from its own list or tree.
void skipMalformed(const char* what, const juce::String& why)
{
    CTracer::Instance().Write(CTracer::WARNING, "Library: directory %s skipped: %s", what, why.toRawUTF8());
}
} // namespace

//==================================================================================================
// Nodes

OVNode::Ptr LibraryImp::newNodeAround(OVNode::Ptr LibraryData::*member)
{
    // The read access lasts just long enough to fetch the payload pointer. Each call returns a new
    // node around it, so callers can add children without holding the state lock and without
    // piling them onto the shared node.
    OVNodeData::Ptr payload;
    {
        const SharedState::ReadAccess access(state);
        payload = (access->data.*member)->getOVNodeData();
    }
    return OVNode::New(payload);
}

// Collects personal radios, playlists and stations, in that order and otherwise as the
// repositories return them. Both callers sort the result afterwards, which mixes the kinds.
std::vector<OVTrackSource::Ptr> LibraryImp::sourcesOfEveryKind(Selection selection)
{
    OVPersonalRadioRepository::PersonalRadioList personalRadios;
    OVPlaylistRepository::PlaylistList playlists;
    RadioRepository::RadioList radios;
    if (selection == Selection::favorites)
    {
        personalRadioRepository.getFavorites(personalRadios);
        playlistRepository.getFavorites(playlists);
        radioRepository.getFavorites(radios);
    }
    else
    {
        personalRadioRepository.getRecents(personalRadios);
        playlistRepository.getRecents(playlists);
        radioRepository.getRecents(radios);
    }
    std::vector<OVTrackSource::Ptr> sources;
    appendSources(personalRadios, sources);
    appendSources(playlists, sources);
    appendSources(radios, sources);
    return sources;
}

OVNode::Ptr LibraryImp::doCreateFavoritesNode()
{
    auto node = newNodeAround(&LibraryData::favorites);
    auto sources = sourcesOfEveryKind(Selection::favorites);
    std::sort(sources.begin(), sources.end(), TrackSourceByName());
    addChildren(node, sources);
    return node;
}

OVNode::Ptr LibraryImp::doCreateRecentlyPlayedNode()
{
    auto node = newNodeAround(&LibraryData::recentlyPlayed);
    auto sources = sourcesOfEveryKind(Selection::recents);
    // A source that was never played has no activity time and no place among the recents, whatever
    // the repository's query lets through.
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [](const OVTrackSource::Ptr& s) { return s->getLastFeedActivity().toMilliseconds() <= 0; }),
                  sources.end());
    std::sort(sources.begin(), sources.end(), TrackSourceByLastFeedActivity());
    addChildren(node, sources);
    return node;
}

// The member picks the payload of the root, either the playlists node or the playlist selection;
// the children are the same for both. The "New Playlist..." entry comes first, followed by the
// playlists in repository order.
OVNode::Ptr LibraryImp::doCreatePlaylistNodeImpl(OVNode::Ptr LibraryData::*member)
{
    auto node = newNodeAround(member);
    node->addChild(OVNode::New(OVNodeData::New(kindNewPlaylist, Resources::Translate("New Playlist..."),
                                               StringUtils::getImageName("pluslight"), {}, {})));
    OVPlaylistRepository::PlaylistList playlists;
    playlistRepository.getAll(playlists);
    for (const auto& playlist : playlists)
        node->addChild(nodeAround(playlist));
    return node;
}

// With offerNew the list starts with an entry for creating a personal radio: the selection asks
// for it, the "your personal radios" list does not.
OVNode::Ptr LibraryImp::doCreatePersonalRadioNodeImpl(OVNode::Ptr LibraryData::*member, bool offerNew)
{
    auto node = newNodeAround(member);
    if (offerNew)
        node->addChild(OVNode::New(OVNodeData::New(kindNewPersonalRadio,
                                                   Resources::Translate("New Personal Radio..."),
                                                   StringUtils::getImageName("pluslight"), {}, {})));
    OVPersonalRadioRepository::PersonalRadioList personalRadios;
    personalRadioRepository.getAll(personalRadios);
    for (const auto& personalRadio : personalRadios)
        node->addChild(nodeAround(personalRadio));
    return node;
}

// The favourites go into a newly made node, not into the given one. If the given node is an
// OVNode, its payload is reused and listeners get it back beside the prepared node; for another
// implementation the payload comes from getData() and listeners get null in its place.
void LibraryImp::doGetInternetRadioFavorites(void* context, IOVNode::Ptr node)
{
    auto* given = dynamic_cast<OVNode*>(node.get());
    auto payload = given != nullptr ? given->getOVNodeData() : OVNodeData::Ptr(dynamic_cast<OVNodeData*>(node->getData().get()));
    auto prepared = OVNode::New(payload);
    RadioRepository::RadioList radios;
    radioRepository.getFavorites(radios);
    std::vector<OVTrackSource::Ptr> sources;
    appendSources(radios, sources);
    std::sort(sources.begin(), sources.end(), TrackSourceByName());
    addChildren(prepared, sources);
    listeners.queue(&Listener::onLibraryNodePrepared, context, given != nullptr ? node : IOVNode::Ptr(),
                    IOVNode::Ptr(prepared.get()));
}

//==================================================================================================
// Stations, playlists and personal radios

void LibraryImp::doAddStation(const juce::String& name)
{
    auto radio = Radio::New();
    radio->setName(name);
    radio->setUserStarted(true);
    // Stored before listeners are told, so an insert that throws announces nothing.
    radioRepository.Insert(radio);
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(nodeAround(radio).get()),
                    IOVNodeData::Ptr(radio.get()));
}

// Matches by server id: a known station takes over the directory's data and stays the same object,
// while for an unknown one the passed object itself becomes the stored station.
void LibraryImp::doInsertOrUpdateRadioStation(const Radio::Ptr& radio)
{
    require(radio, "station");
    // Server id 0 marks the stations the user typed in; a directory copy without an id would otherwise
    // be merged into one of them.
    if (radio->getServerID() <= 0)
        throw std::invalid_argument("a directory station needs a server id");
    if (auto stored = radioRepository.getByServerID(radio->getServerID()))
    {
        doMergeState(stored, radio);
        // Goes out even when the merge found nothing to change, so the caller's request is
        // answered in either case.
        listeners.queue(&Listener::onLibraryDataChanged, IOVNodeData::Ptr(stored.get()));
        return;
    }
    radioRepository.Insert(radio);
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(nodeAround(radio).get()),
                    IOVNodeData::Ptr(radio.get()));
}

// Stores the playlist but announces nothing; each caller builds the node that suits it and queues
// the notice itself.
OVPlaylist::Ptr LibraryImp::doInsertPlaylist(const juce::String& name)
{
    auto playlist = OVPlaylist::New();
    playlist->setName(name);
    playlist->setUserStarted(true);
    playlistRepository.insert(playlist);
    return playlist;
}

void LibraryImp::doAddPlaylist(const juce::String& name, const TrackRefs& refs, bool open)
{
    auto playlist = doInsertPlaylist(name);
    // Built after the insert, because the node reads its children back from the repository and has
    // to include the new playlist.
    auto node = doCreatePlaylistNodeImpl(&LibraryData::playlists);
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(node.get()), IOVNodeData::Ptr(playlist.get()));
    // The tracks follow once the playlist has been announced. Without references no track list is
    // created at this point.
    if (!refs.empty())
        doAppendTracks(refs, playlist.get(), getOrCreateTrackList(playlist.get()), false, true);
    if (open)
        doGetTrackSource(nullptr, playlist.get());
}

void LibraryImp::doAddPlaylistInSelection(const juce::String& name)
{
    auto playlist = doInsertPlaylist(name);
    auto node = doCreatePlaylistNodeImpl(&LibraryData::playlistSelection);
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(node.get()), IOVNodeData::Ptr(playlist.get()));
}

void LibraryImp::doUpdatePlaylist(const OVPlaylist::Ptr& playlist)
{
    require(playlist, "playlist");
    playlistRepository.update(playlist);
    listeners.queue(&Listener::onLibraryDataChanged, IOVNodeData::Ptr(playlist.get()));
}

OVPersonalRadio::Ptr LibraryImp::doInsertPersonalRadio(const juce::String& name)
{
    auto personalRadio = OVPersonalRadio::New();
    personalRadio->setName(name);
    personalRadio->setUserStarted(true);
    personalRadioRepository.insert(personalRadio);
    return personalRadio;
}

void LibraryImp::doAddPersonalRadio(const juce::String& name, bool open)
{
    auto personalRadio = doInsertPersonalRadio(name);
    auto node = doCreatePersonalRadioNodeImpl(&LibraryData::yourPersonalRadios, false);
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(node.get()),
                    IOVNodeData::Ptr(personalRadio.get()));
    if (open)
        doGetTrackSource(nullptr, personalRadio.get());
}

void LibraryImp::doAddPersonalRadioInSelection(const juce::String& name, const Radio::Ptr& radio)
{
    auto personalRadio = doInsertPersonalRadio(name);
    auto node = doCreatePersonalRadioNodeImpl(&LibraryData::personalRadioSelection, true);
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(node.get()),
                    IOVNodeData::Ptr(personalRadio.get()));
    // The station is optional. Its feed is added after the personal radio has been announced, so
    // the feed notice comes later in the queue than the one introducing its owner.
    if (radio != nullptr)
        doAddFeed(radio, personalRadio);
}

void LibraryImp::doUpdatePersonalRadio(const OVPersonalRadio::Ptr& personalRadio)
{
    require(personalRadio, "personal radio");
    personalRadioRepository.update(personalRadio);
    listeners.queue(&Listener::onLibraryDataChanged, IOVNodeData::Ptr(personalRadio.get()));
}

// Finds the concrete class and hands the source to the matching repository. Unlike its neighbours
// it accepts null and does nothing, and a source of another class is passed over silently.
void LibraryImp::doUpdateTrackSource(const OVTrackSource::Ptr& source)
{
    if (source == nullptr)
        return;
    if (auto* radio = dynamic_cast<Radio*>(source.get()))
    {
        radioRepository.Update(radio);
        listeners.queue(&Listener::onLibraryDataChanged, IOVNodeData::Ptr(radio));
    }
    else if (auto* playlist = dynamic_cast<OVPlaylist*>(source.get()))
        doUpdatePlaylist(playlist);
    else if (auto* personalRadio = dynamic_cast<OVPersonalRadio*>(source.get()))
        doUpdatePersonalRadio(personalRadio);
}

void LibraryImp::doDeleteTrackSource(const OVTrackSource::Ptr& source)
{
    require(source, "track source");
    // The tracks go before their owner: the list is emptied, its stored form deleted, and then the
    // source itself is dealt with. A source that has no list skips the clearing.
    if (auto list = trackRepository.getTrackList(source))
        list->clear();
    trackRepository.deleteTrackListOf(source);
    if (auto* personalRadio = dynamic_cast<OVPersonalRadio*>(source.get()))
        personalRadioRepository.deletePersonalRadio(personalRadio);
    else if (auto* playlist = dynamic_cast<OVPlaylist*>(source.get()))
        playlistRepository.deletePlaylist(playlist);
    else if (auto* radio = dynamic_cast<Radio*>(source.get()))
    {
        // The station's row stays, since recordings refer to it; it only leaves the user's lists.
        radio->setFavorite(false);
        radio->setUserStarted(false);
        radioRepository.updateLocalState(radio);
    }
    // The notice holds a counted pointer, so listeners can still read the source although its row
    // may be gone.
    listeners.queue(&Listener::onLibraryRemoveTrackSource, source);
}

void LibraryImp::doToggleFavorite(const OVTrackSource::Ptr& source)
{
    require(source, "track source");
    if (auto* radio = dynamic_cast<Radio*>(source.get()))
    {
        // Read once, so that the new value and the recorded activity agree: false leads to true
        // and FavoriteAdded, true to false and FavoriteRemoved.
        const bool wasFavorite = radio->getFavorite();
        {
            // Both flags change under the station's write lock, so a reader holding that lock sees
            // the two together. The scope ends before the repository is called, which keeps the
            // database work outside the lock.
            const kt::ReadWriteMutex::ScopedWriteLock locked(radio->getLock());
            radio->setUserStarted(true);
            radio->setFavorite(!wasFavorite);
            recordActivity(wasFavorite ? UserActivityType::FavoriteRemoved : UserActivityType::FavoriteAdded,
                           radio);
        }
        radioRepository.updateLocalState(radio);
    }
    else if (auto* personalRadio = dynamic_cast<OVPersonalRadio*>(source.get()))
    {
        // Set when a favourite is removed as well. While this mark stands, doSyncPersonalRadio
        // returns the personal radio as it is and no directory answer changes its feeds.
        personalRadio->setUserStarted(true);
        personalRadio->setFavorite(!personalRadio->getFavorite());
        personalRadioRepository.update(personalRadio);
    }
    else if (auto* playlist = dynamic_cast<OVPlaylist*>(source.get()))
    {
        playlist->setUserStarted(true);
        playlist->setFavorite(!playlist->getFavorite());
        playlistRepository.update(playlist);
    }
    listeners.queue(&Listener::onLibraryDataChanged, IOVNodeData::Ptr(source.get()));
    // Built after the update, since the favourites are read from the repositories. Listeners
    // receive the whole new tree, also when the toggle took the source out of it.
    auto favorites = doCreateFavoritesNode();
    listeners.queue(&Listener::onLibraryDataAdded, IOVNode::Ptr(favorites.get()), IOVNodeData::Ptr(source.get()));
}

//==================================================================================================
// Feeds

void LibraryImp::doAddFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio)
{
    doChangeFeed(radio, personalRadio, true);
}

void LibraryImp::doRemoveFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio)
{
    doChangeFeed(radio, personalRadio, false);
}

// Adding and removing share this path: the object in memory changes first, then the stored
// relation, then the row, and at last the activity and the notice follow.
void LibraryImp::doChangeFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio, bool add)
{
    require(radio, "station");
    require(personalRadio, "personal radio");
    if (add)
    {
        personalRadio->addFeed(radio);
        personalRadioRepository.addFeed(personalRadio, radio);
    }
    else
    {
        personalRadio->removeFeed(radio);
        personalRadioRepository.removeFeed(personalRadio, radio);
    }
    // Has to come after the feed change and before the update, otherwise the saved row would carry
    // the genres of the former feeds.
    personalRadio->rebuildGenreString();
    personalRadioRepository.update(personalRadio);
    recordActivity(add ? UserActivityType::FeedAdded : UserActivityType::FeedRemoved, radio);
    listeners.queue(add ? &Listener::onLibraryAddFeed : &Listener::onLibraryRemoveFeed, personalRadio, radio);
}

// A toggle: calling it twice with the same pair adds the feed and takes it out again, with an
// activity and a notice for both steps.
void LibraryImp::doAddOrRemoveFeed(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio)
{
    require(personalRadio, "personal radio");
    if (personalRadio->containsFeed(radio))
        doRemoveFeed(radio, personalRadio);
    else
        doAddFeed(radio, personalRadio);
}

// Calling it again for a feed already present is harmless: no second relation, activity or notice
// results.
void LibraryImp::doAddFeedIfNeeded(const Radio::Ptr& radio, const OVPersonalRadio::Ptr& personalRadio)
{
    require(personalRadio, "personal radio");
    if (!personalRadio->containsFeed(radio))
        doAddFeed(radio, personalRadio);
}

//==================================================================================================
// Directory synchronisation. A directory answer is outside input: it refreshes the directory data of
// the stored objects and never their owner's state (favourite, user-started, activity, feeds of a
// personal radio the user keeps).

void LibraryImp::doMergeState(const Radio::Ptr& stored, const Radio::Ptr& server)
{
    // The merge reports whether anything changed. A directory answer that brings nothing new
    // therefore costs no write and no notice.
    if (stored->mergeServerState(server))
    {
        radioRepository.Update(stored);
        listeners.queue(&Listener::onLibraryDataChanged, IOVNodeData::Ptr(stored.get()));
    }
}

void LibraryImp::doMergeServerState(const OVPersonalRadio::Ptr& stored, const OVPersonalRadio::Ptr& server)
{
    if (stored->mergeServerState(server))
        doUpdatePersonalRadio(stored);
}

// Returns the object the library goes on using, which need not be the one passed in.
// doSyncRadioState compares the two pointers to learn whether the station was inserted. The server
// id is not checked here, so callers must have rejected ids of 0 and below.
Radio::Ptr LibraryImp::doSyncStation(const Radio::Ptr& server)
{
    if (auto stored = radioRepository.getByServerID(server->getServerID()))
    {
        doMergeState(stored, server);
        return stored;
    }
    radioRepository.Insert(server);
    return server;
}

OVPersonalRadio::Ptr LibraryImp::doSyncPersonalRadio(const OVPersonalRadio::Ptr& server)
{
    // Feeds are synchronised first, since the relations written below need stations that are
    // already stored. A malformed feed is left out and the others carry on.
    std::vector<Radio::Ptr> feeds;
    for (const auto& feed : server->getFeeds())
    {
        if (feed == nullptr || feed->getServerID() <= 0)
        {
            skipMalformed("feed", "no server id");
            continue;
        }
        feeds.push_back(doSyncStation(feed));
    }
    // From here on the answer refers to the library's own station objects instead of the
    // directory's copies, and the containsFeed test further down works on these.
    server->setFeeds(feeds);

    auto stored = personalRadioRepository.getByServerID(server->getServerID());
    if (stored == nullptr)
    {
        // The row comes first, then its relations, then the genre string with a second write to
        // save it. Going to the repository directly, not through doChangeFeed, means that
        // importing a personal radio records no feed activity and sends no feed notices.
        personalRadioRepository.insert(server);
        for (const auto& feed : feeds)
            personalRadioRepository.addFeed(server, feed);
        server->rebuildGenreString();
        personalRadioRepository.update(server);
        return server;
    }
    // The user's own version wins: neither its data nor its feeds are touched. The stations in the
    // answer have been synchronised by now all the same.
    if (stored->getUserStarted())
        return stored;

    doMergeServerState(stored, server);
    // If the stored radio has stations A and B and the answer lists B and C, B is left alone and C
    // is added with its own activity and notice.
    for (const auto& feed : feeds)
        doAddFeedIfNeeded(feed, stored);
    for (const auto& feed : stored->getFeeds())
        if (!server->containsFeed(feed))
            doRemoveFeed(feed, stored);
    return stored;
}

// Turns a page of directory results into nodes that show the library's own objects. The result
// tree is edited in place: bad entries are removed, payloads are swapped for their stored
// counterparts, and the same tree then goes to the listeners.
void LibraryImp::doSyncRadioState(void* context, IOVNode::Ptr node, IOVNode::Ptr serverNode)
{
    auto* results = dynamic_cast<OVNode*>(serverNode.get());
    require(results, "result node");

    // A separate list of counted pointers, because the loop below removes children from the tree
    // it would otherwise be walking. It also keeps a removed child alive until the end.
    std::vector<OVNode::Ptr> children;
    for (auto& child : results->getChildren())
        children.push_back(const_cast<OVNode*>(&child));

    // The page's stations are stored in one transaction: one commit, and its disk syncs, instead of one per
    // station, which took most of a page's time on a busy disk. Personal radios follow after the commit.
    std::vector<std::pair<OVNode::Ptr, OVPersonalRadio*>> personalRadios;
    std::vector<std::pair<Radio::Ptr, juce::int64>> inserted; // with the ID each had before
    try
    {
        auto transaction = radioRepository.transactionUnlessActive();
        for (const auto& child : children)
        {
            auto payload = child->getOVNodeData();
            // A child without a payload gets -1. Entries of other kinds are skipped here but stay
            // in the page.
            const int kind = payload != nullptr ? payload->getKind() : -1;
            if (kind != Radio::nodeKind && kind != OVPersonalRadio::nodeKind)
                continue;

            // The kind is a mere number, so the class is checked separately. An entry claiming to
            // be a station with server id 0, for example, is logged and taken off the page, and
            // the rest goes on.
            auto* source = dynamic_cast<OVTrackSource*>(payload.get());
            juce::String problem;
            if (source == nullptr)
                problem = "kind " + juce::String(kind) + " without a station";
            else if (source->getServerID() <= 0)
                problem = "\"" + source->getName() + "\" has no server id";
            if (problem.isNotEmpty())
            {
                skipMalformed(kind == Radio::nodeKind ? "station" : "personal radio", problem);
                results->removeChild(child);
                continue;
            }

            if (auto* radio = dynamic_cast<Radio*>(payload.get()))
            {
                // Has to be read before the sync, since inserting may give the station a new ID
                // and the catch block needs the old one.
                const auto previousID = radio->getID();
                auto stored = doSyncStation(radio);
                // The same pointer coming back means this object was inserted. A station merged
                // into a stored one yields another object and is not listed for undoing.
                if (stored.get() == radio)
                    inserted.emplace_back(stored, previousID);
                // The node now shows the stored station, so listeners see the user's favourite
                // mark and not the blank state of the directory's copy.
                child->setOVNodeData(stored.get());
            }
            else if (auto* personalRadio = dynamic_cast<OVPersonalRadio*>(payload.get()))
                personalRadios.emplace_back(child, personalRadio);
            else
            {
                // Reached when the kind fits but the class does not, such as a playlist object
                // carrying the station kind: it passes the checks above, yet is neither class
                // handled here.
                skipMalformed("entry", "kind " + juce::String(kind) + " of another class");
                results->removeChild(child);
            }
        }
        transaction.commit();
    }
    catch (...)
    {
        // Rolled back: no station of the page may stay in the cache under an ID that was never stored.
        for (const auto& [radio, previousID] : inserted)
        {
            // The cache entry goes first, while the station still carries the ID it was entered
            // under; the earlier ID is put back afterwards.
            radioRepository.forget(radio);
            radio->setID(previousID);
        }
        // Passing the exception on also skips the personal radios and the final notice, so
        // listeners get no half-finished page.
        throw;
    }
    // These writes lie outside the page's transaction: if one throws, the stations stay committed,
    // but the page is not announced.
    for (const auto& [child, personalRadio] : personalRadios)
        child->setOVNodeData(doSyncPersonalRadio(personalRadio).get());
    // Queued last, when the payloads have been replaced. The context and node are handed back
    // unchanged so that the receiver can match the answer to its request.
    listeners.queue(&Listener::onLibraryNodePrepared, context, node, serverNode);
}
} // namespace oc
