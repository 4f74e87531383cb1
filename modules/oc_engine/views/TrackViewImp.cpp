/*
 * Keeps a track table's rows in step with one track list, the library and the mixer. A change of
 * list, filter or content calls rebuild, which numbers the request and lets the worker build a new
 * snapshot; setArray then parks it as pending on the GUI thread and tells the listener. The table
 * sees the new rows only after refreshEntries swaps pending into current. Track updates and stream
 * changes skip that path and report single rows of the current snapshot. The edits of playlists
 * and pins go straight to the library.
 */
#include <oc_engine/views/TrackViewImp.h>

namespace oc
{
TrackView::Ptr TrackView::New(kt::GuiCallQueue& guiQueue, IAudioMixer::Ptr mixer, ILibrary::Ptr library)
{
    return new TrackViewImp(guiQueue, std::move(mixer), std::move(library));
}

TrackViewImp::TrackViewImp(kt::GuiCallQueue& queue, IAudioMixer::Ptr audioMixer, ILibrary::Ptr owner)
    : guiQueue(queue), mixer(std::move(audioMixer)), library(std::move(owner)), thread("Track View")
{
    if (library != nullptr)
        library->addListener(this, guiQueue);
    if (mixer != nullptr)
        mixer->AddListener(this, &guiQueue);
    thread.start(this);
}

TrackViewImp::~TrackViewImp()
{
    // A view closed through aboutToClose has already deregistered, so this covers only one
    // released without it.
    if (!closed)
        stopListening();
    thread.stop(true);
}

void TrackViewImp::stopListening()
{
    if (mixer != nullptr)
        mixer->RemoveListener(this);
    if (library != nullptr)
        library->removeListener(this);
}

void TrackViewImp::aboutToClose()
{
    if (closed)
        return;
    // Set ahead of the flush, because setArray, OnCurrentStreamChanged and rebuild test it and
    // return early.
    closed = true;
    stopListening();
    // The worker stops before the flush, so that a snapshot it has already queued is drained there
    // too.
    thread.stop(true);
    // Snapshots and events queued before this point run now and find the view closed.
    guiQueue.flush();
}

void TrackViewImp::setListener(Listener* newListener)
{
    listener = newListener;
    // A snapshot may have become pending before this listener was set, so it is told at once. If
    // none is pending, its refreshEntries call changes nothing.
    if (listener != nullptr)
        listener->onTrackViewRefresh();
}

void TrackViewImp::selectTrackList(ITrackList::Ptr newList)
{
    TrackList::Ptr shown = dynamic_cast<TrackList*>(newList.get());
    // Selecting the list already shown costs no rebuild.
    if (shown == list)
        return;
    list = shown;
    rebuild();
}

void TrackViewImp::insertTracksAfterAskOnDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after, bool move)
{
    library->insertTracksAfterAskOnDuplicates(std::move(refs), std::move(after), move);
}

void TrackViewImp::appendTracksAskOnDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target, bool move)
{
    library->appendTracksAskOnDuplicates(std::move(refs), std::move(target), move);
}

void TrackViewImp::removeTrackRefsFromPlaylist(ILibrary::TrackRefs refs)
{
    library->removeTrackRefsFromPlaylist(std::move(refs));
}

void TrackViewImp::setPin(ILibrary::TrackRefs refs, bool pinned)
{
    library->setPin(std::move(refs), pinned);
}

TrackViewSnapshot::Ptr TrackViewImp::current()
{
    // The lock covers only the copying of the pointer. The caller's own reference then keeps that
    // snapshot alive, so a loop over its rows sees one consistent set even if refreshEntries swaps
    // in another.
    const kt::ReadWriteMutex::ScopedReadLock locked(lock);
    return currentSnapshot;
}

int TrackViewImp::getEntryCount()
{
    auto snapshot = current();
    return snapshot != nullptr ? snapshot->size() : 0;
}

const TrackView::Item* TrackViewImp::getEntry(int i)
{
    auto snapshot = current();
    if (snapshot == nullptr || i < 0 || i >= snapshot->size())
        return nullptr;
    return &(*snapshot)[i];
}

void TrackViewImp::filterAndSort(juce::String text, bool pinnedOnly, int column, bool ascending)
{
    // Kept as a member, so rebuilds caused by library events or a newly selected list use the same
    // filter and order.
    settings = {std::move(text), pinnedOnly, column, ascending};
    rebuild();
}

void TrackViewImp::showEntry(ITrackRef::Ptr ref)
{
    auto snapshot = current();
    if (snapshot == nullptr || listener == nullptr)
        return;
    // A reference the filter has left out has no row, and then nothing is scrolled to.
    if (auto* row = snapshot->find(ref.get()))
        listener->onTrackViewShowRow(row->getIndex());
}

void TrackViewImp::showCurrent()
{
    if (list != nullptr)
        if (auto ref = list->getCurrentTrackRef())
            showEntry(ref.get());
}

void TrackViewImp::refreshEntries()
{
    const kt::ReadWriteMutex::ScopedWriteLock locked(lock);
    // With nothing pending the current rows stay, so extra calls do no harm.
    if (pendingSnapshot == nullptr)
        return;
    currentSnapshot = std::move(pendingSnapshot);
    pendingSnapshot = nullptr;
}

ILibrary::TrackRefs TrackViewImp::getAllTrackRefs()
{
    ILibrary::TrackRefs refs;
    if (auto snapshot = current())
        for (int i = 0; i < snapshot->size(); ++i)
            refs.push_back((*snapshot)[i].getITrackRef());
    return refs;
}

