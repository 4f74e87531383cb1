/*
 * Turns each library callback into an Event that holds the arguments and a JSON object describing
 * them. Every callback ends in record, which completes the JSON, hands the event to onEvent,
 * appends it to the list and wakes the waiting threads. The list is shared between the recorder's
 * thread and its callers, so it is touched only with the mutex held. The query and wait methods
 * return copies, and the waits look through the whole list, so an event that came before the call
 * is found too.
 */
#include <oc_engine/library/LibraryEventRecorder.h>

#include <algorithm>
#include <future>

namespace oc
{
namespace
{
// The var takes shared ownership of the new object, so nothing has to delete it. Properties keep
// the order in which they are listed, and the printed line follows it.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* result = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        result->setProperty(name, value);
    return juce::var(result);
}

// Like the other pointer overloads, returns a void var for null. At the top level of an event
// record drops such a property; inside a nested object it stays and prints as null.
juce::var describe(const OVTrackSource::Ptr& source)
{
    if (source == nullptr)
        return {};
    return object({{"kind", source->getKind()}, {"id", source->getID()}, {"name", source->getName()}});
}

juce::var describe(const IOVNode::Ptr& node)
{
    if (node == nullptr)
        return {};
    auto data = node->getData();
    // A node without data is still described: kind becomes -1 and the name comes from the node
    // itself.
    return object({{"kind", data != nullptr ? data->getKind() : -1},
                   {"name", data != nullptr ? data->getName() : node->getName()}});
}

juce::var describe(const TrackList::Ptr& list)
{
    if (list == nullptr)
        return {};
    return object({{"id", list->getTrackListID()}, {"count", list->getCount()}});
}

juce::var describe(const ITrack::Ptr& track)
{
    if (track == nullptr)
        return {};
    auto artist = track->getArtist();
    // A missing artist becomes an empty string here, so the property is present for every track.
    return object({{"id", track->getTrackID()},
                   {"title", track->getTitle()},
                   {"artist", artist != nullptr ? artist->Name() : juce::String()}});
}

juce::var describe(const ITrackRef::Ptr& ref)
{
    if (ref == nullptr)
        return {};
    auto media = ref->getITrackMedia();
    // Only the media's ID is given, while the track is described in full. A ref without media
    // keeps a void entry, printed as null.
    return object({{"id", ref->getTrackRefID()},
                   {"pos", ref->getPos()},
                   {"pinned", ref->getPinned()},
                   {"track", describe(ref->getITrack())},
                   {"media", media != nullptr ? juce::var(media->getTrackMediaID()) : juce::var()}});
}

// A null ref keeps its place as a void element, so positions match the original list. An empty
// list gives an empty array, which is not void, so the line still shows "refs": [].
juce::var describe(const ILibrary::TrackRefs& refs)
{
    juce::Array<juce::var> result;
    for (const auto& ref : refs)
        result.add(describe(ref));
    return result;
}

juce::var describe(const ITrackMedia::Ptr& media)
{
    if (media == nullptr)
        return {};
    return object({{"id", media->getTrackMediaID()},
                   {"file", media->getFilename()},
                   {"inSample", media->getInSample()},
                   {"outSample", media->getOutSample()},
                   {"trimmed", media->getTrimmed()},
                   {"playStatus", media->getPlayStatus()},
                   {"markedForDeletion", media->markedForDeletion()}});
}

// The pointer is only printed, never followed: a context of 0x1f40 gives "0x1f40". Null gives an
// empty string rather than a void var, so the context property stays in the line.
juce::String contextText(void* context)
{
    return context == nullptr ? juce::String()
                              : "0x" + juce::String::toHexString((juce::pointer_sized_int) context);
}
} // namespace

juce::String LibraryEventRecorder::Event::toJsonLine() const
{
    // The second argument asks for output on a single line. Line breaks inside strings are
    // escaped, so one event can never spread over two lines.
    return juce::JSON::toString(json, true);
}

