#pragma once

#include <oc_data/sources/detail/BrowseNavigation.h>

namespace oc
{
/** A leaf of the option tree beside the station-list browser: its navigation kind and value say which query
   option (sort order or the user's own lists) choosing it selects. [[ any_thread ]] */
class OVBrowseStationListsNavigation : public detail::BrowseNavigation<OVBrowseStationListsNavigation, 15>
{
private:
    friend class detail::BrowseNavigation<OVBrowseStationListsNavigation, 15>;
    using BrowseNavigation::BrowseNavigation;
};
} // namespace oc
