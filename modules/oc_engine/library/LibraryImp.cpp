/*
 * Serves the library's requests on one worker thread: the request methods copy their arguments
 * into a closure and post it, run() executes that closure against the repositories, and the
 * outcome reaches the listeners as queued events. The worker opens the database in threadInit(),
 * and work that comes up while no database is open is answered as failed. The active source, its
 * list and the loaded flag sit in a shared state behind read and write access objects, because
 * other threads ask for them directly. An operation generally stores first and announces
 * afterwards, and several put their in-memory objects back when the store throws. Results of the
 * metadata and album art searches are posted as further work, and so is each purge pass that the
 * timer starts.
 */
#include <oc_engine/library/LibraryImp.h>
#include <oc_engine/library/DirectoryOptions.h>
#include <oc_engine/library/LibraryRequire.h>
#include <oc_engine/library/TrackActions.h>
#include <oc_engine/views/FeedView.h>
#include <oc_engine/views/OVListView.h>
#include <oc_engine/views/TrackView.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_data/nodes/OVNode.h>

#include <filesystem>

namespace oc
{
namespace
{
// These numbers are what getKind() is compared with, and rememberSource() writes the kind into the
// settings. A changed number would make a kind saved earlier select another repository, or none,
// when the last source is resumed.
constexpr int kindRadio = 1;
constexpr int kindPersonalRadio = 4;
constexpr int kindPlaylist = 5;

void trace(CTracer::TraceLevel level, const juce::String& text)
{
    // The text is passed as an argument to a fixed format, so a percent sign in a path or an
    // exception message is printed and not read as a format directive.
    CTracer::Instance().Write(level, "Library: %s", text.toRawUTF8());
}

// Gives null both for a null reference and for another implementation of the interface. Several
// callers rely on that to skip entries they cannot handle.
TrackRef::Ptr asTrackRef(const ITrackRef::Ptr& ref)
{
    return dynamic_cast<TrackRef*>(ref.get());
}

TrackMedia::Ptr asTrackMedia(const ITrackMedia::Ptr& media)
{
    return dynamic_cast<TrackMedia*>(media.get());
}

// Null covers three cases here: no node, a node without a payload, and a payload that is not a
// track source. doSetActive() treats all three alike, as nothing to play.
OVTrackSource::Ptr trackSourceOf(const IOVNode::Ptr& node)
{
    if (node == nullptr)
        return nullptr;
    return dynamic_cast<OVTrackSource*>(node->getData().get());
}
} // namespace

// The library is handed out with its thread already started. Whether the database could be opened
// is reported through onLibraryLoaded or onLibraryLoadFailed, not through this return value.
Library::Ptr Library::New(juce::String databasePath, VoteProvider& provider)
{
    return new LibraryImp(std::move(databasePath), provider);
}

//==================================================================================================
LibraryImp::Setup LibraryImp::Setup::standard()
{
    return {UserNotifier::createDefault()};
}

LibraryImp::LibraryImp(juce::String path, VoteProvider& provider)
    : LibraryImp(std::move(path), provider, Setup::standard())
{
}

// Members are built in the order in which the class declares them, not the order written here. The
// pool must therefore be declared before the two providers that take it, and artistRepository
// before albumRepository.
LibraryImp::LibraryImp(juce::String path, VoteProvider& provider, Setup librarySetup)
    : databasePath(std::move(path)),
      thread("Library"),
      pool(1, juce::Thread::Priority::background),
      musicBrainz(pool),
      albumArt(pool),
      albumRepository(artistRepository),
      voteProvider(provider),
      setup(std::move(librarySetup))
{
    // Started in the body and not in the initialiser list, because the thread calls back into this
    // object and needs its members to be complete.
    thread.start(this);
}

LibraryImp::~LibraryImp()
{
    // The timer goes first, so that no new pass is queued; a pass already queued still runs while the
    // thread drains its queue, and only then do the repositories and the database go.
    closing = true;
    // The closing flag is set before this call because a purge pass on the worker ends in
    // finishPurgePass(), which looks at the flag before it starts the timer again.
    stopTimer();
    thread.stop(true);
}

// Wraps the work and hands it to the worker, where run() adds the database check and the error
// handling. The work becomes a std::function, so whatever it captures must be copyable. The
// optional failure handler also runs on the worker, after the general failure event has been
// queued.
template <class Work>
void LibraryImp::post(const char* operation, Work&& work, Failure failure)
{
    // The operation name is kept as a bare pointer until the work runs, so it has to be a string
    // literal or something else that lives as long.
    thread.queuef([this, operation, work = std::function<void()>(std::forward<Work>(work)),
                   failure = std::move(failure)]() { run(operation, work, failure); });
}

// Work that returns normally leaves from inside the try block. The other paths (no database, a
// standard exception, anything else thrown) fill in the message and fall through to one shared
// report. An exception therefore ends its own request and not the worker.
void LibraryImp::run(const char* operation, const std::function<void()>& work, const Failure& failure)
{
    juce::String message;
    if (db == nullptr)
    {
        message = "the library is not loaded";
    }
    else
    {
        try
        {
            work();
            return;
        }
        catch (const std::exception& e)
        {
            message = e.what();
        }
        catch (...)
        {
            message = "unknown exception";
        }
    }
    CTracer::Instance().Write(CTracer::ERROR, "Library: %s failed: %s", operation, message.toRawUTF8());
    // The name is copied into a juce::String because listeners receive the event later, on their
    // own queues.
    listeners.queue(&Listener::onLibraryRequestFailed, juce::String(operation), message);
    // This call stands outside the try block, so the handler must not throw. The handlers passed
    // in this code just queue an answer.
    if (failure)
        failure();
}

//==================================================================================================
void LibraryImp::threadInit()
{
    // Lookup results come back on the library's own queue, so they run beside its other operations.
    musicBrainz.addListener(this, &thread);
    // The listener is registered before the start, so that a result cannot come back while nobody
    // is there to receive it.
    musicBrainz.start();
    albumArt.addListener(this, &thread);
    albumArt.start();
    try
    {
        auto database = Database::Create(juce::File(databasePath));
        radioRepository.Init(database);
        artistRepository.Init(database);
        albumRepository.Init(database);
        personalRadioRepository.Init(database);
        // The repositories are linked by plain addresses of sibling members. That works because
        // they all belong to this object, and because nothing uses them before db is set below.
        personalRadioRepository.setRadioRepository(&radioRepository);
        playlistRepository.Init(database);
        trackRepository.Init(database);
        trackRepository.setRadioRepository(&radioRepository);
        trackRepository.setArtistRepository(&artistRepository);
        trackRepository.setAlbumRepository(&albumRepository);
        // Assigned last on purpose: run() takes a non-null db to mean that every repository is
        // initialised. If one of the steps above throws, db stays null and later requests are
        // refused.
        db = database;
    }
    catch (const std::exception& e)
    {
        // loadError is written under write access because addListener() reads it under read
        // access, possibly from another thread.
        const SharedState::WriteAccess access(state);
        loadError = juce::String("Cannot open the library database ") + databasePath + ": " + e.what();
        trace(CTracer::ERROR, loadError);
        listeners.queue(&Listener::onLibraryLoadFailed, loadError);
        return;
    }

    // The flag and the event belong under one lock. addListener() holds the read side while it
    // registers, so a new listener either is registered in time for this event or sees the flag
    // and gets its own copy.
    const SharedState::WriteAccess access(state);
    access->loaded = true;
    listeners.queue(&Listener::onLibraryLoaded);
}

void LibraryImp::threadExit()
{
    // The library leaves both listener lists before either provider stops, so whatever a stopping
    // provider still reports is no longer queued here.
    musicBrainz.removeListener(this);
    albumArt.removeListener(this);
    musicBrainz.stop();
    albumArt.stop();
}

//==================================================================================================
void LibraryImp::addListener(Listener* listener, kt::CallQueue& queue)
{
    // Held across both the registration and the check of the loaded flag. Without it, loading
    // could finish between the two and the listener would be told twice, or not at all.
    const SharedState::ReadAccess access(state);
    listeners.add(listener, queue);
    if (access->loaded)
    {
        listeners.queue1(listener, &Listener::onLibraryLoaded);
        // Brings a late listener up to date with the present activation. It is a replay, so play
        // is false and no audio source is passed: the listener learns what is active without
        // starting it once more.
        listeners.queue1(listener, &Listener::onLibraryTrackSourceActivated, access->activeNode,
                         access->activeTrackSource, access->activeTrackList, false, IAudioSource::Ptr(),
                         access->live, access->splitStream);
    }
    else if (loadError.isNotEmpty())
    {
        // Reached when opening has already failed. If loading is still under way, neither branch
        // applies and the listener waits for the broadcast.
        listeners.queue1(listener, &Listener::onLibraryLoadFailed, loadError);
    }
}

void LibraryImp::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

// Returns the node held at this moment, under read access, and builds nothing. getFavorites() is
// the request that has the node prepared.
IOVNode::Ptr LibraryImp::getFavoritesNode()
{
    const SharedState::ReadAccess access(state);
    return access->data.favorites.get();
}

IOVNode::Ptr LibraryImp::getAllPlaylistsNode()
{
    const SharedState::ReadAccess access(state);
    return access->data.playlists.get();
}

//==================================================================================================
// Activation and resume

TrackList::Ptr LibraryImp::getOrCreateTrackList(const OVTrackSource::Ptr& source)
{
    require(source, "track source");
    // The repository is asked first so that a source keeps one list. A second TrackList for the
    // same source would have its own entries and its own play position.
    auto list = trackRepository.getTrackList(source);
    if (list == nullptr)
    {
        // The first use of a source creates its list and stores it at once, so that entries added
        // afterwards belong to a list that has a row.
        list = new TrackList(source);
        trackRepository.insert(list);
    }
    return list;
}

// The kind selects the repository and the cast then confirms the class. A source of another kind,
// or one whose class does not fit its kind, is passed over without an error.
void LibraryImp::storeSource(const OVTrackSource::Ptr& source)
{
    switch (source->getKind())
    {
        case kindRadio:
            if (auto* radio = dynamic_cast<Radio*>(source.get()))
                radioRepository.updateLocalState(radio);
            break;
        case kindPersonalRadio:
            if (auto* personalRadio = dynamic_cast<OVPersonalRadio*>(source.get()))
                personalRadioRepository.update(personalRadio);
            break;
        case kindPlaylist:
            if (auto* playlist = dynamic_cast<OVPlaylist*>(source.get()))
                playlistRepository.update(playlist);
            break;
        default:
            break;
    }
}

void LibraryImp::touch(const OVTrackSource::Ptr& source)
{
    // Both values are set before the store, so that one write covers them.
    source->setUserStarted(true);
    source->setLastFeedActivity(juce::Time::getCurrentTime());
    storeSource(source);
}

// Saves which source to resume at the next start. The id 0 stands for none:
// doResumeLastTrackSource() does not try to load it. The id is saved together with the kind
// because the id alone does not say which repository holds the source.
void LibraryImp::rememberSource(const OVTrackSource::Ptr& source, bool live, bool splitStream)
{
    if (source == nullptr)
        Options::setCurrentTrackSource(0, 0, false, false);
    else
        Options::setCurrentTrackSource(source->getID(), source->getKind(), live, splitStream);
}

// Switches the shared state and announces it in one step under write access, so that readers see
// node, source, list and flags that belong together. Callers store and remember the source
// beforehand.
void LibraryImp::makeActive(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list, bool play,
                            IAudioSource::Ptr audioSource, bool live, bool splitStream)
{
    const SharedState::WriteAccess access(state);
    // Re-activating the active source keeps the capture it runs with: the flags only reach the settings.
    if (access->activeTrackSource == source)
        return;
    // The state keeps the node as an OVNode, which is null for another implementation. Listeners
    // get the node as it was passed in.
    access->activeNode = dynamic_cast<OVNode*>(node.get());
    access->activeTrackSource = source;
    access->activeTrackList = list;
    access->live = live;
    access->splitStream = splitStream;
    // Queued while the write access is still held, so a listener being added at the same time
    // cannot fall between the old state and this event.
    listeners.queue(&Listener::onLibraryTrackSourceActivated, node, source, list, play, audioSource, live,
                    splitStream);
}

// Activating a node without a track source is a valid request: it clears the saved source and
// passes a null source and list on. Otherwise the list is fetched or created first, because the
// event carries it.
void LibraryImp::doSetActive(IOVNode::Ptr node, bool play, IAudioSource::Ptr audioSource, bool live,
                             bool splitStream)
{
    auto source = trackSourceOf(node);
    if (source == nullptr)
    {
        rememberSource(nullptr, false, false);
        makeActive(node, nullptr, nullptr, play, audioSource, live, splitStream);
        return;
    }
    source->setUserStarted(true);
    source->setLastFeedActivity(juce::Time::getCurrentTime());
    auto list = getOrCreateTrackList(source);
    // The list and the source are stored before the settings and the active state change. If a
    // store throws, the previous source stays active and stays the one to resume.
    storeSource(source);
    rememberSource(source, live, splitStream);
    makeActive(node, source, list, play, audioSource, live, splitStream);
}

// The same id can be asked of three repositories, so the kind decides which one is meant. An
// unknown kind gives null, which the caller handles like a source that no longer exists.
OVTrackSource::Ptr LibraryImp::getStoredSource(juce::int64 id, int kind)
{
    switch (kind)
    {
        case kindPlaylist: return playlistRepository.getPlaylistByID(id).get();
        case kindPersonalRadio: return personalRadioRepository.getPersonalRadioByID(id).get();
        case kindRadio: return radioRepository.getByID(id).get();
        default: return nullptr;
    }
}

// Activates a source by its stored id and returns it, or null when nothing was found. The result
// lets doResumeLastTrackSource() tell its listeners what was resumed.
OVTrackSource::Ptr LibraryImp::doLoadAndSetActive(juce::int64 id, int kind, bool play, bool live,
                                                  bool splitStream)
{
    auto source = getStoredSource(id, kind);

    TrackList::Ptr list;
    if (source != nullptr)
    {
        touch(source);
        list = getOrCreateTrackList(source);
        rememberSource(source, live, splitStream);
    }
    else
    {
        // Nothing is stored under this id and kind, so the setting is cleared. Otherwise each
        // later resume would look for the same source in vain.
        rememberSource(nullptr, false, false);
    }
    // The source needs a node of its own here because there is no tree node to take it from. With
    // no source, the node has a null payload.
    makeActive(OVNode::New(OVNodeData::Ptr(source.get())).get(), source, list, play, nullptr, live,
               splitStream);
    return source;
}

// Translates the server's id into the local one and continues on the normal path. A radio that is
// not stored locally changes nothing and sends no activation event.
void LibraryImp::doLoadAndSetActiveByServerID(juce::int64 serverID, bool play, bool live, bool splitStream)
{
    if (auto radio = radioRepository.getByServerID(serverID))
        doLoadAndSetActive(radio->getID(), radio->getKind(), play, live, splitStream);
}

void LibraryImp::doResumeLastTrackSource(bool play, bool live, bool splitStream)
{
    OVTrackSource::Ptr source;
    // An id of 0 means that no source was saved, so loading is skipped and source stays null.
    if (const auto id = Options::CurrentTrackSourceID(); id != 0)
        source = doLoadAndSetActive(id, Options::CurrentTrackSourceKind(), play, live, splitStream);
    // Sent whether or not a source was found, because the receiver waits for the end of the resume
    // and not for a successful one.
    listeners.queue(&Listener::onLibraryTrackSourceResumed, source);
}

// Prepares a source and its list without making it active. The context is handed back unchanged,
// so that the caller can match the answer to its request.
void LibraryImp::doGetTrackSource(void* context, OVTrackSource::Ptr source)
{
    auto list = getOrCreateTrackList(source);
    listeners.queue(&Listener::onLibraryTrackSourcePrepared, context,
                    IOVNode::Ptr(OVNode::New(OVNodeData::Ptr(source.get())).get()), source, list);
}

void LibraryImp::doGetTrackSourceOfNode(void* context, IOVNode::Ptr node)
{
    auto source = trackSourceOf(node);
    // A node without a source is answered too, with a null source and a null list. Calling
    // getOrCreateTrackList() for it would have nothing to attach a list to.
    TrackList::Ptr list = source != nullptr ? getOrCreateTrackList(source) : nullptr;
    listeners.queue(&Listener::onLibraryTrackSourcePrepared, context, node, source, list);
}

void LibraryImp::setActive(IOVNode::Ptr node, bool play, bool live, bool splitStream)
{
    // The capture by value copies the arguments. The work runs after this method has returned, so
    // references to them would dangle.
    post("setActive", [=, this] { doSetActive(node, play, nullptr, live, splitStream); });
}

void LibraryImp::setActive(OVTrackSource::Ptr source, bool play, IAudioSource::Ptr audioSource, bool live,
                           bool splitStream)
{
    // Wrapping the source in a node lets this overload share doSetActive(), which takes the source
    // out again. A null source becomes a node without a payload and so clears the active source.
    IOVNode::Ptr node = OVNode::New(OVNodeData::Ptr(source.get())).get();
    post("setActive", [=, this] { doSetActive(node, play, audioSource, live, splitStream); });
}

void LibraryImp::setActive(juce::int64 id, int kind, bool play, bool live, bool splitStream)
{
    post("setActive", [=, this] { doLoadAndSetActive(id, kind, play, live, splitStream); });
}

// The unnamed kind is not used: a server id is looked up among the radios alone.
void LibraryImp::setActiveByServerID(juce::int64 serverID, int, bool play, bool live, bool splitStream)
{
    post("setActiveByServerID",
         [=, this] { doLoadAndSetActiveByServerID(serverID, play, live, splitStream); });
}

void LibraryImp::resumeLastTrackSource(bool play, bool live, bool splitStream)
{
    // The application shows its window when resuming has finished, so a failure answers as well.
    post(
        "resumeLastTrackSource", [=, this] { doResumeLastTrackSource(play, live, splitStream); },
        [this] { listeners.queue(&Listener::onLibraryTrackSourceResumed, OVTrackSource::Ptr()); });
}

void LibraryImp::getTrackSource(void* context, OVTrackSource::Ptr source)
{
    post(
        "getTrackSource", [=, this] { doGetTrackSource(context, source); },
        [=, this]
        {
            // The failure answer has the same shape as the success answer, with the context and
            // the source returned but no node and no list. The null list is what tells them apart.
            listeners.queue(&Listener::onLibraryTrackSourcePrepared, context, IOVNode::Ptr(), source,
                            TrackList::Ptr());
        });
}

void LibraryImp::getTrackSource(void* context, IOVNode::Ptr node)
{
    post(
        "getTrackSource", [=, this] { doGetTrackSourceOfNode(context, node); },
        [=, this]
        {
            listeners.queue(&Listener::onLibraryTrackSourcePrepared, context, node, OVTrackSource::Ptr(),
                            TrackList::Ptr());
        });
}

void LibraryImp::trackPageView(juce::String page, juce::String title)
{
    post("trackPageView", [=, this] { recordPageView(page, title); });
}

void LibraryImp::trackActivity(UserActivityType::eUserActivityType type, Radio::Ptr radio)
{
    // Activity goes through the same queue as the library's other work, so run() refuses it as
    // well while no database is open.
    post("trackActivity", [=, this] { recordActivity(type, radio); });
}

//==================================================================================================
// Track-list operations

void LibraryImp::appendTracksAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target,
                                             bool move)
{
    // If the tracks would add duplicates, nothing is added and the listeners are asked. The answer
    // comes back as a separate call of appendTracks() with the decision in addDuplicates.
    post("appendTracksAskOnDuplicates", [=, this] { doAppendTracksAskOnDuplicates(refs, target, move); });
}

