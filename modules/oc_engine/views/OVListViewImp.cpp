/*
 * Turns the two levels below a root node into rows for the GUI and prepares the selected node on a
 * worker thread. selectNode() puts the node into pending, the one container both threads use and
 * pendingLock guards. threadIdle() takes the newest from it and doPrepareNode() either asks the
 * library or calls the directory server. The answers come back through the onLibrary callbacks or
 * as work queued to the GUI, where they are compared with selected before listeners hear of them.
 * Rows, root, selection and gathered pages are changed on the GUI thread, so they need no lock.
 */
#include <oc_engine/views/OVListViewImp.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/webservices/WebAPI.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/lookups/ServerNodeLookup.h>
#include <oc_data/lookups/StationListsLookup.h>

#include <algorithm>
#include <stdexcept>

namespace oc
{
namespace
{
// The values are those getKind() of a node's payload returns, so they must not be renumbered.
// Kinds used only for the look of a row appear as bare numbers in EntryImp::prepare().
enum Kind
{
    kindRadio = 1,
    kindServerLookup = 2,
    kindSection = 3,
    kindPersonalRadio = 4,
    kindPlaylist = 5,
    kindFavorites = 6,
    kindRecentlyPlayed = 7,
    kindBrowseRadioStations = 8,
    kindBrowseStationLists = 9,
    kindRadioStationsLookup = 11,
    kindStationListsLookup = 12,
    kindYourPersonalRadios = 17,
    kindPlaylists = 18,
    kindSelectionFavorites = 19,
    kindAddToTarget = 20
};

// A node without payload gives -1, which is no Kind, so switches on the result end in their
// default branch.
int kindOf(const IOVNodeData::Ptr& data)
{
    return data != nullptr ? data->getKind() : -1;
}

/** Builds a node from one entry of a directory answer; an entry the node factory refuses is skipped
    with a log line, so one bad entry does not cost the whole page. */
void addEntries(const OVNode::Ptr& root, const juce::var& entries)
{
    // getArray() is null for anything but an array, so a missing or differently shaped value adds
    // no children and raises no error here.
    if (auto* array = entries.getArray())
        for (const auto& entry : *array)
        {
            // The try block sits inside the loop so that the entries after a refused one are still
            // added.
            try
            {
                root->addChild(OVNode::New(entry));
            }
            catch (const std::exception& e)
            {
                CTracer::Instance().Write(CTracer::WARNING, "OVListView: directory entry skipped: %s", e.what());
            }
        }
}
} // namespace

OVListView::Ptr OVListView::New(ILibrary::Ptr library, kt::GuiCallQueue& guiQueue, IOVNode::Ptr node,
                                bool usesSelectionMode)
{
    return new OVListViewImp(std::move(library), guiQueue, std::move(node), usesSelectionMode);
}

//==================================================================================================
OVListViewImp::EntryImp::EntryImp(OVNode::Ptr n) : node(std::move(n))
{
    // The texts and flags are worked out once and stored, so the getters stay cheap; after a
    // change of the payload prepare() has to run again.
    prepare();
}

int OVListViewImp::EntryImp::kind() const
{
    return kindOf(node->getData());
}

// Runs again on the same row whenever the library reports a change, so it first puts the fields
// back to their defaults. Without that, a description or favourite mark from the earlier state
// could survive, as most cases set only some fields.
void OVListViewImp::EntryImp::prepare()
{
    showIcon = true;
    showTypeIcon = false;
    showDisclosure = true;
    indent = 0;
    favorite = false;
    description1 = description2 = {};
    auto data = node->getData();
    // A name on the node itself wins over the name of its payload; with neither, the row has an
    // empty name.
    name = node->getName().isNotEmpty() ? node->getName() : (data != nullptr ? data->getName() : juce::String());
    icon = data != nullptr ? data->getIcon() : juce::String();

    switch (kind())
    {
        case kindRadio:
            // The kind number alone does not prove the class. If the cast fails, the texts stay
            // empty but the row still gets the flags of its kind below.
            if (auto* radio = dynamic_cast<Radio*>(data.get()))
            {
                // For a station, description1 is what getGenre() returns and description2 what
                // getFormat() returns, so the two columns cannot be swapped without changing those
                // getters.
                description1 = radio->getColumnString(2);
                description2 = radio->getColumnString(5);
                favorite = radio->getFavorite();
            }
            showIcon = false;
            showDisclosure = false;
            break;
        case kindServerLookup:
            if (auto* lookup = dynamic_cast<ServerLookup*>(data.get()))
            {
                description1 = lookup->getSubtext();
                showIcon = lookup->getShowIcon();
                indent = lookup->getIndent() ? 1 : 0;
            }
            break;
        // Kind 3 is kindSection; these rows show neither an icon nor a disclosure button.
        case 3: case 13: case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 35: case 36: case 37:
            showIcon = false;
            showDisclosure = false;
            break;
        case 22: case 23: case 25: case 26:
            showDisclosure = false;
            break;
        case kindPersonalRadio:
            if (auto* source = dynamic_cast<OVTrackSource*>(data.get()))
            {
                description1 = source->getGenres();
                favorite = source->getFavorite();
            }
            description2 = Resources::Translate("Personal Radio");
            showIcon = false;
            showTypeIcon = true;
            showDisclosure = false;
            break;
        case kindPlaylist:
            if (auto* source = dynamic_cast<OVTrackSource*>(data.get()))
                favorite = source->getFavorite();
            description1 = Resources::Translate("Playlist");
            showIcon = false;
            showTypeIcon = true;
            showDisclosure = false;
            break;
        case kindPlaylists:
            // Tests the node's own name, not the one shown: a row that takes its name from the
            // payload keeps its icon.
            if (node->getName().isNotEmpty())
                showIcon = false;
            break;
        case 34:
            showIcon = false;
            break;
        default:
            break;
    }
}

// Each kind gets some icon here, but prepare() sets showTypeIcon only for personal radios and
// playlists, so for other rows the view reports that it is not to be shown.
juce::String OVListViewImp::EntryImp::getTypeIcon() const
{
    switch (kind())
    {
        case kindPersonalRadio: return "personalradio.svg";
        case kindPlaylist: return "playlist.svg";
        default: return "station.svg";
    }
}

juce::String OVListViewImp::EntryImp::getTypeCaption() const
{
    switch (kind())
    {
        case kindPlaylist: return Resources::Translate("Playlist");
        case kindPersonalRadio: return Resources::Translate("Personal Radio");
        case kindRadio: return Resources::Translate("Radio Station");
        default: return {};
    }
}

// Only for stations does description2 hold the format; for a personal radio it holds the
// translated caption, which must not be returned as one.
juce::String OVListViewImp::EntryImp::getFormat() const
{
    return kind() == kindRadio ? description2 : juce::String();
}

juce::String OVListViewImp::EntryImp::getGenre() const
{
    return kind() == kindRadio || kind() == kindPersonalRadio ? description1 : juce::String();
}

// The height depends on the prepared texts: a server lookup with a subtext takes 44, one without
// takes 30. A view that caches heights has to ask again after a row update.
int OVListViewImp::EntryImp::getHeight() const
{
    switch (kind())
    {
        case kindRadio:
        case kindPersonalRadio: return 66;
        case kindPlaylist: return 44;
        case kindSection: return 22;
        case kindServerLookup: return description1.isNotEmpty() ? 44 : 30;
        default: return 30;
    }
}

//==================================================================================================
OVListViewImp::OVListViewImp(ILibrary::Ptr owner, kt::GuiCallQueue& queue, IOVNode::Ptr node,
                             bool selectionMode)
    : library(std::move(owner)),
      guiQueue(queue),
      root(dynamic_cast<OVNode*>(node.get())),
      usesSelectionMode(selectionMode),
      thread("OVListView")
{
    // Registering with guiQueue makes the library's calls arrive on the same queue as the worker's
    // own work, which the matching of serverAnswers relies on.
    if (library != nullptr)
        library->addListener(this, guiQueue);
    // Started in the body and not in the initialiser list, because pendingLock, pending and alive,
    // which the worker uses, are declared after thread and must be constructed first.
    thread.start(this);
    refreshEntries();
}

OVListViewImp::~OVListViewImp()
{
    // Must come before everything else: work still in the GUI queue holds a plain pointer to this
    // view and checks this flag before using it.
    alive->store(false);
    // After aboutToClose() the view is no longer registered, so it is not removed a second time.
    if (!closed && library != nullptr)
        library->removeListener(this);
    // The worker uses the members of this object, so it has to end before they are destroyed.
    thread.stop(true);
}

void OVListViewImp::aboutToClose()
{
    // Makes a second call harmless.
    if (closed)
        return;
    // Set before the flush below, since callListeners() tests it; set later, the flushed events
    // would still reach the listeners.
    closed = true;
    if (library != nullptr)
        library->removeListener(this);
    // The worker stops before the flush, so it cannot queue more work behind it.
    thread.stop(true);
    // What the worker and the library queued before this point runs now and finds the view closed.
    guiQueue.flush();
}

// Calls each listener on a copy of the list, so a listener may add or remove listeners, itself
// included, without invalidating the loop. Such a change counts from the next round on.
template <class Call>
void OVListViewImp::callListeners(Call&& call)
{
    if (closed)
        return;
    for (auto* listener : std::vector<Listener*>(listeners))
        call(*listener);
}

void OVListViewImp::addListener(Listener* listener)
{
    // Null and already registered listeners are ignored, so no listener gets an event twice.
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
    // Only the new listener is told to load the rows; the others have them already.
    listener->onOVListViewRefresh();
}

void OVListViewImp::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Null, or a node that is not an OVNode, leaves the view without root and with no rows. Clearing
// selected makes answers still under way for the old selection arrive as interrupted. The rows are
// rebuilt before the listeners are called, because they read them on refresh.
void OVListViewImp::setNode(IOVNode::Ptr node)
{
    root = dynamic_cast<OVNode*>(node.get());
    selected = nullptr;
    refreshEntries();
    callListeners([](Listener& l) { l.onOVListViewRefresh(); });
}

// Lists each child followed by its own children and goes no deeper. A root with child A (children
// a1, a2) and child B gives A, a1, a2, B at rows 0 to 3. Every EntryImp is replaced, so references
// from getEntry() end here.
void OVListViewImp::refreshEntries()
{
    rows.clear();
    rowOfNode.clear();
    if (root == nullptr)
        return;
    auto add = [this](const OVNode& node) {
        // Taken before the push, the size is the index the new row will get.
        rowOfNode[&node] = (int) rows.size();
        // The tree is walked through const references, while a row needs a counted pointer; that
        // count also keeps the address used as map key valid as long as the row exists.
        rows.push_back(std::make_unique<EntryImp>(OVNode::Ptr(const_cast<OVNode*>(&node))));
    };
    bool first = true;
    for (auto& child : root->getChildren())
    {
        // An unnamed section in first place gets no row of its own, but its children do: with two
        // of them they take rows 0 and 1. A later unnamed section is shown.
        const bool hiddenHeader = first && kindOf(child.getData()) == kindSection && child.getName().isEmpty();
        first = false;
        if (!hiddenHeader)
            add(child);
        for (auto& grandchild : child.getChildren())
            add(grandchild);
    }
}

// Looks up by address, so an equal-looking copy of a node is not found. The result is -1 for null,
// for a hidden header and for nodes deeper than two levels.
int OVListViewImp::findIndexOfNode(IOVNode::Ptr node)
{
    auto found = rowOfNode.find(node.get());
    return found != rowOfNode.end() ? found->second : -1;
}

void OVListViewImp::selectNode(IOVNode::Ptr node)
{
    // Set before the listeners and the worker learn of the node, so that its answer passes
    // isCurrent().
    selected = node;
    callListeners([&](Listener& l) { l.onOVListViewSelectNode(node); });
    {
        // The block ends the lock before the worker is interrupted, so the worker does not wake
        // only to wait for it.
        const juce::ScopedLock locked(pendingLock);
        pending.push_back(node);
    }
    // Breaks off a directory call still running for an earlier selection, so the worker can turn
    // to this one.
    thread.interrupt();
}

void OVListViewImp::toggleFavorite(IOVNodeData::Ptr data)
{
    // A payload that is not a track source is passed on as null. The row is not changed here but
    // when the library reports the change.
    library->toggleFavorite(dynamic_cast<OVTrackSource*>(data.get()));
}

void OVListViewImp::removeEntries(ILibrary::TrackRefs refs)
{
    library->removeTrackRefsFromPlaylist(std::move(refs));
}

void OVListViewImp::addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio)
{
    library->addFeedIfNeeded(std::move(radio), std::move(personalRadio));
}