LibraryEventRecorder::LibraryEventRecorder(ILibrary::Ptr libraryToWatch,
                                           std::function<void(const Event&)> callback)
    : library(std::move(libraryToWatch)), onEvent(std::move(callback)), thread("LibraryEventRecorder")
{
    // The thread starts here and not in the initialiser list because mutex, changed and events are
    // declared after it. By now they exist, so a delivery that arrives straight after addListener
    // finds a complete recorder.
    thread.start(nullptr);
    library->addListener(this, thread);
}

LibraryEventRecorder::~LibraryEventRecorder()
{
    // Unregisters while the thread and all members still exist, in the reverse order of the
    // constructor.
    library->removeListener(this);
    thread.stop(true);
}

// Takes the event by value because it rewrites the JSON and finally moves the event into the list.
void LibraryEventRecorder::record(Event event)
{
    auto* json = event.json.getDynamicObject();
    if (json == nullptr)
    {
        // Events built from a name alone carry a void JSON value, which has no properties to walk
        // through; an empty object lets the code below treat them alike.
        event.json = object({});
        json = event.json.getDynamicObject();
    }
    // The event name leads the line.
    auto line = object({{"event", event.name}});
    // Leaves out void values, so a null argument has no property at all. With a null prepared
    // node, onLibraryNodePrepared prints event, context and requested only. False, zero and empty
    // strings are not void and stay.
    for (const auto& property : json->getProperties())
        if (!property.value.isVoid())
            line.getDynamicObject()->setProperty(property.name, property.value);
    event.json = line;

    // Runs without the mutex, so the callback may call getEvents or count without blocking itself.
    // The event is not in the list yet at that point, and it must be handed over before the move
    // below empties it.
    if (onEvent)
        onEvent(event);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(event));
    }
    // Wakes every waiter, since each may be looking for a different event. The lock is already
    // released, so a woken thread can take it at once.
    changed.notify_all();
}

std::vector<LibraryEventRecorder::Event> LibraryEventRecorder::getEvents() const
{
    // The copy is made under the lock and is a snapshot: events that arrive later do not appear in
    // it.
    const std::lock_guard<std::mutex> lock(mutex);
    return events;
}

juce::StringArray LibraryEventRecorder::getNames() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    juce::StringArray names;
    for (const auto& event : events)
        names.add(event.name);
    return names;
}

int LibraryEventRecorder::count(const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return (int) std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; });
}

// Returns a copy of the earliest match, or an empty optional when the time runs out. The predicate
// runs with the mutex held, so it must not call recorder methods that lock it, such as count.
std::optional<LibraryEventRecorder::Event>
LibraryEventRecorder::waitUntil(const std::function<bool(const Event&)>& predicate, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<Event> found;
    // The list is checked once before any waiting and again after each wake-up and at the
    // time-out, so a time-out of 0 merely tests what is already there.
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&]
                     {
                         for (const auto& event : events)
                             if (predicate(event))
                             {
                                 found = event;
                                 return true;
                             }
                         return false;
                     });
    return found;
}

std::optional<LibraryEventRecorder::Event> LibraryEventRecorder::waitFor(const juce::String& name,
                                                                         int occurrence, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<Event> found;
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&]
                     {
                         // Starts from zero on each check because the whole list is scanned again;
                         // a count kept between checks would include the same events twice.
                         int seen = 0;
                         // The counter moves only when the name matches. For the names A, B, A and
                         // occurrence 2, it reaches 1 at the first entry, stays there at B and
                         // matches at the third. Occurrence 0 never matches, as the count is at
                         // least 1 when compared.
                         for (const auto& event : events)
                             if (event.name == name && ++seen == occurrence)
                             {
                                 found = event;
                                 return true;
                             }
                         return false;
                     });
    return found;
}

void LibraryEventRecorder::drain()
{
    // An event reaches the recorder in two steps on this one queue: the library's delivery runs first
    // and only then pushes the call for this listener, at the back. A single marker could therefore run
    // before the call of a delivery queued just ahead of it; the marker queues itself once more, behind
    // every call that the deliveries before it pushed.
    auto done = std::make_shared<std::promise<void>>();
    // The promise is shared with the queued calls, so it stays alive for them even if the wait
    // below ends first.
    auto reached = done->get_future();
    // With delivery D and marker M queued, D pushes its listener call C, giving M, C. M then
    // pushes the second marker, giving C, M2, so C has been recorded when M2 sets the promise.
    thread.queuef([this, done] { thread.queuef([done] { done->set_value(); }); });
    // The limit keeps a blocked queue from holding the caller forever. Called on the recorder's
    // own thread, this would use up the full ten seconds, since the markers cannot run meanwhile.
    reached.wait_for(std::chrono::seconds(10));
}