void LibraryImp::appendTracks(std::vector<ITrackRef::Ptr> refs, OVTrackSource::Ptr target, bool move,
                              bool addDuplicates)
{
    // The list is resolved inside the closure because getOrCreateTrackList() may insert a row,
    // which belongs on the library thread.
    post("appendTracks",
         [=, this] { doAppendTracks(refs, target, getOrCreateTrackList(target), move, addDuplicates); });
}

void LibraryImp::insertTracksAfterAskOnDuplicates(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after,
                                                  bool move)
{
    post("insertTracksAfterAskOnDuplicates",
         [=, this] { doInsertTracksAfterAskOnDuplicates(refs, after, move); });
}

void LibraryImp::insertTracksAfter(std::vector<ITrackRef::Ptr> refs, ITrackRef::Ptr after, bool move,
                                   bool addDuplicates)
{
    post("insertTracksAfter", [=, this] { doInsertTracksAfter(refs, after, move, addDuplicates); });
}

void LibraryImp::setPin(std::vector<ITrackRef::Ptr> refs, bool pinned)
{
    post("setPin", [=, this] { doSetPin(refs, pinned); });
}

void LibraryImp::removeTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs)
{
    // Removes nothing itself: it passes on the wish, so that the receiver can decide. The removal
    // is done by deleteTrackRefsFromPlaylist(). The event goes through the worker to keep its
    // place behind requests made earlier.
    post("removeTrackRefsFromPlaylist",
         [=, this] { listeners.queue(&Listener::onLibraryWantRemoveTrackRefs, refs); });
}

