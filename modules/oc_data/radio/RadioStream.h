#pragma once

#include <oc_basics/db/Database.h>

namespace oc
{
/** How the recorder corrects the cut points of a stream. */
enum ESplitpointCorrectionMethod : int
{
    eSplitpointCorrectionNone = 0
};

/** One stream URL of a station with the parameters the recorder cuts it with. Window lengths, offsets
    and paddings are milliseconds. */
class RadioStream
{
public:
    static constexpr int defaultSearchWindowLength = 30000;
    static constexpr int defaultLoudnessAnalyzeWindowSize = 20;
    static constexpr int defaultLoudnessFrameWindowSize = 1000;

    RadioStream() = default;

    /** From a web-API stream object; a key the object lacks keeps the default of a new stream, and a
        window shorter than 1 ms falls back to its default, so end-point detection always gets usable
        windows. */
    static RadioStream FromJson(const juce::var& json);
    /** Whether an element of a web-API stream list describes a stream at all: an object whose "url"
        is an http or https URL. Anything else would become an empty stream that looks active and
        cuttable to the recorder. */
    static bool IsUsableJson(const juce::var& json);
    /** The fifteen columns of table RadioStream in table order; OfflineCount 0, ICY texts empty. */
    static RadioStream FromDB(juce::ReferenceCountedObjectPtr<Database> db, sqlite3_stmt* stmt);
    juce::var ToJson() const;

    juce::int64 RadioStreamID() const { return radioStreamID; }
    void RadioStreamID(juce::int64 value) { radioStreamID = value; }
    juce::int64 RadioID() const { return radioID; }
    void RadioID(juce::int64 value) { radioID = value; }
    const juce::String& Url() const { return url; }
    void Url(const juce::String& value) { url = value; }
    int OfflineCount() const { return offlineCount; }
    void OfflineCount(int value) { offlineCount = value; }
    bool Active() const { return active; }
    void Active(bool value) { active = value; }
    bool Disabled() const { return disabled; }
    void Disabled(bool value) { disabled = value; }
    bool Cuttable() const { return cuttable; }
    void Cuttable(bool value) { cuttable = value; }
    ESplitpointCorrectionMethod SplitpointCorrectionMethod() const { return splitpointCorrectionMethod; }
    void SplitpointCorrectionMethod(ESplitpointCorrectionMethod value) { splitpointCorrectionMethod = value; }
    int SearchWindowLength() const { return searchWindowLength; }
    void SearchWindowLength(int value) { searchWindowLength = value; }
    int SearchWindowOffset() const { return searchWindowOffset; }
    void SearchWindowOffset(int value) { searchWindowOffset = value; }
    int PrePadding() const { return prePadding; }
    void PrePadding(int value) { prePadding = value; }
    int PostPadding() const { return postPadding; }
    void PostPadding(int value) { postPadding = value; }
    int LoudnessAnalyzeWindowSize() const { return loudnessAnalyzeWindowSize; }
    void LoudnessAnalyzeWindowSize(int value) { loudnessAnalyzeWindowSize = value; }
    int LoudnessFrameWindowSize() const { return loudnessFrameWindowSize; }
    void LoudnessFrameWindowSize(int value) { loudnessFrameWindowSize = value; }
    int Format() const { return format; }
    void Format(int value) { format = value; }
    int Bitrate() const { return bitrate; }
    void Bitrate(int value) { bitrate = value; }
    const juce::String& IcyName() const { return icyName; }
    void IcyName(const juce::String& value) { icyName = value; }
    const juce::String& IcyUrl() const { return icyUrl; }
    void IcyUrl(const juce::String& value) { icyUrl = value; }
    const juce::String& IcyGenre() const { return icyGenre; }
    void IcyGenre(const juce::String& value) { icyGenre = value; }

private:
    void repairWindows();

    juce::int64 radioStreamID = 0;
    juce::int64 radioID = 0;
    juce::String url;
    int offlineCount = 0;
    bool active = true;
    bool disabled = false;
    bool cuttable = true;
    ESplitpointCorrectionMethod splitpointCorrectionMethod = eSplitpointCorrectionNone;
    int searchWindowLength = defaultSearchWindowLength;
    int searchWindowOffset = 0;
    int prePadding = 0;
    int postPadding = 0;
    int loudnessAnalyzeWindowSize = defaultLoudnessAnalyzeWindowSize;
    int loudnessFrameWindowSize = defaultLoudnessFrameWindowSize;
    int format = 1;
    int bitrate = 0;
    juce::String icyName;
    juce::String icyUrl;
    juce::String icyGenre;
};
} // namespace oc
