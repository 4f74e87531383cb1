// Prints the navigation tree a saved web-API answer describes: one line per node with its kind and its
// texts, and the request of every lookup.
//
//   orvane-nodetree <answer.json>

#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/formats/GuardedJson.h>
#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/lookups/ServerNodeLookup.h>
#include <oc_data/nodes/OVNode.h>
#include <oc_data/personal/OVPersonalRadio.h>
#include <oc_data/radio/Radio.h>

#include <iostream>

namespace
{
// Joins the map in its key order, so the text is the same however the parameters were listed: a=1
// and b=2 give "a=1&b=2". Nothing is URL-encoded, and an empty map gives an empty string, which
// leaves a bare "?" after the lookup's URL.
juce::String paramsText(const std::map<juce::String, juce::String>& params)
{
    juce::StringArray parts;
    for (const auto& [key, value] : params)
        parts.add(key + "=" + value);
    return parts.joinIntoString("&");
}

juce::String describe(const oc::OVNodeData& data)
{
    juce::String text = "[" + juce::String(data.getKind()) + "] \"" + data.getName() + "\"";
    if (data.getIcon().isNotEmpty())
        text << " icon=" << data.getIcon();
    if (data.getTooltip().isNotEmpty())
        text << " tooltip=\"" << data.getTooltip() << "\"";
    // The first cast that succeeds decides the suffix, so a class derived from an earlier one in
    // this chain would never reach its own branch. Data of none of these types keeps just the
    // common part.
    if (auto* radio = dynamic_cast<const oc::Radio*>(&data))
        text << " radio id=" << radio->getServerID() << " " << radio->getColumnString(5)
             << " playlists=" << (int) radio->Playlists().size();
    else if (auto* personal = dynamic_cast<const oc::OVPersonalRadio*>(&data))
        text << " personal radio id=" << personal->getServerID() << " feeds=" << personal->getFeedCount();
    else if (auto* lookup = dynamic_cast<const oc::ServerLookup*>(&data))
        text << " lookup " << lookup->getUrl() << "?" << paramsText(lookup->getParams());
    else if (auto* paged = dynamic_cast<const oc::ServerNodeLookup*>(&data))
        text << " paged lookup " << paged->getUrl() << "?" << paramsText(paged->getParams())
             << " total=" << paged->getTotal();
    return text;
}

// Writes a node before its children, two spaces deeper per level, so depth 2 starts with four
// spaces. Every node must hold data, because the pointer is dereferenced here.
void print(const oc::OVNode& node, int depth)
{
    std::cout << juce::String::repeatedString("  ", depth) << describe(*node.getOVNodeData()) << "\n";
    for (const auto& child : node.getChildren())
        print(child, depth + 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane-nodetree <answer.json>\n";
        return 2;
    }
    const auto parsed = oc::GuardedJson::parseFile(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!parsed.ok())
    {
        std::cerr << argv[1] << ": " << parsed.failure << "\n";
        return 1;
    }
    // A missing "r" gives a void var, so the one isObject test covers both an absent answer and
    // one of another type.
    const auto answer = parsed.value["r"];
    if (!answer.isObject())
    {
        std::cerr << "no answer object \"r\" in " << argv[1] << "\n";
        return 1;
    }
    try
    {
        // A lookup's answer lists "entries" under a plain root; a paged answer is itself a node with
        // "entities".
        oc::OVNode::Ptr root;
        juce::var children;
        if (answer.hasProperty("entities"))
        {
            root = oc::OVNode::New(answer);
            children = answer["entities"];
        }
        else
        {
            root = oc::OVNode::New(oc::OVNodeData::New(0, answer["ti"].toString(), {}, {}, {}));
            children = answer["entries"];
        }
        // getArray returns null when the list is missing or is not an array; the root is then
        // printed alone.
        if (auto* entries = children.getArray())
            for (const auto& entry : *entries)
                root->addChild(oc::OVNode::New(entry));
        // Printing starts once the whole tree is built, so an entry that makes New throw leaves no
        // partial tree on standard output.
        print(*root, 0);
    }
    catch (const oc::OrvaException& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