void LibraryImp::deleteTrackRefsFromPlaylist(std::vector<ITrackRef::Ptr> refs)
{
    post("deleteTrackRefsFromPlaylist", [=, this] { doDeleteTrackRefsFromPlaylist(refs); });
}

namespace
{
/** Whether the list holds a track of one of the references; a move inside the list itself never asks. */
bool wouldAddDuplicates(const ILibrary::TrackRefs& refs, const TrackList& list, bool move)
{
    if (refs.empty())
        return false;
    // The list of the first reference stands for the whole selection. For example, dragging three
    // entries to another place in their own list finds the first one's list equal to this one and
    // returns false, although the list holds all three tracks.
    if (move && refs.front() != nullptr && refs.front()->getITrackList().get() == &list)
        return false;
    // Compares tracks and not entries: a different entry that plays the same track counts as a
    // duplicate.
    for (const auto& ref : refs)
        if (ref != nullptr && list.getIndexOf(ref->getITrack()) >= 0)
            return true;
    return false;
}
} // namespace

void LibraryImp::doAppendTracksAskOnDuplicates(TrackRefs refs, OVTrackSource::Ptr target, bool move)
{
    auto list = getOrCreateTrackList(target);
    if (wouldAddDuplicates(refs, *list, move))
    {
        listeners.queue(&Listener::onLibraryAppendTracksShouldAddDuplicates, refs, target, move);
        return;
    }
    // Passes true for addDuplicates because the question is already settled. For a move within the
    // list, false would be wrong: the list contains the track of the entry being moved, so
    // doAppendTracks() would skip it.
    doAppendTracks(refs, target, list, move, true);
}

