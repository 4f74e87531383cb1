/*
 * Checks that tree operations keep both directions of the links in step: the parent's child list
 * and each child's parent. The list holds counted references that keep children alive, while a
 * child's link to its parent does not keep the parent alive. Removal marks a node, and its
 * descendants count as removed with it. Several tests compare the live node count before and after
 * to prove that nodes are freed when the last reference goes.
 */
#include <gtest/gtest.h>
#include <oc_data/nodes/OVNode.h>

#include <vector>

using oc::OVNode;
using oc::OVNodeData;

namespace
{
// The name goes to the node as well as the payload, because a new node's own name starts empty and
// childNames() reads the node's.
OVNode::Ptr makeNode(const juce::String& name)
{
    auto node = OVNode::New(OVNodeData::New(3, name, {}, {}, {}));
    node->setName(name);
    return node;
}

std::vector<juce::String> childNames(const OVNode& node)
{
    std::vector<juce::String> names;
    for (const auto& child : node.getChildren())
        names.push_back(child.getName());
    return names;
}
} // namespace

TEST(OVNodeTree, AddRemoveAndMoveKeepParentsCountsAndOrder)
{
    auto root = makeNode("root");
    auto a = makeNode("a"), b = makeNode("b"), c = makeNode("c");
    root->addChild(a);
    root->addChild(b);
    a->addChild(c);

    EXPECT_EQ(childNames(*root), (std::vector<juce::String>{"a", "b"}));
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(root->getParent(), nullptr);
    // Reaches over more than one level: root holds a, and a holds c.
    EXPECT_TRUE(root->isParentOf(c));
    EXPECT_TRUE(c->isChildOf(root));
    // A node counts as neither its own ancestor nor its own descendant, and null has no parent.
    EXPECT_FALSE(root->isParentOf(root));
    EXPECT_FALSE(root->isParentOf(nullptr));
    EXPECT_FALSE(root->isChildOf(root));
    EXPECT_FALSE(b->isParentOf(c));

    // Called on the new parent. The node leaves its old list but must not stay marked as removed.
    b->moveNode(c);
    EXPECT_EQ(a->getNumChildren(), 0);
    EXPECT_EQ(childNames(*b), (std::vector<juce::String>{"c"}));
    EXPECT_EQ(c->getParent(), b);
    EXPECT_FALSE(c->isRemoved());

    // Moving within the same parent puts the node last.
    root->moveNode(a);
    EXPECT_EQ(childNames(*root), (std::vector<juce::String>{"b", "a"}));

    root->removeChild(b);
    EXPECT_EQ(childNames(*root), (std::vector<juce::String>{"a"}));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(b->isRemoved());
    EXPECT_TRUE(c->isRemoved()) << "a removed ancestor makes the whole subtree removed";

    // Removing a node that is not a child changes nothing.
    root->removeChild(c);
    EXPECT_EQ(c->getParent(), b);
}

TEST(OVNodeTree, ListHoldsTheOnlyReferencesAndDestructionCutsOffHeldGrandchildren)
{
    // Compared as a difference, so nodes alive elsewhere don't disturb the result.
    const int before = kt::LeakChecked<OVNode>::getLeakCheckedCount();
    OVNode::Ptr heldGrandchild;
    {
        auto root = makeNode("root");
        auto child = makeNode("child");
        root->addChild(child);
        heldGrandchild = makeNode("grandchild");
        child->addChild(heldGrandchild);
        child->addChild(makeNode("unheld"));
        // From here on, root's list holds the only reference to the child.
        child = nullptr;
        EXPECT_EQ(root->getNumChildren(), 1) << "the list keeps the child alive";
        EXPECT_FALSE(heldGrandchild->isRemoved());
    }
    // Four nodes were made in the block; root, child and "unheld" are gone and only the held
    // grandchild is left.
    EXPECT_EQ(kt::LeakChecked<OVNode>::getLeakCheckedCount(), before + 1);
    // The dying parent must clear this link, or the survivor would point at freed memory.
    EXPECT_EQ(heldGrandchild->getParent(), nullptr);
    EXPECT_TRUE(heldGrandchild->isRemoved());
    // With no ancestor left, the node's own mark alone decides, so it can be cleared.
    heldGrandchild->setRemoved(false);
    EXPECT_FALSE(heldGrandchild->isRemoved());
    heldGrandchild = nullptr;
    EXPECT_EQ(kt::LeakChecked<OVNode>::getLeakCheckedCount(), before);
}

TEST(OVNodeTree, RemovingAllChildrenReleasesThemAndRefusesCycles)
{
    const int before = kt::LeakChecked<OVNode>::getLeakCheckedCount();
    auto root = makeNode("root");
    auto child = makeNode("child");
    root->addChild(child);
    for (int i = 0; i < 3; ++i)
        root->addChild(makeNode(juce::String(i)));
    EXPECT_EQ(root->getNumChildren(), 4);

    // Linking an ancestor below its descendant would make a tree that never frees itself.
#if !JUCE_DEBUG
    child->addChild(root);
    child->moveNode(root);
    // Both calls must be refused without touching either node's links.
    EXPECT_EQ(child->getNumChildren(), 0);
    EXPECT_EQ(root->getParent(), nullptr);
#endif

    root->removeAllChildren();
    EXPECT_EQ(root->getNumChildren(), 0);
    EXPECT_TRUE(child->isRemoved());
    // Only root and child, held by the local variables, are left; the three numbered nodes were
    // referenced by the list alone.
    EXPECT_EQ(kt::LeakChecked<OVNode>::getLeakCheckedCount(), before + 2);
}

TEST(OVNodeTree, AddingANodeThatHasAParentMovesIt)
{
    auto first = makeNode("first"), second = makeNode("second"), node = makeNode("node");
    first->addChild(node);
    // The node must leave the first list on the way, since a node in two lists would have only one
    // parent to match them.
    second->addChild(node);
    EXPECT_EQ(first->getNumChildren(), 0);
    EXPECT_EQ(second->getNumChildren(), 1);
    EXPECT_EQ(node->getParent(), second);
}

TEST(OVNodeTree, PayloadIsSharedAndReplaceable)
{
    auto data = OVNodeData::New(13, "Group", "icon", "tip", "label");
    auto node = OVNode::New(data);
    // The node refers to the very object it was given, not to a copy.
    EXPECT_EQ(node->getData().get(), data.get());
    // The payload's name "Group" is not taken over as the node's own name.
    EXPECT_EQ(node->getName(), "");
    auto other = OVNodeData::New(3, {}, {}, {}, {});
    // Replacing the payload leaves the old one intact for others who hold it, as the checks on
    // data show.
    node->setOVNodeData(other);
    EXPECT_EQ(node->getOVNodeData(), other);
    EXPECT_EQ(data->getKind(), 13);
    EXPECT_EQ(data->getAccessibilityLabel(), "label");
}