// Occurrence numbers in waitFor start again at 1 afterwards. Events still in the queue are
// recorded after the clearing, so call drain first when they should go too.
void LibraryEventRecorder::clear()
{
    const std::lock_guard<std::mutex> lock(mutex);
    events.clear();
}

//==================================================================================================
void LibraryEventRecorder::onLibraryLoaded()
{
    record({"onLibraryLoaded"});
}

void LibraryEventRecorder::onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared)
{
    // The braces fill the first two members of Event, name and json, so those must stay first in
    // the struct. The other arguments are assigned by name.
    Event e{"onLibraryNodePrepared", object({{"context", contextText(context)},
                                             {"requested", describe(requested)},
                                             {"prepared", describe(prepared)}})};
    e.context = context;
    e.node = requested;
    e.prepared = prepared;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node,
                                                        OVTrackSource::Ptr source, TrackList::Ptr list)
{
    Event e{"onLibraryTrackSourcePrepared", object({{"context", contextText(context)},
                                                    {"node", describe(node)},
                                                    {"source", describe(source)},
                                                    {"list", describe(list)}})};
    e.context = context;
    e.node = node;
    e.source = source;
    e.list = list;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryDataAdded(IOVNode::Ptr parent, IOVNodeData::Ptr data)
{
    // The new data is not described in the JSON; it can be read only from the event's data field.
    Event e{"onLibraryDataAdded", object({{"parent", describe(parent)}})};
    e.node = parent;
    e.data = data;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryDataChanged(IOVNodeData::Ptr data)
{
    // Prints as the event name alone; what changed is found through the data field.
    Event e{"onLibraryDataChanged"};
    e.data = data;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryAddFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio)
{
    // Rewrapped as OVTrackSource pointers to select the describe overload for sources. A null
    // argument stays null and drops out of the line.
    Event e{"onLibraryAddFeed", object({{"personalRadio", describe(OVTrackSource::Ptr(personalRadio.get()))},
                                        {"radio", describe(OVTrackSource::Ptr(radio.get()))}})};
    e.personalRadio = personalRadio;
    e.radio = radio;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryRemoveFeed(OVPersonalRadio::Ptr personalRadio, Radio::Ptr radio)
{
    Event e{"onLibraryRemoveFeed",
            object({{"personalRadio", describe(OVTrackSource::Ptr(personalRadio.get()))},
                    {"radio", describe(OVTrackSource::Ptr(radio.get()))}})};
    e.personalRadio = personalRadio;
    e.radio = radio;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                         TrackList::Ptr list, bool play,
                                                         IAudioSource::Ptr audioSource, bool live,
                                                         bool splitStream)
{
    // The JSON tells only whether there is an audio source; the pointer itself is kept in the
    // event. The flags are always printed, also when false.
    Event e{"onLibraryTrackSourceActivated", object({{"node", describe(node)},
                                                     {"source", describe(source)},
                                                     {"list", describe(list)},
                                                     {"play", play},
                                                     {"audioSource", audioSource != nullptr},
                                                     {"live", live},
                                                     {"splitStream", splitStream}})};
    e.node = node;
    e.source = source;
    e.list = list;
    e.play = play;
    e.audioSource = audioSource;
    e.live = live;
    e.splitStream = splitStream;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryTrackSourceResumed(OVTrackSource::Ptr source)
{
    Event e{"onLibraryTrackSourceResumed", object({{"source", describe(source)}})};
    e.source = source;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryAddTrackRef(ITrackRef::Ptr ref)
{
    Event e{"onLibraryAddTrackRef", object({{"ref", describe(ref)}})};
    e.ref = ref;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryWantRemoveTrackRefs(ILibrary::TrackRefs refs)
{
    Event e{"onLibraryWantRemoveTrackRefs", object({{"refs", describe(refs)}})};
    e.refs = refs;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryRemoveTrackRefs(ILibrary::TrackRefs refs)
{
    Event e{"onLibraryRemoveTrackRefs", object({{"refs", describe(refs)}})};
    e.refs = refs;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryTrackUpdated(ITrack::Ptr track)
{
    Event e{"onLibraryTrackUpdated", object({{"track", describe(track)}})};
    e.track = track;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryTrackMediaUpdated(ITrackMedia::Ptr media)
{
    Event e{"onLibraryTrackMediaUpdated", object({{"media", describe(media)}})};
    e.media = media;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryTrackMediaShouldBeDeleted(TrackList::Ptr list, ITrackRef::Ptr ref,
                                                              ITrackMedia::Ptr media)
{
    // The ref's description contains the ID of its own media, so the line shows whether that is
    // the media passed as the third argument.
    Event e{"onLibraryTrackMediaShouldBeDeleted",
            object({{"list", describe(list)}, {"ref", describe(ref)}, {"media", describe(media)}})};
    e.list = list;
    e.ref = ref;
    e.media = media;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryAlbumUpdated(Artist::Ptr artist, Album::Ptr album)
{
    // Unlike in a track's description, a missing artist or album gives a void var here and so
    // leaves no property.
    Event e{"onLibraryAlbumUpdated",
            object({{"artist", artist != nullptr ? juce::var(artist->Name()) : juce::var()},
                    {"album", album != nullptr ? juce::var(album->getName()) : juce::var()}})};
    e.artist = artist;
    e.album = album;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    Event e{"onLibraryRemoveTrackSource", object({{"source", describe(source)}})};
    e.source = source;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryAppendTracksShouldAddDuplicates(ILibrary::TrackRefs refs,
                                                                    OVTrackSource::Ptr target, bool move)
{
    // The target is stored in the event's source field, although the JSON calls it "target". The
    // same holds for onLibraryAppendTracksFinished, which carries the same arguments and is told
    // apart by its name.
    Event e{"onLibraryAppendTracksShouldAddDuplicates",
            object({{"refs", describe(refs)}, {"target", describe(target)}, {"move", move}})};
    e.refs = refs;
    e.source = target;
    e.move = move;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryAppendTracksFinished(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                                         bool move)
{
    Event e{"onLibraryAppendTracksFinished",
            object({{"refs", describe(refs)}, {"target", describe(target)}, {"move", move}})};
    e.refs = refs;
    e.source = target;
    e.move = move;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryInsertTracksAfterShouldAddDuplicates(ILibrary::TrackRefs refs,
                                                                         ITrackRef::Ptr after, bool move)
{
    // The ref called "after" in the JSON is stored in the event's ref field. When it is null the
    // property is missing from the line and the field is null.
    Event e{"onLibraryInsertTracksAfterShouldAddDuplicates",
            object({{"refs", describe(refs)}, {"after", describe(after)}, {"move", move}})};
    e.refs = refs;
    e.ref = after;
    e.move = move;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryInsertTracksAfterFinished(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                                              bool move)
{
    // Has the same fields as the event about duplicates above, so a wait has to go by the name to
    // tell them apart.
    Event e{"onLibraryInsertTracksAfterFinished",
            object({{"refs", describe(refs)}, {"after", describe(after)}, {"move", move}})};
    e.refs = refs;
    e.ref = after;
    e.move = move;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryLoadFailed(juce::String message)
{
    // An empty message still appears in the line, because an empty string is not void.
    Event e{"onLibraryLoadFailed", object({{"message", message}})};
    e.message = message;
    record(std::move(e));
}

void LibraryEventRecorder::onLibraryRequestFailed(juce::String operation, juce::String message)
{
    Event e{"onLibraryRequestFailed", object({{"operation", operation}, {"message", message}})};
    e.operation = operation;
    e.message = message;
    record(std::move(e));
}
} // namespace oc