void OVListViewImp::addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio)
{
    library->addOrRemoveFeed(std::move(radio), std::move(personalRadio));
}

void OVListViewImp::setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live,
                              bool splitStream)
{
    library->setActive(std::move(source), play, std::move(audioSource), live, splitStream);
}

void OVListViewImp::setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream)
{
    library->setActive(std::move(node), play, live, splitStream);
}

void OVListViewImp::deleteTrackSource(OVTrackSource::Ptr source)
{
    library->deleteTrackSource(std::move(source));
}

//==================================================================================================
// Library answers (GUI thread)

bool OVListViewImp::isCurrent(const IOVNode::Ptr& node) const
{
    // By identity: a newer selection of an equal-looking node at the same place still makes the older
    // answer stale.
    return node != nullptr && node == selected;
}

void OVListViewImp::onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    // The library tells its listeners about requests of others too; the context, which this view
    // sets to its own address, picks out its own.
    if (context != this)
        return;
    // A stored directory answer comes back as its own node, a failed store with none. The library answers
    // in the order it was asked, so notes older than the one found will never be answered.
    const auto note = std::find_if(serverAnswers.begin(), serverAnswers.end(),
                                   [&](const ServerAnswer& a) {
                                       // With notes for A, B and C waiting, a stored page for B
                                       // matches the second; A and B are erased and C stays. The
                                       // page is compared as well because the same node may have
                                       // been asked for twice.
                                       return a.requested == requested &&
                                              (prepared == nullptr || prepared.get() == a.page.node.get());
                                   });
    if (note != serverAnswers.end())
    {
        // Copied, because the erase destroys the note the iterator points to.
        const auto answer = *note;
        serverAnswers.erase(serverAnswers.begin(), note + 1);
        takeServerAnswer(answer, prepared != nullptr);
        return;
    }
    // No note means the library prepared the node by itself, as for favourites or playlists, and
    // there is nothing to fold in.
    if (isCurrent(requested))
        callListeners([&](Listener& l) { l.onOVListViewPrepareFinished(requested, prepared); });
    else
        reportSuperseded(requested);
}

