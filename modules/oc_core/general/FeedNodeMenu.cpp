/*
 * Resolves lists of action numbers to the shared built-in lookups, one inner list per section,
 * keeping their order.
 */
#include <oc_core/general/FeedNodeMenu.h>

namespace oc
{
FeedNodeMenu::FeedNodeMenu(std::vector<juce::String> sectionTitles,
                           const std::vector<std::vector<int>>& actions)
    : titles(std::move(sectionTitles))
{
    for (const auto& rows : actions)
    {
        auto& section = sections.emplace_back();
        // A number outside 0 to 12 throws here.
        for (int action : rows)
            section.push_back(FeedsNavigationNode::Entry((FeedsNavigation::EFeedsNavigationAction) action));
    }
}
} // namespace oc
