#pragma once

#include <oc_basics/db/Database.h>
#include <oc_data/nodes/OVNode.h>

namespace oc
{
/** The option columns beside the station-directory browsers, built anew for every request so that
    translations and genres are those of the moment. [[ library_thread ]] (reads the genre table) */
class DirectoryOptions
{
public:
    /** Search, sort order, minimum quality and the top-level genres of the database. */
    static OVNode::Ptr CreateStationOptions(const Database::Ptr& db);
    /** Search, the user's own lists, sort order and a new personal radio, around the given payload. */
    static OVNode::Ptr CreateStationListOptions(OVNodeData::Ptr payload);
};
} // namespace oc