void OVListViewImp::onLibraryRequestFailed(juce::String operation, juce::String message)
{
    // Sent just before the empty answer of the same failed request.
    if (operation == "syncRadioState")
        lastStoreFailure = message;
}

// Ends a directory request on the GUI thread. The order of the tests matters: a page for a
// superseded selection must be turned away before pagedResults.add(), or it would mix into the
// gathered results.
void OVListViewImp::takeServerAnswer(const ServerAnswer& answer, bool stored)
{
    if (closed)
        return;
    if (!isCurrent(answer.requested))
    {
        reportSuperseded(answer.requested);
        return;
    }
    if (!stored)
    {
        // The results gathered so far, and the rows showing them, stay as they are.
        const auto message = lastStoreFailure.isNotEmpty()
                                 ? lastStoreFailure
                                 : juce::String("the directory answer could not be stored");
        // Used up, so that a later failure without a message does not show this one.
        lastStoreFailure.clear();
        callListeners([&](Listener& l) { l.onOVListViewPrepareError(answer.requested, message); });
        return;
    }
    IOVNode::Ptr prepared = answer.page.node.get();
    if (answer.paged)
    {
        // Compared before add(), whose result becomes the new root. The null test keeps a view
        // without root from counting as one that shows the results when nothing has been gathered.
        const bool showsResults = root != nullptr && root == pagedResults.getNode();
        auto results = pagedResults.add(answer.page);
        if (showsResults)
        {
            root = results;
            refreshEntries();
            callListeners([](Listener& l) { l.onOVListViewRefresh(); });
        }
        // For a paged lookup the listeners get the node with all gathered results, not the single
        // page the library stored.
        prepared = results.get();
    }
    callListeners([&](Listener& l) { l.onOVListViewPrepareFinished(answer.requested, prepared); });
}