// Brings the table in line with an entry that the list has already placed. An id other than 0
// means the entry has a row, as when it was moved, so the row is moved as well. An id of 0 means a
// new entry, which gets its row here.
void LibraryImp::storePlacedRef(TrackList& list, const TrackRef::Ptr& placed)
{
    if (placed->getTrackRefID() != 0)
    {
        trackRepository.move(placed);
        return;
    }
    try
    {
        trackRepository.insert(placed);
    }
    catch (...)
    {
        // An entry without its row would vanish at the next start and shift every later Pos.
        list.removeTrackRef(placed);
        // Passed on after the entry has been taken back, so that the caller stops and run()
        // reports the failure.
        throw;
    }
}

void LibraryImp::doAppendTracks(const TrackRefs& refs, const OVTrackSource::Ptr& target,
                                const TrackList::Ptr& list, bool move, bool addDuplicates)
{
    TrackRefs added;
    for (const auto& ref : refs)
    {
        // The check runs against the list as it grows. With A already in the list and the
        // references A, B, B, addDuplicates false skips A, places the first B and then skips the
        // second, because the list holds B by now.
        if (ref == nullptr || (!addDuplicates && list->getContainsTrack(ref->getITrack())))
            continue;
        auto placed = list->addTrackRef(ref, move);
        storePlacedRef(*list, placed);
        // Announced after its row is stored. If a later reference fails, the entries announced so
        // far are in the table and remain valid.
        listeners.queue(&Listener::onLibraryAddTrackRef, ITrackRef::Ptr(placed.get()));
        added.push_back(placed.get());
    }
    // Reports the entries that were actually placed, which can be fewer than the references passed
    // in, or none.
    listeners.queue(&Listener::onLibraryAppendTracksFinished, added, target, move);
}

void LibraryImp::doInsertTracksAfterAskOnDuplicates(TrackRefs refs, ITrackRef::Ptr after, bool move)
{
    // An anchor that is null or belongs to no TrackList leaves nothing to compare with, so the
    // question is skipped. doInsertTracksAfter() then places nothing and just reports that it has
    // finished.
    auto list = after != nullptr ? after->getITrackList() : nullptr;
    auto* trackList = dynamic_cast<TrackList*>(list.get());
    if (trackList != nullptr && wouldAddDuplicates(refs, *trackList, move))
    {
        listeners.queue(&Listener::onLibraryInsertTracksAfterShouldAddDuplicates, refs, after, move);
        return;
    }
    doInsertTracksAfter(refs, after, move, true);
}

void LibraryImp::doInsertTracksAfter(const TrackRefs& refs, const ITrackRef::Ptr& after, bool move,
                                     bool addDuplicates)
{
    auto anchor = asTrackRef(after);
    // The holder keeps a reference to the list for the whole loop, since the pointer taken from it
    // below owns nothing.
    auto listHolder = anchor != nullptr ? anchor->getITrackList() : nullptr;
    if (auto* list = dynamic_cast<TrackList*>(listHolder.get()))
    {
        for (const auto& ref : refs)
        {
            auto source = asTrackRef(ref);
            if (source == nullptr || (!addDuplicates && list->getContainsTrack(ref->getITrack())))
                continue;
            auto placed = list->insertTrackRefAfter(source, anchor, move);
            // An entry queued by hand stays, even when its recording was due to go.
            if (auto medium = placed->getTrackMedia())
            {
                medium->setDeleted(false);
                medium->setPartial(false);
            }
            storePlacedRef(*list, placed);
            listeners.queue(&Listener::onLibraryAddTrackRef, ITrackRef::Ptr(placed.get()));
        }
    }
    // Sent even when the anchor has no list, so the caller gets an end in either case. Unlike the
    // append event, it returns the references as they were passed in and not the placed entries.
    listeners.queue(&Listener::onLibraryInsertTracksAfterFinished, refs, after, move);
}

void LibraryImp::doSetPin(const TrackRefs& refs, bool pinned)
{
    for (const auto& ref : refs)
    {
        auto trackRef = asTrackRef(ref);
        // Entries that already have the wanted state cost no write and no event. The undo below
        // depends on this check: past it, the old value is known to be the opposite of pinned.
        if (trackRef == nullptr || trackRef->getPinned() == pinned)
            continue;
        trackRef->setPinned(pinned);
        try
        {
            trackRepository.update(trackRef);
        }
        catch (...)
        {
            // Keeps the entry in memory equal to its row when the store fails. Entries handled
            // earlier in the loop were stored and keep their new state.
            trackRef->setPinned(!pinned);
            throw;
        }
        // The event names the track because it is the general track update, not one for a single
        // entry.
        listeners.queue(&Listener::onLibraryTrackUpdated, ITrack::Ptr(trackRef->getTrack().get()));
    }
}

void LibraryImp::doDeleteTrackRefsFromPlaylist(const TrackRefs& refs)
{
    for (const auto& ref : refs)
    {
        auto trackRef = asTrackRef(ref);
        if (trackRef == nullptr)
            continue;
        // The list is held for the whole step: the entry's link to it reads null once it is gone.
        TrackList::Ptr list = trackRef->getTrackList();
        // The row goes first: should that fail, the entry stays in memory as it stays in the table.
        if (list != nullptr && list->getIndexOf(ITrackRef::Ptr(trackRef.get())) >= 0)
        {
            trackRepository.deleteTrackRef(trackRef);
            list->removeTrackRef(trackRef);
        }
    }
    // Carries the references as they were given, including those that were skipped above.
    listeners.queue(&Listener::onLibraryRemoveTrackRefs, refs);
}

//==================================================================================================
// Media operations

void LibraryImp::addTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list, juce::String artist,
                               juce::String title, bool allowDuplicate)
{
    post("addTrackMedia", [=, this] { doAddTrackMedia(media, list, artist, title, allowDuplicate); });
}

void LibraryImp::updateTrackMedia(TrackMedia::Ptr media)
{
    post("updateTrackMedia", [=, this] { doUpdateTrackMedia(media); });
}

void LibraryImp::finishTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list)
{
    if (media == nullptr || media->getTrackMediaID() == 0)
        return;
    post("finishTrackMedia", [=, this] { doFinishTrackMedia(media, list); });
}

void LibraryImp::updateTrackMediaPlayStatus(ITrackMedia::Ptr media, int status)
{
    post("updateTrackMediaPlayStatus", [=, this] { doUpdateTrackMediaPlayStatus(media, status); });
}

void LibraryImp::trimTrackMedia(ITrackMedia::Ptr media, juce::int64 begin, juce::int64 end)
{
    post("trimTrackMedia", [=, this] { doTrimTrackMedia(media, begin, end); });
}

void LibraryImp::updateCurrentlyPlaying(ITrackRef::Ptr ref, juce::int64 position, TrackList::Ptr list)
{
    post("updateCurrentlyPlaying", [=, this] { doUpdateCurrentlyPlaying(ref, position, list); });
}

