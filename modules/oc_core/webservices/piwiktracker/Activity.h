#pragma once

#include <juce_core/juce_core.h>

namespace oc
{
/** One queued analytics tracking request, a row of table Activity: the whole query string (beginning
    with "?"), never holding the access token. */
class Activity
{
public:
    juce::int64 getActivityID() const { return activityID; }
    void setActivityID(juce::int64 value) { activityID = value; }
    juce::Time getTimestamp() const { return timestamp; }
    void setTimestamp(juce::Time value) { timestamp = value; }
    const juce::String& getData() const { return data; }
    void setData(const juce::String& value) { data = value; }

private:
    juce::int64 activityID = 0;
    juce::Time timestamp{0};
    juce::String data;
};
} // namespace oc
