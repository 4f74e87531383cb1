#pragma once

#include <oc_data/nodes/OVNode.h>

namespace oc
{
/** The navigation trees that never change while the program runs: the main menu, the library overview,
    the radio and personal-radio selections and the single nodes for favourites, recently played, the
    user's personal radios, playlists and the two add-to targets. Built once on the thread that makes the
    library, before the database is open; afterwards only read. Node requests answer with fresh nodes around
    these payloads, so the trees are never filled with library content. */
class LibraryData
{
public:
    LibraryData();

    OVNode::Ptr favorites;
    OVNode::Ptr recentlyPlayed;
    OVNode::Ptr yourPersonalRadios;
    OVNode::Ptr playlists;
    OVNode::Ptr radios;
    OVNode::Ptr radioSelection;
    OVNode::Ptr personalRadios;
    OVNode::Ptr personalRadioSelection;
    OVNode::Ptr playlistSelection;
    OVNode::Ptr mainMenu;

    static OVNode::Ptr createAllFavorites();
    static OVNode::Ptr createAllRecentlyPlayed();
    static OVNode::Ptr createYourPersonalRadios();
    static OVNode::Ptr createAllPlaylists();
    /** The library overview, holding the four given nodes themselves. */
    static OVNode::Ptr createRadios(OVNode::Ptr favorites, OVNode::Ptr recentlyPlayed,
                                    OVNode::Ptr yourPersonalRadios, OVNode::Ptr playlists);
    static OVNode::Ptr createRadioSelection();
    static OVNode::Ptr createPersonalRadios();
    static OVNode::Ptr createPersonalRadioSelection();
    static OVNode::Ptr createPlaylistSelection();
    static OVNode::Ptr createMainMenu();
};
} // namespace oc
