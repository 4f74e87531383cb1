#pragma once

#include <oc_core/general/FeedEntryLookup.h>

namespace oc
{
/** Indexes of the built-in lookups. */
struct FeedsNavigation
{
    enum EFeedsNavigationAction : int
    {
        eFavorites = 0,
        eRecents = 1,
        ePersonalRadios = 2,
        ePlaylists = 3,
        ePopular = 4,
        eRecommended = 5,
        eNew = 6,
        eByGenre = 7,
        eSuggestRadio = 8,
        eGiveFeedback = 9,
        eSearch = 10,
        eFavoriteStations = 11,
        eEmpty = 12,
        actionCount = 13
    };
};

/** The thirteen built-in lookups, made once on first use and shared by every caller: a caller that
    changes one (its text) must not do so while another thread reads it; the feeds provider works on a
    copy of what it is asked to show. */
class FeedsNavigationNode
{
public:
    /** The same object on every call; throws std::out_of_range outside 0 to 12. */
    static FeedEntryLookup::Ptr Entry(FeedsNavigation::EFeedsNavigationAction action);
};
} // namespace oc