// Looks the name up before inserting, so that tracks with the same artist name share one artist.
// Callers may rely on a non-null result: a failing insert throws.
Artist::Ptr LibraryImp::getOrCreateArtist(const juce::String& name)
{
    if (auto artist = artistRepository.getByName(name))
        return artist;
    Artist::Ptr artist = new Artist();
    artist->Name(name);
    artistRepository.insert(artist);
    return artist;
}

namespace
{
juce::String mediumText(const TrackMedia& media)
{
    return "medium " + juce::String(media.getTrackMediaID()) + " (" + media.getFilename() + ")";
}
} // namespace

// Registers a recording: finds or creates its artist and track, stores the medium and, if a list
// is given, adds the entry that plays it. The artist and the track are stored before the
// transaction begins, so they remain when the medium is rolled back and are found again by a later
// attempt.
void LibraryImp::doAddTrackMedia(TrackMedia::Ptr media, TrackList::Ptr list, const juce::String& artistName,
                                 const juce::String& title, bool allowDuplicate)
{
    require(media, "medium");
    auto artist = getOrCreateArtist(artistName);
    auto track = trackRepository.getTrackByArtistTitle(artist, title);
    if (track == nullptr)
    {
        track = new Track();
        track->setTitle(title);
        track->setArtist(artist);
        trackRepository.insert(track);
        // Asked for new tracks alone, and when both names are known, since a search needs
        // something to look for. The result arrives later in onMusicBrainzSearchFinished().
        if (artistName.isNotEmpty() && title.isNotEmpty())
            lookUpTrack(track);
    }

    // The medium and its entry are stored in one transaction: a recording is never left without the
    // entry that plays it, and registering costs one commit instead of two.
    TrackRef::Ptr ref;
    // Set before the insert below, so that the row of the medium is written with its track.
    media->setTrack(track.get());
    try
    {
        auto transaction = trackRepository.transactionUnlessActive();
        trackRepository.insert(media);
        track->addTrackMedia(media);
        // This has to come before the entry is added: afterwards the list would contain the track
        // because of this very recording. With the option on, a second recording of a listed track
        // is thus marked as deleted.
        if (list != nullptr && Options::NoDuplicatesInPlaylists() && list->getContainsTrack(track.get()))
            media->setDeleted(true);
        // ref stays null when there is no list, or when the list has the track and allowDuplicate
        // is false. The medium is then stored without an entry.
        if (list != nullptr)
            ref = doAppendTrack(track, media, list, allowDuplicate);
        transaction.commit();
    }
    catch (const std::exception& e)
    {
        // Not stored means not registered: nothing in memory names rows that were rolled back.
        if (ref != nullptr)
            list->removeTrackRef(ref);
        track->removeTrackMedia(media);
        media->setTrack(nullptr);
        // An id of 0 is how the code recognises a medium without a row. Keeping the number from
        // the rolled-back insert would make later updates address a row that is not there.
        media->setTrackMediaID(0);
        trace(CTracer::ERROR, "cannot store " + mediumText(*media) + ": " + e.what());
        throw;
    }
    // Queued after the commit, so that listeners do not hear of an entry that is then rolled back.
    if (ref != nullptr)
        listeners.queue(&Listener::onLibraryAddTrackRef, ITrackRef::Ptr(ref.get()));
}

// Returns null when the track is already listed and duplicates are not allowed. It sends no event
// itself, because it runs inside the caller's transaction, which can still fail.
TrackRef::Ptr LibraryImp::doAppendTrack(const Track::Ptr& track, const TrackMedia::Ptr& media,
                                        const TrackList::Ptr& list, bool allowDuplicate)
{
    if (!allowDuplicate && list->getContainsTrack(track.get()))
        return nullptr;
    auto ref = list->addTrack(track, media);
    storePlacedRef(*list, ref);
    return ref;
}

void LibraryImp::doUpdateTrackMedia(const TrackMedia::Ptr& media)
{
    require(media, "medium");
    try
    {
        trackRepository.update(media);
    }
    catch (const std::exception& e)
    {
        trace(CTracer::ERROR, "cannot store " + mediumText(*media) + ": " + e.what());
        throw;
    }
    // Reached after a successful store; a failure leaves above through the exception, so listeners
    // hear of stored changes.
    listeners.queue(&Listener::onLibraryTrackMediaUpdated, ITrackMedia::Ptr(media.get()));
}

void LibraryImp::doUpdateTrackMediaPlayStatus(const ITrackMedia::Ptr& media, int status)
{
    auto trackMedia = asTrackMedia(media);
    if (trackMedia == nullptr)
        return;
    // The status must be set on the object before the store, which writes the object as it is. The
    // old value is kept so that a failed store can be undone.
    const auto previous = trackMedia->getPlayStatus();
    trackMedia->setPlayStatus(status);
    try
    {
        doUpdateTrackMedia(trackMedia);
    }
    catch (...)
    {
        trackMedia->setPlayStatus(previous);
        throw;
    }
}

// Closes a recording. It finds the entry that plays the medium, then either marks the medium as
// deleted or writes its cue sheet and stores it. A finished track is recorded in both cases if
// there is an entry, and the update event ends both paths.
void LibraryImp::doFinishTrackMedia(const TrackMedia::Ptr& media, const TrackList::Ptr& list)
{
    ITrackRef::Ptr ref;
    if (list != nullptr)
    {
        auto locked = list->getState();
        // The read lock covers the search alone and is released before the store and the events
        // below. The entry found stays valid, because ref holds its own reference.
        const kt::ReadWriteMutex::ScopedReadLock lock(locked.lock);
        for (auto& entry : locked.state.tracks)
            if (entry.getTrackMedia() == media)
            {
                // The state is offered read-only, while the reference type needs a non-const
                // object. The search stops at the first entry that plays this medium.
                ref = const_cast<TrackRef*>(&entry);
                break;
            }
    }

    if (media->shouldBeDeleted())
    {
        // Remembered because the medium may have been marked before, as doAddTrackMedia() does for
        // duplicates. The undo must then leave the mark in place and not simply clear it.
        const bool wasDeleted = media->markedForDeletion();
        media->setDeleted(true);
        if (media->getTrackMediaID() != 0)
        {
            try
            {
                trackRepository.update(media);
            }
            catch (const std::exception& e)
            {
                media->setDeleted(wasDeleted);
                trace(CTracer::ERROR, "cannot store " + mediumText(*media) + ": " + e.what());
                throw;
            }
        }
        // list and ref may both be null here, when the recording had no list or its entry has been
        // removed.
        listeners.queue(&Listener::onLibraryTrackMediaShouldBeDeleted, list, ref,
                        ITrackMedia::Ptr(media.get()));
        // Nothing can play a recording that no entry names: its files go now, the row with the next purge.
        if (ref == nullptr)
            removeFilesInsideStorage(*media);
    }
    else
    {
        media->writeCueSheet(false);
        try
        {
            trackRepository.update(media);
        }
        catch (const std::exception& e)
        {
            trace(CTracer::ERROR, "cannot store " + mediumText(*media) + ": " + e.what());
            throw;
        }
    }
    // Comes after the store in both branches, so a finish that could not be stored is not counted
    // as a finished track.
    if (ref != nullptr)
        recordFinishedTrack(ref);
    listeners.queue(&Listener::onLibraryTrackMediaUpdated, ITrackMedia::Ptr(media.get()));
}

