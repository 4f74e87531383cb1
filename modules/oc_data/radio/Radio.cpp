/*
 * Builds stations from JSON or a database row, writes them back as JSON, merges a fresher server
 * copy into the station in use, and derives column texts and logo locations. Texts go through
 * accessors that take textLock(), which is why methods here call the getters even for their own
 * members. The JSON constructor and ToJson use the same short keys and have to change together. A
 * station read from a row still lacks its three lists, which the repository sets afterwards.
 */
#include <oc_data/radio/Radio.h>

#include <oc_basics/http/HttpHelper.h>
#include <oc_basics/settings/Options.h>
#include <oc_data/nodes/detail/JsonFields.h>
#include <oc_data/nodes/detail/LockedValue.h>

namespace oc
{
namespace
{
// A value that is not an array gives an empty list rather than an error. The optional test sees
// the raw JSON item before conversion; an item that fails it is dropped and the rest keep their
// order.
template <class Record>
std::vector<Record> recordsFrom(const juce::var& array, bool (*usable)(const juce::var&) = nullptr)
{
    std::vector<Record> records;
    if (auto* items = array.getArray())
        for (const auto& item : *items)
            if (usable == nullptr || usable(item))
                records.push_back(Record::FromJson(item));
    return records;
}

template <class Record>
juce::var recordsToJson(const std::vector<Record>& records)
{
    juce::Array<juce::var> array;
    for (const auto& record : records)
        array.add(record.ToJson());
    return array;
}

} // namespace

Radio::Ptr Radio::New()
{
    return new Radio();
}

Radio::Ptr Radio::New(const juce::var& json)
{
    return new Radio(json);
}

// The column numbers follow radioQuery in RadioRepository.cpp. Review state, review notes and
// offline count are not in that query, so they keep their defaults.
Radio::Ptr Radio::New(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt)
{
    Ptr radio = new Radio();
    radio->setID(sqlite3_column_int64(stmt, 0));
    radio->setServerID(sqlite3_column_int64(stmt, 1));
    radio->LogoSmall(Database::ColumnText(stmt, 2));
    radio->setName(Database::ColumnText(stmt, 3));
    radio->setGenres(Database::ColumnText(stmt, 4));
    radio->Description(Database::ColumnText(stmt, 5));
    radio->Active(Database::ColumnBool(stmt, 6));
    radio->Disabled(Database::ColumnBool(stmt, 7));
    // Column 8 (Cuttable) has no counterpart here: splitting is decided per stream.
    radio->ProvidesMetadata(Database::ColumnBool(stmt, 9));
    radio->ArtistTitleMetadataInverted(Database::ColumnBool(stmt, 10));
    radio->Homepage(Database::ColumnText(stmt, 11));
    radio->Format(sqlite3_column_int(stmt, 12));
    radio->Bitrate(sqlite3_column_int(stmt, 13));
    radio->setUserStarted(Database::ColumnBool(stmt, 14));
    radio->setFavorite(Database::ColumnBool(stmt, 15));
    radio->setLastFeedActivity(Database::ColumnTime(stmt, 16));
    return radio;
}

Radio::Radio() : OVTrackSource(nodeKind, juce::String(), juce::String(), juce::String())
{
}

Radio::Radio(const juce::var& json)
    : OVTrackSource(nodeKind, json),
      active(detail::jsonBool(json, "ac")),
      disabled(detail::jsonBool(json, "di")),
      providesMetadata(detail::jsonBool(json, "pm")),
      artistTitleMetadataInverted(detail::jsonBool(json, "mi")),
      inReview(detail::jsonBool(json, "ir")),
      reviewed(detail::jsonBool(json, "re")),
      reviewNotes(detail::jsonText(json, "rn")),
      format(detail::jsonInt(json, "fo")),
      bitrate(detail::jsonInt(json, "br")),
      offlineCount(detail::jsonInt(json, "oc")),
      genreList(recordsFrom<RadioGenre>(detail::jsonField(json, "gl"))),
      playlists(recordsFrom<RadioPlaylist>(detail::jsonField(json, "pl"))),
      streams(recordsFrom<RadioStream>(detail::jsonField(json, "sl"), &RadioStream::IsUsableJson)),
      description(detail::jsonText(json, "de")),
      homepage(detail::jsonText(json, "ho")),
      logoSmall(detail::jsonText(json, "l"))
{
}

Radio::~Radio() = default;

juce::var Radio::ToJson() const
{
    auto* o = new juce::DynamicObject();
    // The key "id" carries the server's ID; the local ID, the favourite flag and the last activity
    // are not written.
    o->setProperty("id", getServerID());
    o->setProperty("l", LogoSmall());
    o->setProperty("tx", getName());
    o->setProperty("st", getGenres());
    o->setProperty("de", Description());
    o->setProperty("oc", OfflineCount());
    o->setProperty("ac", Active());
    o->setProperty("di", Disabled());
    o->setProperty("ir", InReview());
    o->setProperty("re", Reviewed());
    o->setProperty("rn", ReviewNotes());
    o->setProperty("pm", ProvidesMetadata());
    o->setProperty("mi", ArtistTitleMetadataInverted());
    o->setProperty("ho", Homepage());
    o->setProperty("fo", Format());
    o->setProperty("br", Bitrate());
    o->setProperty("gl", recordsToJson(genreList));
    o->setProperty("pl", recordsToJson(playlists));
    o->setProperty("sl", recordsToJson(streams));

    // The JSON constructor expects the inner object, so this wrapper has to be removed before the
    // result can be read back. Both objects are reference counted and owned by the juce::var that
    // holds them.
    auto* outer = new juce::DynamicObject();
    outer->setProperty("radio", juce::var(o));
    return outer;
}

bool Radio::mergeServerState(Ptr server)
{
    // Merging a station with itself would change nothing, so it ends here before any lock is
    // taken.
    if (server == nullptr || server.get() == this)
        return false;

    // Personal state flows the other way, from this radio to the copy, so the copy also carries
    // the user's values if the caller goes on to use it.
    server->setFavorite(getFavorite());
    server->setLastFeedActivity(getLastFeedActivity());

    // The text accessors in this file take textLock() while this lock is held. Code that already
    // holds textLock() must therefore not wait for this one, or the two could block each other.
    const kt::ReadWriteMutex::ScopedWriteLock locked(lock);
    bool changed = false;
    // Sets a value only where it differs and records that something did. With bitrate 128 here and
    // 192 on the server, 192 is applied and the result becomes true; with 128 on both sides the
    // setter is not called.
    auto take = [&changed](auto current, auto incoming, auto apply)
    {
        if (current != incoming)
        {
            apply(incoming);
            changed = true;
        }
    };
    // The disabled flag, review data, offline count, server ID and the genre, playlist and stream
    // lists are not merged here; a caller that wants them has to copy them itself.
    take(getName(), server->getName(), [this](const juce::String& v) { setName(v); });
    take(LogoSmall(), server->LogoSmall(), [this](const juce::String& v) { LogoSmall(v); });
    take(getGenres(), server->getGenres(), [this](const juce::String& v) { setGenres(v); });
    take(Description(), server->Description(), [this](const juce::String& v) { Description(v); });
    take(Homepage(), server->Homepage(), [this](const juce::String& v) { Homepage(v); });
    take(Active(), server->Active(), [this](bool v) { Active(v); });
    take(ProvidesMetadata(), server->ProvidesMetadata(), [this](bool v) { ProvidesMetadata(v); });
    take(ArtistTitleMetadataInverted(), server->ArtistTitleMetadataInverted(),
         [this](bool v) { ArtistTitleMetadataInverted(v); });
    take(Format(), server->Format(), [this](int v) { Format(v); });
    take(Bitrate(), server->Bitrate(), [this](int v) { Bitrate(v); });
    return changed;
}

// Column 5 is put together from columns 4 and 3: format 1 with bitrate 128 gives "MP3 128 kbps",
// while a format other than 1 or 2 gives just "128 kbps". An unknown column number gives an empty
// text.
juce::String Radio::getColumnString(int column) const
{
    switch (column)
    {
        case 1:
            return getName();
        case 2:
            return getGenres();
        case 3:
            return juce::String(Bitrate()) + " kbps";
        case 4:
            return Format() == 1 ? "MP3" : Format() == 2 ? "AAC" : "";
        case 5:
        {
            const auto formatText = getColumnString(4);
            return formatText.isEmpty() ? getColumnString(3) : formatText + " " + getColumnString(3);
        }
        default:
            return {};
    }
}

juce::String Radio::LogoSmallUrl() const
{
    return HttpHelper::HomePageUrl() + "/" + LogoSmall();
}

juce::File Radio::LogoSmallPath() const
{
    const auto logo = LogoSmall();
    // Without a dot, fromLastOccurrenceOf would return the whole text, and a name such as "logo"
    // would pass the checks below as a four-letter extension.
    if (!logo.containsChar('.'))
        return {};
    // With local ID 12, "img/a.png" leads to "12.png", while "a.png?v=2" leaves "png?v=2", which
    // is seven characters long and gives no file. The server's base name is dropped, so the path
    // depends on the local ID and changes with it.
    const auto extension = logo.fromLastOccurrenceOf(".", false, false).trim();
    // The name comes from the server: only a plain extension may form part of a local file name, so the
    // path can never leave the "radios" folder.
    if (extension.isEmpty() || extension.length() > 5 ||
        !extension.containsOnly("abcdefghijklmnopqrstuvwxyz"
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        return {};
    return Options::StorageDirectory().getChildFile("radios").getChildFile(juce::String(getID()) + "." +
                                                                           extension);
}

// The text accessors below follow the same pattern: a juce::String cannot be atomic, so reads and
// writes go through textLock(), and the getter returns by value so that the caller's text stays
// valid after a later write.
juce::String Radio::ReviewNotes() const
{
    return detail::readLocked(textLock(), reviewNotes);
}

void Radio::ReviewNotes(const juce::String& value)
{
    detail::writeLocked(textLock(), reviewNotes, value);
}

juce::String Radio::Description() const
{
    return detail::readLocked(textLock(), description);
}

void Radio::Description(const juce::String& value)
{
    detail::writeLocked(textLock(), description, value);
}

juce::String Radio::Homepage() const
{
    return detail::readLocked(textLock(), homepage);
}

void Radio::Homepage(const juce::String& value)
{
    detail::writeLocked(textLock(), homepage, value);
}

juce::String Radio::LogoSmall() const
{
    return detail::readLocked(textLock(), logoSmall);
}

void Radio::LogoSmall(const juce::String& value)
{
    detail::writeLocked(textLock(), logoSmall, value);
}
} // namespace oc
