// The JSON factory lives apart from the payload itself because it knows every payload class.
#include <oc_data/nodes/OVNode.h>
#include <oc_data/nodes/OVNodeData.h>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/resources/Resources.h>
#include <oc_data/lookups/RadioStationsLookup.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/lookups/StationListsLookup.h>
#include <oc_data/nodes/detail/JsonFields.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
OVNodeData::Ptr OVNodeData::New(const juce::var& json)
{
    // A missing "t" reads as 0 and so yields a plain payload instead of an exception. A number too
    // large for int is clamped to the largest int, which ends in the default branch.
    const int kind = detail::jsonInt(json, "t");
    switch (kind)
    {
        case 0:
        case 3:
        case 17:
        case 18:
        case 19:
        case 20:
        case 22:
        case 23:
            // Only the name passes through translation. The accessibility label stays empty,
            // because "al" fills the tooltip for these kinds.
            return New(kind, Resources::Translate(detail::jsonText(json, "tx")), detail::jsonText(json, "ic"),
                       detail::jsonText(json, "al"), {});
        case 1:
            // The temporary Ptr keeps the new object alive until the returned base-class Ptr has
            // taken its own reference, so handing over the raw pointer does not free it.
            return Radio::New(json).get();
        case 2:
            return ServerLookup::New(json).get();
        case 4:
            return OVPersonalRadio::New(json).get();
        case 11:
            return RadioStationsLookup::New(json).get();
        case 12:
            return StationListsLookup::New(json).get();
        case 5:
            // Kinds 5 to 8 are recognised but have no payload here; their own messages tell them
            // apart from a truly unknown number.
            throw OrvaException(__FILE__, __LINE__, "Node type %d (Playlist) not supported", kind);
        case 6:
            throw OrvaException(__FILE__, __LINE__, "Node type %d (Favorites) not supported", kind);
        case 7:
            throw OrvaException(__FILE__, __LINE__, "Node type %d (Recently Played) not supported", kind);
        case 8:
            throw OrvaException(__FILE__, __LINE__, "Node type %d (Browse Radio Stations) not supported",
                                kind);
        default:
            throw OrvaException(__FILE__, __LINE__, "Unknown node type %d", kind);
    }
}

OVNode::Ptr OVNode::New(const juce::var& json)
{
    // The payload is built first, so when its factory throws, no node has been created.
    return New(OVNodeData::New(json));
}
} // namespace oc