// Deletes the files of a medium, provided that they lie below the storage folder. Both paths are
// resolved first, so that links and ".." parts cannot make a file elsewhere look as if it were
// inside.
void LibraryImp::removeFilesInsideStorage(TrackMedia& media)
{
    if (media.getFilename().isEmpty())
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    // weakly_canonical() accepts a path whose last parts do not exist, so a file that is already
    // gone does not count as an error.
    const auto storage =
        fs::weakly_canonical(Options::StorageDirectory().getFullPathName().toStdString(), error);
    const auto file = fs::weakly_canonical(media.getFile().getFullPathName().toStdString(), error);
    // Both calls share one error code, and a successful second call clears it. A failure of the
    // first is then still visible in the empty storage path.
    if (error || storage.empty())
        return;
    // With storage /music, the file /music/a/b.mp3 gives a/b.mp3 and passes. /music2/b.mp3 gives
    // ../music2/b.mp3 and is refused, where comparing the text of the two paths would have let it
    // through.
    const auto relative = file.lexically_relative(storage);
    // The result is empty when the two paths have no common root, such as different drives. That
    // test must come first, because the last one reads the first part of the path.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
    {
        trace(CTracer::ERROR,
              "not removing the files of " + mediumText(media) + ": outside the storage folder");
        return;
    }
    media.removeFiles();
}

void LibraryImp::doTrimTrackMedia(const ITrackMedia::Ptr& media, juce::int64 beginSample,
                                  juce::int64 endSample)
{
    auto trackMedia = asTrackMedia(media);
    if (trackMedia == nullptr)
        return;
    // An in point at or after the out point would leave a track that plays nothing (or backwards).
    if (beginSample >= endSample)
        throw std::invalid_argument("a trim must begin before it ends (" + std::to_string(beginSample) + " >= "
                                    + std::to_string(endSample) + ")");
    const auto oldBegin = trackMedia->getInSample();
    const auto oldEnd = trackMedia->getOutSample();
    const auto oldTrimmed = trackMedia->getTrimmed();
    const bool beginChanges = beginSample != oldBegin;
    const bool endChanges = endSample != oldEnd;
    // A trim to the present positions is dropped: no row is written, the medium is not marked as
    // trimmed, and no event goes out.
    if (!beginChanges && !endChanges)
        return;

    constexpr int primeFrames = 10;
    // Each end is moved separately, and just when it differs. Going from 1000..9000 to 1000..8000
    // leaves the begin alone and updates the end.
    if (beginChanges)
        trackMedia->updateBeginFromSamplePos(primeFrames, beginSample);
    if (endChanges)
        trackMedia->updateEndFromSamplePos(endSample);
    trackMedia->setTrimmed(true);
    try
    {
        trackRepository.update(trackMedia);
    }
    catch (const std::exception& e)
    {
        trace(CTracer::ERROR, "cannot store the trim of " + mediumText(*trackMedia) + ": " + e.what());
        // The undo mirrors the change: an end that was not moved is not touched here either. The
        // trimmed mark goes back to its old value, since an earlier trim may have set it.
        if (beginChanges)
            trackMedia->updateBeginFromSamplePos(primeFrames, oldBegin);
        if (endChanges)
            trackMedia->updateEndFromSamplePos(oldEnd);
        trackMedia->setTrimmed(oldTrimmed);
        throw;
    }
    // The cue sheet follows the stored row. After a failed store it still describes the old
    // positions, which are the ones that were put back.
    trackMedia->writeCueSheet(false);
    listeners.queue(&Listener::onLibraryTrackMediaUpdated, media);
}

// Keeps the list's current entry and position in memory and in its row. Without a list nothing is
// stored, but the notification below can still be shown.
void LibraryImp::doUpdateCurrentlyPlaying(const ITrackRef::Ptr& ref, juce::int64 frame,
                                          const TrackList::Ptr& list)
{
    if (list != nullptr)
    {
        list->setCurrentTrackRef(asTrackRef(ref));
        list->setCurrentFrame(frame);
        trackRepository.update(list);
    }
    // Frame 0 marks the start of an entry, so the user is notified once at its beginning and not
    // at each later position update. Without a notifier in the setup, this part is skipped.
    if (ref != nullptr && ref->getITrack() != nullptr && frame == 0 && Options::ShowNotifications() &&
        setup.notifier != nullptr)
        setup.notifier->deliver(ref->getColumnString(1),
                                ref->getColumnString(3) + "\r\n" + ref->getColumnString(5));
}

//==================================================================================================
// Purge timer

void LibraryImp::startPurgingTimer()
{
    // The first pass uses the short wait, as if something had just been removed; each pass then
    // chooses the next interval itself.
    if (!closing)
        startTimer(purgeIntervalBusyMs);
}

void LibraryImp::timerCallback()
{
    // Makes the repeating timer fire once. finishPurgePass() starts it again after the pass has
    // run, so passes do not pile up in the queue while the worker is busy.
    stopTimer();
    if (closing)
        return;
    post("purgeUnusedEntry", [this] { doPurgeUnusedEntry(); });
}

void LibraryImp::doPurgeUnusedEntry()
{
    bool removed = false;
    try
    {
        removed = trackRepository.purgeUnusedEntries();
    }
    catch (...)
    {
        // The timer is stopped while a pass runs, so a failed pass has to restart it as well, or
        // purging would end with the first error. It counts as a pass that removed nothing and
        // gets the idle interval.
        finishPurgePass(false);
        throw;
    }
    finishPurgePass(removed);
}

void LibraryImp::finishPurgePass(bool removed)
{
    // A pass that removed something suggests that more is waiting, so the next one follows after
    // the busy interval. An empty pass switches to the idle interval.
    const int interval = removed ? purgeIntervalBusyMs : purgeIntervalIdleMs;
    lastPurgeInterval = interval;
    ++purgePasses;
    if (!closing)
        startTimer(interval);
}

//==================================================================================================
// Collection, directory options, views and track actions. A request that fails still answers with a
// null node, so no caller waits for ever.

