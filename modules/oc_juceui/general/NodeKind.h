#pragma once

#include <oc_data/nodes/IOVNode.h>

namespace oc
{
/** The kind of the node's data, or -1 for a node without data (or no node). */
inline int nodeKindOf(const IOVNode::Ptr& node)
{
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr ? data->getKind() : -1;
}
} // namespace oc
