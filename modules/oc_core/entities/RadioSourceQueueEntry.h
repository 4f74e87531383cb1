#pragma once

#include <oc_core/entities/Media.h>
#include <oc_core/tracksources/IRadioSource.h>

namespace oc
{
/** One media queued for a radio source, waiting to be taken into a personal radio's playlist. A copyable
    value; copies share the media. */
class RadioSourceQueueEntry
{
public:
    juce::int64 RadioSourceQueueEntryID() const { return entryID; }
    void RadioSourceQueueEntryID(juce::int64 value) { entryID = value; }
    juce::int64 RadioSourceID() const { return radioSourceID; }
    void RadioSourceID(juce::int64 value) { radioSourceID = value; }
    IRadioSource::eType RadioSourceTypeID() const { return radioSourceTypeID; }
    void RadioSourceTypeID(IRadioSource::eType value) { radioSourceTypeID = value; }
    juce::int64 MediaID() const { return mediaID; }
    void MediaID(juce::int64 value) { mediaID = value; }
    const Media::Ptr& EntryMedia() const { return media; }
    void EntryMedia(const Media::Ptr& value) { media = value; }
    const juce::Time& Created() const { return created; }
    void Created(const juce::Time& value) { created = value; }

    /** Reads the entry's five columns, then its media from column 5 on. */
    void FromDB(Database::Ptr database, sqlite3_stmt* stmt);

private:
    juce::int64 entryID = 0;
    juce::int64 radioSourceID = 0;
    IRadioSource::eType radioSourceTypeID = IRadioSource::eRadio;
    juce::int64 mediaID = 0;
    Media::Ptr media;
    juce::Time created;
};
} // namespace oc
