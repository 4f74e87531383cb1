#pragma once

#include <oc_core/entities/RadioSourceQueueEntry.h>

#include <oc_basics/db/Repository.h>

#include <list>

namespace oc
{
/** Stores the per-source media queue in table RadioSourceQueue and reads it back, oldest first, with
    each entry's media and artist. [[ connection_thread ]] only. */
class RadioSourceQueueRepository : public Repository
{
public:
    using Repository::Repository;

    static juce::String SelectPrefix();

    /** Appends the source's entries to out, oldest first; entries whose media or artist row is gone are
        left out. */
    void GetByIDAndType(juce::int64 radioSourceID, IRadioSource::eType type,
                        std::list<RadioSourceQueueEntry>& out);
    /** Stores the entry; it takes the new row id. */
    void Insert(RadioSourceQueueEntry& entry);
    /** Deletes the entry's row; the media is not touched. */
    void Delete(RadioSourceQueueEntry& entry);
};
} // namespace oc