void OVListViewImp::onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                 TrackList::Ptr list)
{
    if (context != this)
        return;
    if (isCurrent(node))
        callListeners([&](Listener& l) { l.onOVListViewTrackSourcePrepared(context, node, source, list); });
    else
        reportSuperseded(node);
}

void OVListViewImp::onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr,
                                                  bool, IAudioSource::Ptr, bool, bool)
{
    // Passed on without a test of context or selection, since a source may be activated from
    // elsewhere than this view.
    callListeners([&](Listener& l) { l.onOVListViewTrackSourceActivated(node, source); });
}

void OVListViewImp::onLibraryDataAdded(IOVNode::Ptr parent, IOVNodeData::Ptr)
{
    // Compares payloads, not nodes, because the library may hand over another node for the same
    // data. That node then becomes the root, and setNode() drops the selection.
    if (root != nullptr && parent != nullptr && root->getData() == parent->getData())
        setNode(parent);
}

// Matches by payload address. One payload may stand in several rows, and each of them is prepared
// again before its own update event.
void OVListViewImp::updateRowsOf(const std::vector<const IOVNodeData*>& payloads)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto* data = rows[i]->node->getData().get();
        if (std::find(payloads.begin(), payloads.end(), data) == payloads.end())
            continue;
        rows[i]->prepare();
        callListeners([&](Listener& l) { l.onOVListViewUpdateRow((int) i); });
    }
}

