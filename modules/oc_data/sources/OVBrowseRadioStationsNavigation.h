#pragma once

#include <oc_data/sources/detail/BrowseNavigation.h>

namespace oc
{
/** A leaf of the option tree beside the station-directory browser: its navigation kind and value say which
   query option (sort order, minimum bitrate or genre) choosing it selects. [[ any_thread ]] */
class OVBrowseRadioStationsNavigation : public detail::BrowseNavigation<OVBrowseRadioStationsNavigation, 14>
{
private:
    friend class detail::BrowseNavigation<OVBrowseRadioStationsNavigation, 14>;
    using BrowseNavigation::BrowseNavigation;
};
} // namespace oc
