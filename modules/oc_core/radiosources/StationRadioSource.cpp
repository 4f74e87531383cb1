#include <oc_core/radiosources/StationRadioSource.h>

#include <oc_basics/settings/Options.h>

namespace oc
{
StationRadioSource::StationRadioSource(Radio::Ptr station) : radio(std::move(station))
{
    jassert(radio != nullptr);
}

StationRadioSource::~StationRadioSource() = default;

Media::Ptr StationRadioSource::nextMedia()
{
    if (database == nullptr)
    {
        database = Database::Create(Options::DatabaseFile());
        queue.Init(database);
    }
    std::list<RadioSourceQueueEntry> entries;
    queue.GetByIDAndType(radioSourceID(), typeID(), entries);
    if (entries.empty())
        return nullptr;
    auto& oldest = entries.front();
    queue.Delete(oldest);
    return oldest.EntryMedia();
}

void StationRadioSource::addListener(IRadioSource::Listener* listener, kt::CallQueue& callQueue)
{
    // A personal radio adds itself again each time it resumes its sources and removes itself once when it
    // stops: one entry per listener, or the ones left over would call a radio that is gone.
    listeners.remove(listener);
    listeners.add(listener, callQueue);
}

void StationRadioSource::removeListener(IRadioSource::Listener* listener)
{
    listeners.remove(listener);
}

void StationRadioSource::mediaQueued()
{
    listeners.queue(&IRadioSource::Listener::OnRadioSourceNewMedia, IRadioSource::Ptr(this));
}
} // namespace oc
