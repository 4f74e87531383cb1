/*
 * Builds two option trees, one level deep: a root whose direct children are empty divider nodes,
 * headings and leaves, in display order. A leaf carries two numbers for whoever handles the
 * choice: the navigation kind names its group and the value tells the choices of that group apart.
 * The kinds are counted per tree, so 2 is the quality group in one and the personal radios entry
 * in the other, and the leaf's class tells which tree is meant.
 */
#include <oc_engine/library/DirectoryOptions.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/library/Genre.h>
#include <oc_data/sources/OVBrowseRadioStationsNavigation.h>
#include <oc_data/sources/OVBrowseStationListsNavigation.h>

namespace oc
{
namespace
{
void addSection(const OVNode::Ptr& root)
{
    root->addChild(OVNode::New(OVNodeData::New(3, {}, {}, {}, {})));
}

void addHeading(const OVNode::Ptr& root, const char* key)
{
    root->addChild(OVNode::New(OVNodeData::New(13, Resources::Translate(key), {}, {}, {})));
}

// The leaf class is a template argument because each browser has its own navigation type. A null
// iconKey gives an empty image name instead of a lookup.
template <class Leaf>
void addLeaf(const OVNode::Ptr& root, const juce::String& name, const char* iconKey, const juce::String& tooltip,
             int navigationKind, int value)
{
    auto leaf = Leaf::New(name, iconKey != nullptr ? StringUtils::getImageName(iconKey) : juce::String(), tooltip, {});
    leaf->setNavigationKind(navigationKind);
    leaf->setValue(value);
    root->addChild(OVNode::New(OVNodeData::Ptr(leaf.get())));
}
} // namespace

OVNode::Ptr DirectoryOptions::CreateStationOptions(const Database::Ptr& db)
{
    using Leaf = OVBrowseRadioStationsNavigation;
    auto root = OVNode::New(OVNodeData::New(0, Resources::Translate("Radio Stations"), {}, {}, {}));
    addSection(root);
    addLeaf<Leaf>(root, Resources::Translate("Search Radios"), "Search", Resources::Translate("Search Radios"), 0, 0);
    addSection(root);
    addLeaf<Leaf>(root, Resources::Translate("Popular Radios"), "PopularRadios", {}, 1, 0);
    addLeaf<Leaf>(root, Resources::Translate("Recommended Radios"), "RecommendedRadios", {}, 1, 1);
    addLeaf<Leaf>(root, Resources::Translate("New Radios"), "NewRadios", {}, 1, 2);
    addSection(root);
    addHeading(root, "Quality");
    addLeaf<Leaf>(root, Resources::Translate("All"), nullptr, {}, 2, 0);
    // The bitrate serves as both text key and value: 96 gives "96 kbps" with value 96, while the
    // "All" leaf above uses 0.
    for (int bitrate : {96, 128, 192})
        addLeaf<Leaf>(root, Resources::Translate(juce::String(bitrate) + " kbps"), nullptr, {}, 2, bitrate);
    addSection(root);
    addHeading(root, "Genre");
    addLeaf<Leaf>(root, Resources::Translate("All"), nullptr, {}, 3, 0);
    const bool german = Options::Lang() == "de";
    // Subgenres are left out: a genre with a parent ID other than 0 gets no leaf. Languages other
    // than German show the English name.
    for (const auto& genre : Genre::Get(db))
        if (genre.ParentGenreID() == 0)
            addLeaf<Leaf>(root, german ? genre.Name_de() : genre.Name_en(), nullptr, {}, 3, (int) genre.GenreID());
    return root;
}

OVNode::Ptr DirectoryOptions::CreateStationListOptions(OVNodeData::Ptr payload)
{
    using Leaf = OVBrowseStationListsNavigation;
    auto root = OVNode::New(std::move(payload));
    addSection(root);
    addLeaf<Leaf>(root, Resources::Translate("Search Station Lists"), "Search",
                  Resources::Translate("Search station lists"), 0, 0);
    addSection(root);
    addLeaf<Leaf>(root, Resources::Translate("Your Personal Radios"), nullptr, {}, 2, 0);
    addSection(root);
    addHeading(root, "Browse");
    addLeaf<Leaf>(root, Resources::Translate("All Station Lists"), nullptr, {}, 1, 3);
    addLeaf<Leaf>(root, Resources::Translate("New Personal Radios"), nullptr, {}, 1, 2);
    addSection(root);
    addLeaf<Leaf>(root, Resources::Translate("New Personal Radio..."), nullptr, {}, 3, 0);
    return root;
}
} // namespace oc
