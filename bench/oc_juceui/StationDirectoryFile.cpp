/*
 * Builds a station list as JSON objects in memory, then replaces the file's whole content with it
 * in one write.
 */
#include "StationDirectoryFile.h"

namespace orvane_bench
{
juce::File writeStationDirectory(const juce::File& file, int stations)
{
    juce::Array<juce::var> list;
    // With zero or fewer stations the loop is skipped and "stations" is written as an empty array.
    for (int i = 1; i <= stations; ++i)
    {
        auto* station = new juce::DynamicObject();
        station->setProperty("t", 1);
        station->setProperty("id", 1000 + i);
        station->setProperty("tx", "Station " + juce::String(i));
        station->setProperty("st", "Pop");
        station->setProperty("br", 128);
        station->setProperty("ac", true);
        // The var holds the reference-counted object, so nothing here deletes it.
        list.add(juce::var(station));
    }
    auto* data = new juce::DynamicObject();
    data->setProperty("stations", list);
    file.replaceWithText(juce::JSON::toString(juce::var(data)));
    return file;
}
} // namespace orvane_bench
