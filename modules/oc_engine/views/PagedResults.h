#pragma once

#include <oc_data/nodes/OVNode.h>

#include <map>

namespace oc
{
/** The results of the last paged directory query of a node list view, gathered page by page.

    A page that continues the gathered query (same lookup, same parameters apart from the page position
    and length, starting where the last page ended) is appended; any other page (a new search, a new sort,
    start index 0, a jump) replaces everything. Like every paged answer, the node ends with one child of
    kind 16, after the entities of all pages. The node's payload is the lookup of the newest page (its
    start index, page length and the server's total). [[ gui_thread ]] */
class PagedResults
{
public:
    /** One page as the server sent it, after the library has stored its stations. */
    struct Page
    {
        IOVNodeData::Ptr lookup;                    // the paged lookup that was asked, compared by identity
        std::map<juce::String, juce::String> query; // its parameters without "si" and "mr"
        int startIndex = 0;
        int received = 0; // entities the server sent, counting any that were skipped as malformed
        OVNode::Ptr node; // the page's entities as children
    };

    /** The parameters that say which results a query asks for, without the page position and length. */
    static std::map<juce::String, juce::String> queryOf(std::map<juce::String, juce::String> params);

    /** Folds the page in; returns the node that now holds every result gathered. */
    OVNode::Ptr add(const Page& page);

    /** The node of the gathered results, null before the first page. */
    const OVNode::Ptr& getNode() const { return node; }

private:
    static void removeMoreChild(OVNode& results);

    IOVNodeData::Ptr lookup;
    std::map<juce::String, juce::String> query;
    int nextIndex = 0;
    OVNode::Ptr node;
};
} // namespace oc
