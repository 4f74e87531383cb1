#include <oc_data/nodes/OVNode.h>

namespace oc
{
OVNode::Ptr OVNode::New(OVNodeData::Ptr data)
{
    return new OVNode(std::move(data));
}

OVNode::OVNode(OVNodeData::Ptr data) : payload(std::move(data))
{
}

OVNode::~OVNode()
{
    removeAllChildren();
}

bool OVNode::isRemoved() const
{
    for (auto* node = this; node != nullptr; node = node->parent)
        if (node->removed)
            return true;
    return false;
}

void OVNode::setOVNodeData(OVNodeData::Ptr data)
{
    if (data != payload)
        payload = std::move(data);
}

void OVNode::link(OVNode& child)
{
    child.parent = this;
    children.push_back(child);
}

void OVNode::unlink(OVNode& child)
{
    children.remove(child);
    child.parent = nullptr;
}

void OVNode::addChild(Ptr child)
{
    if (child == nullptr)
        return;
    if (child->parent != nullptr)
    {
        moveNode(child);
        return;
    }
    // Linking an ancestor under its own descendant would make a cycle that nothing ever frees.
    if (child.get() == this || child->isParentOf(this))
    {
        jassertfalse;
        return;
    }
    link(*child);
    child->incReferenceCount();
}

void OVNode::removeChild(Ptr child)
{
    if (child == nullptr || child->parent != this)
        return;
    unlink(*child);
    child->removed = true;
    child->decReferenceCount();
}

void OVNode::removeAllChildren()
{
    while (!children.empty())
    {
        auto& child = children.front();
        unlink(child);
        child.removed = true;
        // The list's reference may be the last one, which destroys the child and its subtree here.
        child.decReferenceCount();
    }
}

void OVNode::moveNode(Ptr node)
{
    if (node == nullptr)
        return;
    if (node.get() == this || node->isParentOf(this))
    {
        jassertfalse;
        return;
    }
    if (node->parent == nullptr)
    {
        // Not in any list yet: there is no reference to hand over, so this list takes its own.
        link(*node);
        node->incReferenceCount();
        return;
    }
    // The old list's reference passes to this list.
    node->parent->unlink(*node);
    link(*node);
}

bool OVNode::isParentOf(Ptr node) const
{
    if (node == nullptr || node.get() == this)
        return false;
    for (auto* p = node->parent; p != nullptr; p = p->parent)
        if (p == this)
            return true;
    return false;
}

bool OVNode::isChildOf(Ptr node) const
{
    return node != nullptr && node->isParentOf(const_cast<OVNode*>(this));
}
} // namespace oc
