#pragma once

#include <oc_data/nodes/IOVNodeData.h>

namespace oc
{
/** An entry of a navigation tree, seen read-only. [[ any_thread ]] */
class IOVNode : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<IOVNode>;

    ~IOVNode() override = default;

    /** The node's own caption; rows show the payload's name when this is empty. */
    virtual juce::String getName() const = 0;
    virtual IOVNodeData::Ptr getData() const = 0;
    /** Whether this node or one of its ancestors was taken out of its tree; list views use it to notice
        that an entry they prepared has gone. */
    virtual bool isRemoved() const = 0;
};
} // namespace oc
