#pragma once

#include <kt_core/containers/LeakChecked.h>
#include <kt_core/containers/List.h>
#include <oc_data/nodes/IOVNode.h>
#include <oc_data/nodes/OVNodeData.h>

namespace oc
{
struct OVNode_nodes_tag;

/** A node of a navigation tree: a payload and an ordered list of children.

    The tree is owned from the root down: a parent's child list holds one reference to each child, and a
    child points back to its parent without a reference. A node is in at most one child list at a time.
    Nodes have no lock; a tree is changed only on the thread that owns it (the library thread for the
    fixed trees, a list view's thread for the trees it builds), while other threads only read.
    [[ library_thread ]] for the changing operations, [[ any_thread ]] for reads of a finished tree. */
class OVNode : public IOVNode, public kt::List<OVNode, OVNode_nodes_tag>::Node, public kt::LeakChecked<OVNode>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OVNode>;
    using ChildList = kt::List<OVNode, OVNode_nodes_tag>;

    /** A new root around the payload. */
    static Ptr New(OVNodeData::Ptr data);

    /** A new root around the payload a web-API object describes; the factory's exception passes through. */
    static Ptr New(const juce::var& json);

    /** Children that others still hold become roots marked removed. */
    ~OVNode() override;

    juce::String getName() const override { return name; }
    IOVNodeData::Ptr getData() const override { return payload.get(); }
    bool isRemoved() const override;

    void setName(const juce::String& newName) { name = newName; }
    OVNodeData::Ptr getOVNodeData() const { return payload; }
    void setOVNodeData(OVNodeData::Ptr data);

    /** The children in order, for walking; change them only through the operations below. */
    const ChildList& getChildren() const { return children; }
    int getNumChildren() const { return (int) children.size(); }

    /** The parent, null for a root. */
    Ptr getParent() const { return parent; }

    /** Appends a child; a node that already has a parent is moved here instead. */
    void addChild(Ptr child);

    /** Takes a child out and marks it removed; nothing happens for a node that is not a child of this. */
    void removeChild(Ptr child);

    /** Takes every child out, first to last, as removeChild does. */
    void removeAllChildren();

    /** Moves a node from its parent to the end of this node's children; the removed flag is kept. */
    void moveNode(Ptr node);

    /** Whether this node is an ancestor of node (never of itself or of null). */
    bool isParentOf(Ptr node) const;

    /** Whether this node is a descendant of node. */
    bool isChildOf(Ptr node) const;

    void setRemoved(bool shouldBeRemoved) { removed = shouldBeRemoved; }

private:
    explicit OVNode(OVNodeData::Ptr data);

    void link(OVNode& child);
    void unlink(OVNode& child);

    OVNodeData::Ptr payload;
    OVNode* parent = nullptr;
    ChildList children;
    juce::String name;
    bool removed = false;

    JUCE_DECLARE_NON_COPYABLE(OVNode)
};
} // namespace oc