void OVListViewImp::onLibraryDataChanged(IOVNodeData::Ptr data)
{
    updateRowsOf({data.get()});
}

void OVListViewImp::onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio)
{
    // Both sides are looked for, as either the personal radio or the station may have a row here.
    updateRowsOf({personalRadio.get(), radio.get()});
}

void OVListViewImp::onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio)
{
    updateRowsOf({personalRadio.get(), radio.get()});
}

// Under the four root kinds below, the node of the removed source is taken out of the tree itself;
// under other roots the tree stays as it is. The rows are rebuilt in both cases.
void OVListViewImp::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    const int rootKind = root != nullptr ? kindOf(root->getData()) : -1;
    if (rootKind == kindFavorites || rootKind == kindRecentlyPlayed || rootKind == kindYourPersonalRadios
        || rootKind == kindPlaylists)
    {
        const IOVNodeData* payload = source.get();
        OVNode::Ptr found;
        // Only the first match is kept, and a direct child goes before a grandchild. The removal
        // waits until the loops are over, since it changes the list they walk through.
        for (auto& child : root->getChildren())
            if (found == nullptr && child.getData().get() == payload)
                found = const_cast<OVNode*>(&child);
        for (auto& child : root->getChildren())
            for (auto& grandchild : child.getChildren())
                if (found == nullptr && grandchild.getData().get() == payload)
                    found = const_cast<OVNode*>(&grandchild);
        if (found != nullptr)
            if (auto parent = found->getParent())
                parent->removeChild(found);
        // An answer still on its way for the removed source is then reported as interrupted.
        if (selected != nullptr && selected->getData().get() == payload)
            selected = nullptr;
    }
    refreshEntries();
    callListeners([](Listener& l) { l.onOVListViewRefresh(); });
}

//==================================================================================================
// Preparation (worker "OVListView")

