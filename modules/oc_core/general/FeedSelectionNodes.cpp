/*
 * Builds one untitled section of six lookups on first use.
 */
#include <oc_core/general/FeedSelectionNodes.h>

namespace oc
{
const FeedNodeMenu& FeedSelectionNodes::menu()
{
    static const FeedNodeMenu selection({""}, {{11, 10, 4, 5, 6, 7}});
    return selection;
}
} // namespace oc
