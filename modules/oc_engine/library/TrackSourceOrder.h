#pragma once

#include <oc_data/sources/OVTrackSource.h>

namespace oc
{
/** Orders sources by name, character by character and case-sensitive (upper case before lower case). */
struct TrackSourceByName
{
    bool operator()(const OVTrackSource::Ptr& a, const OVTrackSource::Ptr& b) const
    {
        return a->getName() < b->getName();
    }
};

/** Orders sources newest activity first. */
struct TrackSourceByLastFeedActivity
{
    bool operator()(const OVTrackSource::Ptr& a, const OVTrackSource::Ptr& b) const
    {
        return a->getLastFeedActivity() > b->getLastFeedActivity();
    }
};
} // namespace oc
