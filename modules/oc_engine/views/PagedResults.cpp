/*
 * Grows one result node across successive pages. The add method tests whether a page carries on
 * from the last one, then either hands its children to the gathered node or adopts the page's own
 * node, and closes with a fresh child of kind 16. The old marker is removed on both paths, which
 * keeps the new one last.
 */
#include <oc_engine/views/PagedResults.h>

#include <vector>

namespace oc
{
namespace
{
constexpr int kindMore = 16;
}

std::map<juce::String, juce::String> PagedResults::queryOf(std::map<juce::String, juce::String> params)
{
    params.erase("si");
    params.erase("mr");
    return params;
}

void PagedResults::removeMoreChild(OVNode& results)
{
    OVNode::Ptr more;
    for (auto& child : results.getChildren())
        if (child.getData() != nullptr && child.getData()->getKind() == kindMore)
            more = const_cast<OVNode*>(&child);
    if (more != nullptr)
        results.removeChild(more);
}

OVNode::Ptr PagedResults::add(const Page& page)
{
    // After a page at 0 with 50 received, nextIndex is 50, so only a page starting at 50 can
    // continue.
    const bool continues = node != nullptr && page.startIndex > 0 && page.startIndex == nextIndex &&
                           page.lookup == lookup && page.query == query;
    if (continues)
    {
        removeMoreChild(*node);
        std::vector<OVNode::Ptr> entities;
        for (auto& child : page.node->getChildren())
            entities.push_back(const_cast<OVNode*>(&child));
        for (auto& entity : entities)
            node->addChild(entity);
        // The newest page's lookup speaks for the whole: its start, length and the server's latest total.
        node->setOVNodeData(page.node->getOVNodeData());
    }
    else
    {
        node = page.node;
        lookup = page.lookup;
        query = page.query;
        removeMoreChild(*node);
    }
    // Counted in server positions, not children: 50 received from 100 with 2 skipped gives 150,
    // not 148.
    nextIndex = page.startIndex + page.received;
    node->addChild(OVNode::New(OVNodeData::New(kindMore, "", "", "", "")));
    return node;
}
} // namespace oc