void LibraryImp::getFavorites(void* context, IOVNode::Ptr node)
{
    post("getFavorites", [=, this] {
        // The event carries two nodes: the one the caller asked about, returned as it came, and
        // the result. A null result is the sign of failure.
        listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr(doCreateFavoritesNode().get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getRecentlyPlayed(void* context, IOVNode::Ptr node)
{
    post("getRecentlyPlayed", [=, this] {
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(doCreateRecentlyPlayedNode().get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getPlaylists(void* context, IOVNode::Ptr node)
{
    post("getPlaylists", [=, this] {
        // The pointer to member tells the shared builder which field of LibraryData is meant, so
        // the playlist tree and the selection list use one implementation.
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(doCreatePlaylistNodeImpl(&LibraryData::playlists).get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getPlaylistSelection(void* context, IOVNode::Ptr node)
{
    post("getPlaylistSelection", [=, this] {
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(doCreatePlaylistNodeImpl(&LibraryData::playlistSelection).get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getPersonalRadios(void* context, IOVNode::Ptr node)
{
    post("getPersonalRadios", [=, this] {
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(doCreatePersonalRadioNodeImpl(&LibraryData::yourPersonalRadios, false).get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getPersonalRadioSelection(void* context, IOVNode::Ptr node, bool offerNew)
{
    post("getPersonalRadioSelection", [=, this] {
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(doCreatePersonalRadioNodeImpl(&LibraryData::personalRadioSelection, offerNew).get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getInternetRadioFavorites(void* context, IOVNode::Ptr node)
{
    post("getInternetRadioFavorites", [=, this] {
        // Checked inside the posted work and not before it, so that a missing node is reported in
        // the same way as other errors.
        require(node, "node");
        doGetInternetRadioFavorites(context, node);
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getBrowseRadioStations(void* context, IOVNode::Ptr node)
{
    post("getBrowseRadioStations", [=, this] {
        // db can be used without a test, because run() does not start the work while it is null.
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(DirectoryOptions::CreateStationOptions(db).get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::getBrowseStationLists(void* context, IOVNode::Ptr node)
{
    post("getBrowseStationLists", [=, this] {
        require(node, "node");
        // The builder needs the concrete payload class. A node with another payload, or none,
        // gives null here and is caught by the next line.
        auto* given = dynamic_cast<OVNodeData*>(node->getData().get());
        require(given, "payload");
        listeners.queue(&Listener::onLibraryNodePrepared, context, node,
                        IOVNode::Ptr(DirectoryOptions::CreateStationListOptions(given).get()));
    }, [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

void LibraryImp::syncRadioState(void* context, IOVNode::Ptr node, IOVNode::Ptr serverNode)
{
    // The success path queues nothing here: the context goes along because doSyncRadioState() is
    // left to answer the request. The handler covers the case that it throws.
    post("syncRadioState", [=, this] { doSyncRadioState(context, node, serverNode); },
         [=, this] { listeners.queue(&Listener::onLibraryNodePrepared, context, node, IOVNode::Ptr()); });
}

IOVNode::Ptr LibraryImp::getTrackActions(std::vector<ITrackRef::Ptr>& refs)
{
    // Runs at once on the caller's thread instead of being posted. It works with the playlist node
    // held at this moment, which getAllPlaylistsNode() reads under its own lock.
    return TrackActions::Build(refs, getAllPlaylistsNode()).get();
}

IOVListView::Ptr LibraryImp::createIListView(kt::GuiCallQueue& queue, int tree, bool usesSelectionMode)
{
    IOVNode::Ptr root;
    {
        // The access covers the choice of the root alone. root holds its own reference, so the
        // view can be built after the lock has been released.
        const SharedState::ReadAccess access(state);
        switch (tree)
        {
            case 0: root = access->data.radios.get(); break;
            case 1: root = access->data.personalRadios.get(); break;
            case 3: root = access->data.radioSelection.get(); break;
            case 5: root = access->data.mainMenu.get(); break;
            // Numbers without a case leave root null, and the view is then created without a root
            // node.
            default: break;
        }
    }
    return createIListView(queue, root, usesSelectionMode);
}

IOVListView::Ptr LibraryImp::createIListView(kt::GuiCallQueue& queue, IOVNode::Ptr node, bool usesSelectionMode)
{
    return OVListView::New(this, queue, std::move(node), usesSelectionMode).get();
}

ITrackView::Ptr LibraryImp::createITrackView(kt::GuiCallQueue& queue, IAudioMixer::Ptr mixer)
{
    return TrackView::New(queue, std::move(mixer), this).get();
}

IFeedView::Ptr LibraryImp::createIFeedView(kt::GuiCallQueue& queue)
{
    return FeedView::New(queue, this).get();
}

void LibraryImp::addOrRemoveFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio)
{
    // The requests from here to toggleFavorite() pass no failure handler, so an error reaches the
    // caller through onLibraryRequestFailed alone.
    post("addOrRemoveFeed", [=, this] { doAddOrRemoveFeed(radio, personalRadio); });
}

void LibraryImp::addFeedIfNeeded(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio)
{
    post("addFeedIfNeeded", [=, this] { doAddFeedIfNeeded(radio, personalRadio); });
}

void LibraryImp::addFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio)
{
    post("addFeed", [=, this] { doAddFeed(radio, personalRadio); });
}

void LibraryImp::removeFeed(Radio::Ptr radio, OVPersonalRadio::Ptr personalRadio)
{
    post("removeFeed", [=, this] { doRemoveFeed(radio, personalRadio); });
}

void LibraryImp::updateTrackSource(OVTrackSource::Ptr source)
{
    post("updateTrackSource", [=, this] { doUpdateTrackSource(source); });
}

void LibraryImp::deleteTrackSource(OVTrackSource::Ptr source)
{
    post("deleteTrackSource", [=, this] { doDeleteTrackSource(source); });
}

void LibraryImp::insertOrUpdateRadioStation(Radio::Ptr radio)
{
    post("insertOrUpdateRadioStation", [=, this] { doInsertOrUpdateRadioStation(radio); });
}

void LibraryImp::addStation(juce::String name)
{
    post("addStation", [=, this] { doAddStation(name); });
}

void LibraryImp::addPlaylist(juce::String name, std::vector<ITrackRef::Ptr> refs, bool open)
{
    post("addPlaylist", [=, this] { doAddPlaylist(name, refs, open); });
}

void LibraryImp::addPlaylistInSelection(juce::String name)
{
    post("addPlaylistInSelection", [=, this] { doAddPlaylistInSelection(name); });
}

void LibraryImp::updatePlaylist(OVPlaylist::Ptr playlist)
{
    post("updatePlaylist", [=, this] { doUpdatePlaylist(playlist); });
}

void LibraryImp::addPersonalRadio(juce::String name, bool open)
{
    post("addPersonalRadio", [=, this] { doAddPersonalRadio(name, open); });
}

void LibraryImp::addPersonalRadioInSelection(juce::String name, Radio::Ptr radio)
{
    post("addPersonalRadioInSelection", [=, this] { doAddPersonalRadioInSelection(name, radio); });
}

void LibraryImp::updatePersonalRadio(OVPersonalRadio::Ptr personalRadio)
{
    post("updatePersonalRadio", [=, this] { doUpdatePersonalRadio(personalRadio); });
}

void LibraryImp::toggleFavorite(OVTrackSource::Ptr source)
{
    post("toggleFavorite", [=, this] { doToggleFavorite(source); });
}


//==================================================================================================
// Usage tracking and metadata lookups

void LibraryImp::lookUpTrack(const Track::Ptr& track)
{
    // Callers insert the track first: the result is written back to this same object, and its row
    // is then updated.
    musicBrainz.appendWork(track);
}

void LibraryImp::recordPageView(const juce::String& page, const juce::String& title)
{
    voteProvider.trackPageView(page, title);
}

void LibraryImp::recordActivity(UserActivityType::eUserActivityType type, const Radio::Ptr& radio)
{
    voteProvider.LogActivity(type, radio, false);
}

void LibraryImp::recordFinishedTrack(const ITrackRef::Ptr& ref)
{
    voteProvider.LogActivity(UserActivityType::TrackFinished, ref, false);
}

// The work item takes the track, album and artist along, so that onAlbumArtSearchFinished() can
// update them without looking them up again. The names are passed separately because they may come
// from the metadata search and differ from the stored ones.
void LibraryImp::queueAlbumArtSearch(const Track::Ptr& track, const Album::Ptr& album,
                                     const juce::String& artistName, const juce::String& title)
{
    AlbumArtProvider::Work::Ptr work = new AlbumArtProvider::Work();
    work->track = track;
    work->album = album;
    work->artist = track->getArtist();
    work->artistName = artistName;
    work->title = title;
    albumArt.appendWork(work);
}

void LibraryImp::onMusicBrainzSearchFinished(Track::Ptr track, MusicBrainzMetadata metadata)
{
    // The result already arrives on the library's thread, but posting it again puts it under
    // run(), with its database check and error report.
    post("onMusicBrainzSearchFinished",
         [=, this]
         {
             if (track == nullptr || !metadata.found())
                 return;
             auto artist = track->getArtist();
             if (metadata.albumTitle.isNotEmpty())
             {
                 auto album = albumRepository.getByName(artist, metadata.albumTitle);
                 // There are three cases. A known album with an artist is updated, an unknown one
                 // is created, and a known one without an artist is left as it is. In all three
                 // the track is linked to the album below.
                 if (album != nullptr && album->getArtist() != nullptr)
                 {
                     album->setMBID(metadata.albumMBID);
                     // A year that is already known wins. An album with 1999 keeps it when the
                     // search says 2003, while one with 0 takes 2003.
                     if (album->getYear() == 0)
                         album->setYear(metadata.year);
                     albumRepository.update(album);
                 }
                 else if (album == nullptr)
                 {
                     album = new Album();
                     album->setName(metadata.albumTitle);
                     album->setMBID(metadata.albumMBID);
                     album->setYear(metadata.year);
                     album->setArtist(artist);
                     albumRepository.insert(album);
                 }
                 track->setAlbum(album);
                 // Asks once per album: the flag is set when a search has found something, so
                 // further tracks of the album do not start another one.
                 if (!album->getAlbumArtSearchPerformed())
                     queueAlbumArtSearch(track, album, metadata.artistName, metadata.title);
             }
             if (artist != nullptr)
             {
                 // A search result without an artist id must not erase one that is already stored.
                 if (metadata.artistMBID.isNotEmpty())
                     artist->MBID(metadata.artistMBID);
                 artistRepository.update(artist);
             }
             track->setMBID(metadata.titleMBID);
             // Comes after the album has been stored, because the row of the track refers to it.
             trackRepository.update(track);
             listeners.queue(&Listener::onLibraryTrackUpdated, ITrack::Ptr(track.get()));
         });
}

void LibraryImp::onAlbumArtSearchFinished(AlbumArtProvider::Work::Ptr work)
{
    post("onAlbumArtSearchFinished",
         [=, this]
         {
             // The provider marks an item done when its search ran to its end; an interrupted one is not.
             // A search that found nothing leaves the album unsearched, so a later recording asks again.
             if (work == nullptr || !work->done || !work->found)
                 return;
             if (work->album != nullptr)
             {
                 work->album->setShopUrl(work->albumShopUrl);
                 work->album->setAlbumArtSearchPerformed(true);
                 albumRepository.update(work->album);
             }
             // An artist page that is already known is kept. Later searches, for example for
             // another album, do not replace it.
             if (work->artist != nullptr && work->artist->FacebookID().isEmpty())
             {
                 work->artist->FacebookID(work->artistPageID);
                 work->artist->FacebookLink(work->artistPageLink);
                 artistRepository.update(work->artist);
             }
             // Without a product page there is nothing new to say about the track, so neither its
             // row nor its listeners are troubled.
             if (work->track != nullptr && work->productPageUrl.isNotEmpty())
             {
                 work->track->setShopUrl(work->productPageUrl);
                 trackRepository.update(work->track);
                 listeners.queue(&Listener::onLibraryTrackUpdated, ITrack::Ptr(work->track.get()));
             }
             listeners.queue(&Listener::onLibraryAlbumUpdated, work->artist, work->album);
         });
}

//==================================================================================================
// Tag editing

void LibraryImp::updateTrackMedia(TrackMedia::Ptr media, juce::String artist, juce::String title,
                                  juce::String album, int trackNumber, int year, juce::String genre,
                                  juce::String comments, bool lookUp)
{
    // The values are filled in by position, so their order must follow the fields of the struct.
    // Several neighbours have the same type, and a swap would compile without complaint.
    UpdateTrackMediaParams params{artist, title, album, trackNumber, year, genre, comments, lookUp};
    post("updateTrackMedia", [=, this] { doUpdateTrackMediaContent(media, params); });
}

// Applies edited tags. A changed artist or title does not rename the old track: the medium moves
// to the track with the new names, found or created, so other recordings of the old track keep
// theirs. Changes to track, artist and album are stored step by step and remain if storing the
// medium fails at the end.
void LibraryImp::doUpdateTrackMediaContent(const TrackMedia::Ptr& media, const UpdateTrackMediaParams& params)
{
    require(media, "medium");
    // Held by a counted pointer, so that the old track survives losing its medium and is still
    // there for the undo.
    Track::Ptr oldTrack = dynamic_cast<Track*>(media->getITrack());

    auto artist = getOrCreateArtist(params.artist);
    bool lookupStarted = false;
    auto track = trackRepository.getTrackByArtistTitle(artist, params.title);
    if (track != nullptr)
    {
        // Genre and number belong to the track, so the edit also shows on other recordings that
        // share it.
        track->setGenre(params.genre);
        track->setTrackNumber(params.trackNumber);
        trackRepository.update(track);
    }
    else
    {
        track = new Track();
        track->setTitle(params.title);
        track->setArtist(artist);
        track->setGenre(params.genre);
        track->setTrackNumber(params.trackNumber);
        trackRepository.insert(track);
        if (params.lookUp && params.artist.isNotEmpty() && params.title.isNotEmpty())
        {
            lookUpTrack(track);
            // Remembered for the last step of this method, which must not start a second search
            // for the same track.
            lookupStarted = true;
        }
    }

    // Stays null when the album field is empty. The comparison further down then differs for a
    // track that had an album, and the link is removed.
    Album::Ptr album;
    if (params.album.isNotEmpty())
    {
        album = albumRepository.getByName(artist, params.album);
        if (album != nullptr && album->getArtist() != nullptr)
        {
            album->setYear(params.year);
            album->setArtist(artist);
            albumRepository.update(album);
        }
        else if (album == nullptr)
        {
            album = new Album();
            album->setName(params.album);
            album->setYear(params.year);
            album->setArtist(artist);
            albumRepository.insert(album);
        }
    }
    // The track was stored above without its new album, because the album may not have had a row
    // yet. A second write is needed when the album really changes.
    if (track->getAlbum() != album)
    {
        track->setAlbum(album);
        trackRepository.update(track);
    }

    // The medium changes only together with its row: a store that fails leaves it as it was.
    const auto oldComments = media->getComments();
    media->setComments(params.comments);
    // False when just comments, album, genre or the like were edited and the lookup returned the
    // track the medium already has. The links between track and medium then need neither change
    // nor undo.
    const bool moves = track != oldTrack;
    if (moves)
    {
        media->setTrack(track.get());
        track->addTrackMedia(media);
        if (oldTrack != nullptr)
            oldTrack->removeTrackMedia(media);
    }
    try
    {
        trackRepository.update(media);
    }
    catch (...)
    {
        // Takes back the steps made above: the comments, then the links on both tracks, and last
        // the medium's own track, which becomes null if it had none.
        media->setComments(oldComments);
        if (moves)
        {
            track->removeTrackMedia(media);
            if (oldTrack != nullptr)
                oldTrack->addTrackMedia(media);
            media->setTrack(oldTrack.get());
        }
        throw;
    }
    if (moves)
    {
        // Playlist entries that play this medium still name the old track, so they are pointed to
        // the new one once the row of the medium is stored.
        trackRepository.updateTrackRefsWithTrack(track, media);
        listeners.queue(&Listener::onLibraryTrackMediaUpdated, ITrackMedia::Ptr(media.get()));
    }

    // When a metadata search was started, its result queues the art search in
    // onMusicBrainzSearchFinished(). Starting one here as well would search twice for the same
    // album.
    if (album != nullptr && !lookupStarted && params.lookUp)
        queueAlbumArtSearch(track, album, params.artist, params.title);
}
} // namespace oc