// Does nothing without a list or after closing. The ticket taken here is compared twice, by the
// worker before it builds and by setArray before it accepts the result.
void TrackViewImp::rebuild()
{
    if (list == nullptr || closed)
        return;
    // Typing queues one rebuild per key; only the newest is worth building, so older ones still queued
    // return at once and their late results are dropped.
    const auto ticket = ++latestRebuild;
    // The worker gets copies: the settings may change again before it runs.
    thread.queuef(
        [self = juce::ReferenceCountedObjectPtr<TrackViewImp>(this), shown = list, wanted = settings,
         playingRef = playing, ticket]() mutable
        {
            // With tickets 1, 2 and 3 queued, latestRebuild is 3: the first two leave here and
            // only the third builds.
            if (ticket != self->latestRebuild.load())
                return releaseOnGui(std::move(self));
            TrackViewSnapshot::Ptr snapshot = new TrackViewSnapshot(*shown, wanted, playingRef.get());
            // The reference moves on to the GUI, so the view is never released on its own worker.
            auto& queue = self->guiQueue;
            // The queue was bound to a reference beforehand because moving self into the lambda
            // leaves it null.
            queue.queuef([view = std::move(self), snapshot, ticket] { view->setArray(snapshot, ticket); });
        });
}

void TrackViewImp::releaseOnGui(juce::ReferenceCountedObjectPtr<TrackViewImp> self)
{
    auto& queue = self->guiQueue;
    // The empty call exists only to carry the reference: it is dropped when the GUI queue disposes
    // of the call.
    queue.queuef([view = std::move(self)] {});
}

void TrackViewImp::setArray(TrackViewSnapshot::Ptr snapshot, juce::uint32 ticket)
{
    // A snapshot of a list that is no longer shown arrives late and is dropped, as is one that a newer
    // rebuild replaces.
    if (closed || snapshot->getList() != list.get() || ticket != latestRebuild.load())
        return;
    // Built with the stream that played when the rebuild was asked for; another may play by now.
    snapshot->markPlaying(playing.get());
    {
        const kt::ReadWriteMutex::ScopedWriteLock locked(lock);
        pendingSnapshot = std::move(snapshot);
    }
    // Told after the lock is released, since the listener may call refreshEntries straight away
    // and that takes the write lock.
    if (listener != nullptr)
        listener->onTrackViewRefresh();
}

void TrackViewImp::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    if (closed)
        return;
    setPlayingRef(stream != nullptr ? stream->getITrackRef() : nullptr);
}

// Both snapshots need the new mark, because the pending one may have been built for the previous
// stream. Only rows of the current one are reported, as the table does not show the pending
// indices yet. A null reference just clears the mark.
void TrackViewImp::setPlayingRef(ITrackRef::Ptr ref)
{
    playing = std::move(ref);
    TrackViewSnapshot::Ptr shown, waiting;
    {
        const kt::ReadWriteMutex::ScopedReadLock locked(lock);
        shown = currentSnapshot;
        waiting = pendingSnapshot;
    }
    if (waiting != nullptr)
        waiting->markPlaying(playing.get());
    if (shown == nullptr)
        return;
    // A mark moving from row 3 to row 7 gives 3 and 7, and both are redrawn. The same reference
    // again gives 3 and 3, redrawn once; a side without a row is -1, which updateRow ignores.
    const auto [unmarked, marked] = shown->markPlaying(playing.get());
    updateRow(unmarked);
    if (marked != unmarked)
        updateRow(marked);
}

bool TrackViewImp::isShown(const ITrackRef::Ptr& ref) const
{
    return ref != nullptr && list != nullptr && ref->getITrackList().get() == list.get();
}

void TrackViewImp::onLibraryAddTrackRef(ITrackRef::Ptr ref)
{
    if (isShown(ref))
        rebuild();
}

void TrackViewImp::onLibraryRemoveTrackRefs(ILibrary::TrackRefs refs)
{
    // A removed reference may already be out of its list; the rows of the current snapshot still know it.
    auto snapshot = current();
    for (const auto& ref : refs)
        if (isShown(ref) || (snapshot != nullptr && snapshot->find(ref.get()) != nullptr))
        {
            // One rebuild covers the whole batch, so the first match ends the search.
            rebuild();
            return;
        }
}

int TrackViewImp::lastRowWhere(const std::function<bool(const ITrack&)>& matches)
{
    auto snapshot = current();
    if (snapshot == nullptr)
        return -1;
    for (int i = snapshot->size() - 1; i >= 0; --i)
        if (auto track = (*snapshot)[i].getITrack(); track != nullptr && matches(*track))
            return i;
    return -1;
}

void TrackViewImp::updateRow(int row)
{
    if (row >= 0 && listener != nullptr)
        listener->onTrackViewUpdateRow(row);
}

void TrackViewImp::onLibraryTrackUpdated(ITrack::Ptr track)
{
    updateRow(lastRowWhere([&](const ITrack& t) { return &t == track.get(); }));
}

void TrackViewImp::onLibraryTrackMediaUpdated(ITrackMedia::Ptr media)
{
    if (media != nullptr)
        if (auto* track = media->getITrack())
            updateRow(lastRowWhere([&](const ITrack& t) { return &t == track; }));
}

void TrackViewImp::onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album)
{
    updateRow(lastRowWhere(
        [&](const ITrack& t) {
            // The null checks keep a track without an album or artist from matching an update that
            // carries none.
            return (album != nullptr && t.getAlbum() == album) ||
                   (artist != nullptr && t.getArtist() == artist);
        }));
}
} // namespace oc
