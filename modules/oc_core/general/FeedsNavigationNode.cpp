/*
 * Makes the table of built-in lookups on the first call and hands out its entries by action
 * number. The function-local static makes that first call safe to race, but the lookups themselves
 * have no lock.
 */
#include <oc_core/general/FeedsNavigationNode.h>

#include <array>
#include <stdexcept>

namespace oc
{
namespace
{
using Lookups = std::array<FeedEntryLookup::Ptr, FeedsNavigation::actionCount>;

Lookups makeLookups()
{
    struct Row
    {
        FeedSearchType::ESearchType search;
        FeedSortBy::ESortBy sortBy;
    };
    // Row order must follow EFeedsNavigationAction, since the action is the index: action 5 is the
    // directory sorted by eRecommended. A row left out would still compile, shifting those after
    // it and leaving a zero-filled eStart row at the end.
    const Row rows[FeedsNavigation::actionCount] = {
        {FeedSearchType::eFavorites, FeedSortBy::ePopular},
        {FeedSearchType::eRecents, FeedSortBy::ePopular},
        {FeedSearchType::ePersonalRadios, FeedSortBy::ePopular},
        {FeedSearchType::ePlaylists, FeedSortBy::ePopular},
        {FeedSearchType::eDirectory, FeedSortBy::ePopular},
        {FeedSearchType::eDirectory, FeedSortBy::eRecommended},
        {FeedSearchType::eDirectory, FeedSortBy::eNew},
        {FeedSearchType::eByGenre, FeedSortBy::ePopular},
        {FeedSearchType::eSuggestRadio, FeedSortBy::ePopular},
        {FeedSearchType::eGiveFeedback, FeedSortBy::ePopular},
        {FeedSearchType::eSearch, FeedSortBy::ePopular},
        {FeedSearchType::eFavoriteStations, FeedSortBy::ePopular},
        {FeedSearchType::eEmpty, FeedSortBy::ePopular},
    };
    Lookups lookups;
    for (size_t i = 0; i < lookups.size(); ++i)
        lookups[i] = FeedEntryLookup::Create(rows[i].search, {}, rows[i].sortBy, true);
    return lookups;
}
} // namespace

FeedEntryLookup::Ptr FeedsNavigationNode::Entry(FeedsNavigation::EFeedsNavigationAction action)
{
    static const Lookups lookups = makeLookups();
    // Checked before indexing, because operator[] on the array does no range check.
    if ((int) action < 0 || (int) action >= FeedsNavigation::actionCount)
        throw std::out_of_range("feed navigation action " + std::to_string((int) action));
    return lookups[(size_t) action];
}
} // namespace oc
