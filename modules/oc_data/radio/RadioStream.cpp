/*
 * Converts a stream between web-API JSON, a row of table RadioStream and the object in memory.
 * FromJson and FromDB both start from a default stream, fill it field by field and finish with
 * repairWindows, so neither returns a window below 1 ms; the plain setters do not repair. ToJson
 * writes the same keys that FromJson reads, and the ICY texts are in neither.
 */
#include <oc_data/radio/RadioStream.h>

#include <oc_data/nodes/detail/JsonFields.h>

namespace oc
{
RadioStream RadioStream::FromJson(const juce::var& json)
{
    using namespace detail;
    // The new stream's own members serve as the fallbacks below, so a default is changed in one
    // place, the member initializers.
    RadioStream s;
    s.radioStreamID = jsonInt64Or(json, "id", s.radioStreamID);
    s.radioID = jsonInt64Or(json, "rid", s.radioID);
    s.url = jsonText(json, "url");
    s.offlineCount = jsonIntOr(json, "oc", s.offlineCount);
    s.active = jsonBoolOr(json, "ac", s.active);
    s.disabled = jsonBoolOr(json, "di", s.disabled);
    s.cuttable = jsonBoolOr(json, "cu", s.cuttable);
    s.format = jsonIntOr(json, "fmt", s.format);
    s.bitrate = jsonIntOr(json, "br", s.bitrate);
    // The enum has int as its fixed base, so a number without an enumerator, such as 3, is kept
    // and ToJson writes it back.
    s.splitpointCorrectionMethod =
        (ESplitpointCorrectionMethod) jsonIntOr(json, "scm", s.splitpointCorrectionMethod);
    s.searchWindowLength = jsonIntOr(json, "swl", s.searchWindowLength);
    s.searchWindowOffset = jsonIntOr(json, "swo", s.searchWindowOffset);
    s.prePadding = jsonIntOr(json, "prep", s.prePadding);
    s.postPadding = jsonIntOr(json, "posp", s.postPadding);
    s.loudnessAnalyzeWindowSize = jsonIntOr(json, "laws", s.loudnessAnalyzeWindowSize);
    s.loudnessFrameWindowSize = jsonIntOr(json, "lfws", s.loudnessFrameWindowSize);
    s.repairWindows();
    return s;
}

bool RadioStream::IsUsableJson(const juce::var& json)
{
    if (!json.isObject())
        return false;
    const auto url = detail::jsonText(json, "url");
    for (const char* scheme : {"http://", "https://"})
        if (url.startsWithIgnoreCase(scheme) && url.length() > (int) strlen(scheme))
            return true;
    return false;
}

RadioStream RadioStream::FromDB(juce::ReferenceCountedObjectPtr<Database>, sqlite3_stmt* stmt)
{
    RadioStream s;
    // Columns are read by position, so the query must select them in this order. SQLite returns 0
    // for a NULL number; repairWindows corrects that for the three windows, but format then stays
    // 0 instead of its default 1.
    s.radioStreamID = sqlite3_column_int64(stmt, 0);
    s.radioID = sqlite3_column_int64(stmt, 1);
    s.url = Database::ColumnText(stmt, 2);
    s.active = Database::ColumnBool(stmt, 3);
    s.disabled = Database::ColumnBool(stmt, 4);
    s.cuttable = Database::ColumnBool(stmt, 5);
    s.format = sqlite3_column_int(stmt, 6);
    s.bitrate = sqlite3_column_int(stmt, 7);
    s.splitpointCorrectionMethod = (ESplitpointCorrectionMethod) sqlite3_column_int(stmt, 8);
    s.searchWindowLength = sqlite3_column_int(stmt, 9);
    s.searchWindowOffset = sqlite3_column_int(stmt, 10);
    s.prePadding = sqlite3_column_int(stmt, 11);
    s.postPadding = sqlite3_column_int(stmt, 12);
    s.loudnessAnalyzeWindowSize = sqlite3_column_int(stmt, 13);
    s.loudnessFrameWindowSize = sqlite3_column_int(stmt, 14);
    s.repairWindows();
    return s;
}

// Offset and paddings stay as they came, negative ones included. A search window of 0 becomes
// 30000, while 1 is kept.
void RadioStream::repairWindows()
{
    // End-point detection divides by these windows; a zero or negative window would break it.
    if (searchWindowLength < 1)
        searchWindowLength = defaultSearchWindowLength;
    if (loudnessAnalyzeWindowSize < 1)
        loudnessAnalyzeWindowSize = defaultLoudnessAnalyzeWindowSize;
    if (loudnessFrameWindowSize < 1)
        loudnessFrameWindowSize = defaultLoudnessFrameWindowSize;
}

juce::var RadioStream::ToJson() const
{
    auto* o = new juce::DynamicObject();
    o->setProperty("id", radioStreamID);
    o->setProperty("rid", radioID);
    o->setProperty("url", url);
    o->setProperty("oc", offlineCount);
    o->setProperty("ac", active);
    o->setProperty("di", disabled);
    o->setProperty("cu", cuttable);
    o->setProperty("fmt", format);
    o->setProperty("br", bitrate);
    o->setProperty("scm", (int) splitpointCorrectionMethod);
    o->setProperty("swl", searchWindowLength);
    o->setProperty("swo", searchWindowOffset);
    o->setProperty("prep", prePadding);
    o->setProperty("posp", postPadding);
    o->setProperty("laws", loudnessAnalyzeWindowSize);
    o->setProperty("lfws", loudnessFrameWindowSize);
    return o;
}
} // namespace oc
