#include <oc_core/general/FeedNavigationNodes.h>

namespace oc
{
const FeedNodeMenu& FeedNavigationNodes::menu()
{
    // The section titles are kept as they stand, untranslated.
    static const FeedNodeMenu navigation({"Your Radios", "All Radios", ""},
                                         {{0, 1, 2, 3}, {10, 4, 5, 6, 7}, {9, 8}});
    return navigation;
}
} // namespace oc