bool OVListViewImp::threadIdle()
{
    // Goes on until no selection is left and then returns false; true means that a preparation was
    // interrupted.
    for (;;)
    {
        IOVNode::Ptr node;
        {
            const juce::ScopedLock locked(pendingLock);
            // Only the newest selection is prepared; the ones it overtook are told they were interrupted.
            if (pending.empty())
                return false;
            node = pending.front();
            pending.pop_front();
            // With A, B and C waiting, A and B are reported as interrupted and C is prepared.
            // Selecting the same node twice works alike: the first request is interrupted, the
            // second prepared.
            while (!pending.empty())
            {
                queueInterrupted(node);
                node = pending.front();
                pending.pop_front();
            }
        }
        thread.interruptionPoint();
        // An interrupted node was not handed to the library, so no answer will come from there and
        // the event has to be sent here.
        if (doPrepareNode(node))
        {
            queueInterrupted(node);
            return true;
        }
    }
}

void OVListViewImp::reportSuperseded(const IOVNode::Ptr& node)
{
    // A newer selection (or a new root) took the answer's place: its listeners still opened a request for
    // the node and close it on this event.
    callListeners([&](Listener& l) { l.onOVListViewPrepareInterrupted(node); });
}

template <class Work>
void OVListViewImp::queueToGui(Work&& work)
{
    // The lambda shares ownership of the flag, so the flag can still be read when the view is gone
    // and the pointer inside work is no longer valid.
    guiQueue.queuef(
        [token = alive, work = std::forward<Work>(work)]() mutable
        {
            if (token->load())
                work();
        });
}

void OVListViewImp::queueInterrupted(const IOVNode::Ptr& node)
{
    // Needs no isCurrent() test, because the request itself was given up, whatever is selected by
    // the time this runs.
    queueToGui([this, node] { callListeners([&](Listener& l) { l.onOVListViewPrepareInterrupted(node); }); });
}

void OVListViewImp::queueError(const IOVNode::Ptr& node, const juce::String& message)
{
    queueToGui(
        [this, node, message]
        {
            // Tested when the work runs and not when it is queued: the selection belongs to the
            // GUI thread and may have changed in between.
            if (isCurrent(node))
                callListeners([&](Listener& l) { l.onOVListViewPrepareError(node, message); });
            else
                reportSuperseded(node);
        });
}

// Starts the preparation that fits the node's kind. The library gets this view as context and
// answers later through its callbacks, so these cases return false at once; only a directory call
// can return true. A kind without a case asks for nothing.
bool OVListViewImp::doPrepareNode(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    switch (kindOf(data))
    {
        case kindRadio:
        case kindPersonalRadio:
        case kindPlaylist: library->getTrackSource(this, node); break;
        case kindServerLookup:
            if (auto* lookup = dynamic_cast<ServerLookup*>(data.get()))
            {
                auto params = lookup->getParams();
                // Changes a local copy of the parameters, so the lookup in the tree keeps its own.
                params["mr"] = juce::String(Options::RadioListsLength());
                return doServerCall(node, lookup->getUrl(), params, false);
            }
            break;
        case kindFavorites: library->getFavorites(this, node); break;
        case kindRecentlyPlayed: library->getRecentlyPlayed(this, node); break;
        case kindBrowseRadioStations: library->getBrowseRadioStations(this, node); break;
        case kindBrowseStationLists: library->getBrowseStationLists(this, node); break;
        case kindStationListsLookup:
            // The user's own station lists come from the library, and the break leaves before the
            // fallthrough. Any other lists lookup goes on to the server call it shares with kind
            // 11.
            if (auto* lists = dynamic_cast<StationListsLookup*>(data.get()); lists != nullptr
                                                                             && lists->getYourStationListsIsSelected())
            {
                library->getPersonalRadios(this, node);
                break;
            }
            [[fallthrough]];
        case kindRadioStationsLookup:
            if (auto* lookup = dynamic_cast<ServerNodeLookup*>(data.get()))
            {
                // Set on the lookup before its parameters are read, so that the page length is
                // part of the query sent.
                lookup->setMaxResults(Options::RadioListsLength());
                return doServerCall(node, lookup->getUrl(), lookup->getParams(), true);
            }
            break;
        case kindYourPersonalRadios: library->getPersonalRadios(this, node); break;
        case kindPlaylists: library->getPlaylists(this, node); break;
        case kindSelectionFavorites: library->getInternetRadioFavorites(this, node); break;
        case kindAddToTarget: library->getPersonalRadioSelection(this, node, true); break;
        default: break;
    }
    return false;
}

