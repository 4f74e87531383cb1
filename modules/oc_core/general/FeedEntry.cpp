/*
 * Turns the web API's JSON objects into list rows. FromJson picks the class from "t" and lets the
 * new object fill itself through the virtual InitFromJson, which subclasses extend by calling the
 * base version first.
 */
#include <oc_core/general/FeedEntry.h>

#include <oc_core/general/FeedEntryLookup.h>
#include <oc_core/general/FeedEntryRadio.h>
#include <oc_core/general/FeedEntrySeparator.h>

#include <oc_basics/exceptions/OrvaException.h>

namespace oc
{
FeedEntry::Ptr FeedEntry::FromJson(juce::var& json)
{
    // A missing "t" converts to 0, which is no enumerator, so it ends in the default case as an
    // unknown type.
    const int type = (int) json["t"];
    Ptr entry;
    switch (type)
    {
        case eRadio:
            entry = new FeedEntryRadio();
            break;
        case eLookup:
            entry = new FeedEntryLookup();
            break;
        case eSeparator:
            entry = new FeedEntrySeparator();
            break;
        case ePersonalRadio:
            throw OrvaException(__FILE__, __LINE__, "Feed entry type %d (PersonalRadioEntry) not supported",
                                type);
        case ePlaylist:
            throw OrvaException(__FILE__, __LINE__, "Feed entry type %d (PlaylistEntry) not supported", type);
        default:
            throw OrvaException(__FILE__, __LINE__, "Unknown feed entry type %d", type);
    }
    entry->InitFromJson(json);
    return entry;
}

FeedEntry::List FeedEntry::CollectionFromJson(juce::var& array)
{
    // One element that FromJson rejects throws out of the loop, so the caller gets no partial
    // list.
    List entries;
    if (auto* elements = array.getArray())
        for (auto& element : *elements)
            entries.push_back(FromJson(element));
    return entries;
}

void FeedEntry::InitFromJson(juce::var& json)
{
    const auto text = [&](const char* key)
    { return json.hasProperty(key) ? json[key].toString() : juce::String(); };
    image = text("l");
    text_ = text("tx");
    subtext = text("st");
    accessibilityLabel = text("al");
    // A missing "sd" counts as 0, hence no disclosure mark.
    showDisclosure = (int) json["sd"] > 0;
}

juce::Time FeedEntry::LastActivity() const
{
    static const juce::Time epoch;
    return epoch;
}
} // namespace oc
