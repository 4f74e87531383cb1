#pragma once

#include <oc_core/general/FeedEntry.h>

namespace oc
{
/** A separating row between groups of a list. */
class FeedEntrySeparator : public FeedEntry
{
public:
    int Type() const override { return eSeparator; }
    bool isEntryFor(ITrackSource::Ptr) const override { return false; }
    int DisplayHeight() const override { return 30; }
};
} // namespace oc