OVListViewImp::ServerAnswer OVListViewImp::readAnswer(const juce::var& json,
                                                      const std::map<juce::String, juce::String>& params,
                                                      bool paged, int askedKind)
{
    ServerAnswer answer;
    answer.paged = paged;
    const auto r = json["r"];
    // A plain lookup becomes a fresh node of kind 0 titled by "ti". The exception for a wrong
    // shape is caught in doServerCall() and reaches the listeners as a prepare error.
    if (!paged)
    {
        // An answer of another shape is an error to show, never an empty page.
        if (!r.isObject() || !r["entries"].isArray())
            throw std::runtime_error(
                Resources::Translate("The directory sent an answer that cannot be read").toStdString());
        answer.page.node = OVNode::New(OVNodeData::New(0, r["ti"].toString(), {}, {}, {}));
        addEntries(answer.page.node, r["entries"]);
        return answer;
    }

    // The page is an object holding "entities" and "to", or (from the plain station endpoints) the array
    // of entities itself, with "to" beside it. Either way its node's payload is a lookup that echoes the
    // query and keeps the total, so that a pager can tell whether the server has more.
    const auto entities = r.isArray() ? r : r["entities"];
    auto* lookup = new juce::DynamicObject();
    // Copies all properties but "entities", since addEntries() builds the children one by one and
    // can skip a bad one. An object such as { t: 11, to: 120, entities: [...] } leaves t and to
    // for the payload.
    if (auto* object = r.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (property.name.toString() != "entities")
                lookup->setProperty(property.name, property.value);
    // An array has no properties to copy, so the kind comes from the node asked for and the total
    // from beside "r".
    if (r.isArray())
    {
        lookup->setProperty("t", askedKind);
        lookup->setProperty("to", json["to"]);
    }
    auto* echoed = new juce::DynamicObject();
    for (const auto& [key, value] : params)
        echoed->setProperty(juce::Identifier(key), value);
    lookup->setProperty("p", juce::var(echoed));
    answer.page.node = OVNode::New(juce::var(lookup));
    addEntries(answer.page.node, entities);
    // Counts what the server sent, not the children made: 50 entries of which one is refused give
    // 50, though the node has 49 children. Without an array it is 0.
    answer.page.received = entities.isArray() ? entities.size() : 0;
    answer.page.startIndex = ServerNodeLookup::startIndexIn(params);
    answer.page.query = PagedResults::queryOf(params);
    return answer;
}

// Fetches one answer, leaves a note about it for the GUI and gives the page to the library.
// Returns true only when the call was interrupted, leaving that event to threadIdle(); failures
// are queued as errors and return false.
bool OVListViewImp::doServerCall(const IOVNode::Ptr& node, const juce::String& url,
                                 std::map<juce::String, juce::String> params, bool paged)
{
    try
    {
        WebAPIResult result;
        juce::var json;
        if (WebAPI::RESTCall(url, params, &thread, result, json))
            return true;
        if (!result.Success())
        {
            queueError(node, result.Message());
            return false;
        }
        auto answer = readAnswer(json, params, paged, kindOf(node->getData()));
        answer.requested = node;
        answer.page.lookup = node->getData();
        // Taken before answer is moved into the lambda below. It is the same node the note holds,
        // and onLibraryNodePrepared() recognises the stored page by that identity.
        IOVNode::Ptr page = answer.page.node.get();
        // Queued before the library is asked, so the GUI holds the note when the library's answer comes.
        queueToGui(
            [this, answer = std::move(answer)]
            {
                if (!closed)
                    serverAnswers.push_back(answer);
            });
        library->syncRadioState(this, node, page);
    }
    catch (const std::exception& e)
    {
        // Catches unreadable answers and refused page nodes too, so the selection ends in an error
        // event and the exception does not leave the worker's loop.
        CTracer::Instance().Write(CTracer::ERROR, "%s", e.what());
        queueError(node, e.what());
    }
    return false;
}
} // namespace oc
