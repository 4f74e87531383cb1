#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** One station of the local copy of the outside station directory. YpID is the station's id in the
    directory and identifies the row. */
class ShoutcastRadio
{
public:
    int YpID() const { return ypID; }
    void YpID(int value) { ypID = value; }
    const juce::String& Name() const { return name; }
    void Name(const juce::String& value) { name = value; }
    const juce::String& Url() const { return url; }
    void Url(const juce::String& value) { url = value; }
    const juce::String& Homepage() const { return homepage; }
    void Homepage(const juce::String& value) { homepage = value; }
    const juce::String& ContentType() const { return contentType; }
    void ContentType(const juce::String& value) { contentType = value; }
    int Bitrate() const { return bitrate; }
    void Bitrate(int value) { bitrate = value; }
    const juce::String& Genre() const { return genre; }
    void Genre(const juce::String& value) { genre = value; }
    const juce::String& SongHistoryUrl() const { return songHistoryUrl; }
    void SongHistoryUrl(const juce::String& value) { songHistoryUrl = value; }
    int ListenerCount() const { return listenerCount; }
    void ListenerCount(int value) { listenerCount = value; }

    /** A station from a JSON object with the short keys ("yp", "na", "url", ...); a missing key gives 0 or
        an empty text. */
    static ShoutcastRadio FromJson(const juce::var& json);

private:
    int ypID = 0;
    juce::String name, url, homepage, contentType;
    int bitrate = 0;
    juce::String genre, songHistoryUrl;
    int listenerCount = 0;
};
} // namespace oc
