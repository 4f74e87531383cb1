/*
 * Builds the fixed navigation trees from plain entries, empty section rows and station-directory
 * lookups. The constructor calls one static factory per tree and keeps the results as members. The
 * radios tree is assembled from four nodes made just before it, so those can be reached both
 * through it and on their own, while the other trees create their own children. Captions are
 * translated during building, so the nodes get whatever Translate returns at that moment.
 */
#include <oc_engine/library/LibraryData.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/lookups/ServerLookup.h>

namespace oc
{
namespace
{
// A null key skips the image lookup and gives an empty name, which is how roots and headings go
// without an icon.
juce::String icon(const char* key)
{
    return key == nullptr ? juce::String() : StringUtils::getImageName(key);
}

OVNode::Ptr plain(int kind, const char* caption, const char* iconKey, const juce::String& tooltip = {})
{
    const auto name = caption == nullptr ? juce::String() : Resources::Translate(caption);
    return OVNode::New(OVNodeData::New(kind, name, icon(iconKey), tooltip, ""));
}

OVNode::Ptr section()
{
    return OVNode::New(OVNodeData::New(3, "", "", "", ""));
}

constexpr int kindGroupHeading = 13;

/** One station-directory entry: tooltip empty, no indent, no filter, active stations only. */
OVNode::Ptr lookup(const char* caption, const char* iconKey, int lookupKind, int sortBy, bool showIcon)
{
    return OVNode::New(ServerLookup::New(Resources::Translate(caption), icon(iconKey), "", showIcon, false,
                                         "", lookupKind, sortBy, true, false));
}

struct LookupRow
{
    const char* caption;
    const char* iconKey;
    int lookupKind;
    int sortBy;
    bool showIcon;
};

// Row order becomes child order. The three rows with lookup kind 3 differ for the lookup itself
// only in sortBy 0, 1 and 2. Both the library overview and the radio selection use this table, so
// an edit changes both.
const LookupRow radioLookups[] = {
    {"Search Radios", "Search", 5, 3, true},
    {"Popular Radios", "PopularRadios", 3, 0, true},
    {"Recommended Radios", "RecommendedRadios", 3, 1, true},
    {"New Radios", "NewRadios", 3, 2, true},
    {"Radios By Genre", nullptr, 4, 3, false},
};

const LookupRow personalRadioLookups[] = {
    {"Recommended Personal Radios", "RecommendedRadios", 6, 1, true},
    {"New Personal Radios", "NewRadios", 6, 2, true},
};

// Taking the array by reference lets the compiler deduce N, so a new row needs no count. Each call
// makes new nodes, so trees built from the same table share none.
template <size_t N>
void addLookups(OVNode& parent, const LookupRow (&rows)[N])
{
    for (const auto& row : rows)
        parent.addChild(lookup(row.caption, row.iconKey, row.lookupKind, row.sortBy, row.showIcon));
}
} // namespace

// Members are initialised in the order the class declares them, not the order written here. The
// four nodes passed to createRadios must therefore stay declared before radios.
LibraryData::LibraryData()
    : favorites(createAllFavorites()),
      recentlyPlayed(createAllRecentlyPlayed()),
      yourPersonalRadios(createYourPersonalRadios()),
      playlists(createAllPlaylists()),
      radios(createRadios(favorites, recentlyPlayed, yourPersonalRadios, playlists)),
      radioSelection(createRadioSelection()),
      personalRadios(createPersonalRadios()),
      personalRadioSelection(createPersonalRadioSelection()),
      playlistSelection(createPlaylistSelection()),
      mainMenu(createMainMenu())
{
}

OVNode::Ptr LibraryData::createAllFavorites()
{
    return plain(6, "Favorites", "FavoriteRadios");
}

OVNode::Ptr LibraryData::createAllRecentlyPlayed()
{
    return plain(7, "Recently Played", "RecentRadios");
}

OVNode::Ptr LibraryData::createYourPersonalRadios()
{
    return plain(17, "Your Personal Radios", "PersonalRadios");
}

OVNode::Ptr LibraryData::createAllPlaylists()
{
    return plain(18, "Playlists", "Playlists");
}

// All four parameters have the same type, so swapped arguments would still compile. Their order is
// not the child order: playlists come before the user's personal radios, which sit under the
// second heading.
OVNode::Ptr LibraryData::createRadios(OVNode::Ptr favoritesNode, OVNode::Ptr recentlyPlayedNode,
                                      OVNode::Ptr yourPersonalRadiosNode, OVNode::Ptr playlistsNode)
{
    auto root = plain(0, "Library", nullptr);
    root->addChild(section());
    root->addChild(favoritesNode);
    root->addChild(recentlyPlayedNode);
    root->addChild(playlistsNode);
    root->addChild(section());
    root->addChild(plain(kindGroupHeading, "Radio Stations", nullptr));
    addLookups(*root, radioLookups);
    root->addChild(section());
    root->addChild(plain(kindGroupHeading, "Personal Radios", nullptr));
    root->addChild(yourPersonalRadiosNode);
    addLookups(*root, personalRadioLookups);
    return root;
}

OVNode::Ptr LibraryData::createRadioSelection()
{
    auto root = plain(0, "Radios", nullptr);
    root->addChild(section());
    // Kind 19, not the 6 of createAllFavorites, so this entry cannot be replaced by the favorites
    // node.
    root->addChild(plain(19, "Favorites", "FavoriteRadios"));
    addLookups(*root, radioLookups);
    return root;
}

OVNode::Ptr LibraryData::createPersonalRadios()
{
    auto root = plain(0, "Personal Radios", nullptr);
    root->addChild(section());
    addLookups(*root, personalRadioLookups);
    return root;
}

OVNode::Ptr LibraryData::createPersonalRadioSelection()
{
    // Shares kind 20 with createPlaylistSelection; only caption and icon differ.
    return plain(20, "Add to Personal Radio", "PersonalRadios");
}

OVNode::Ptr LibraryData::createPlaylistSelection()
{
    return plain(20, "Add to Playlist", "Playlists");
}

OVNode::Ptr LibraryData::createMainMenu()
{
    auto root = plain(0, "Main Menu", nullptr);
    // Calls the factories again, so these are separate nodes from the favorites and recentlyPlayed
    // members.
    root->addChild(createAllFavorites());
    root->addChild(createAllRecentlyPlayed());
    root->addChild(section());
    root->addChild(plain(8, "Radio Stations", "RadioStations", Resources::Translate("Radio Stations Desc")));
    root->addChild(plain(9, "Personal Radios", "PersonalRadios"));
    root->addChild(plain(18, "Playlists", "Playlists"));
    return root;
}
} // namespace oc
