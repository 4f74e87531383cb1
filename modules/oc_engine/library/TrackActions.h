#pragma once

#include <oc_data/nodes/OVNode.h>
#include <oc_data/tracks/ITrackRef.h>

#include <vector>

namespace oc
{
/** The menu of actions offered for a selection of track references: a small node tree whose leaves carry
    the action kinds the user interface carries out itself. [[ any_thread ]] */
class TrackActions
{
public:
    enum Kind
    {
        Root = 0,
        Section = 3,
        AllPlaylists = 18,
        PlayNext = 27,
        AppendToNowPlaying = 28,
        Trim = 29,
        Pin = 30,
        RemoveFromPlaylist = 31,
        ExportTracks = 32,
        EditTrackInfos = 33,
        BuyOnAmazon = 36
    };

    /** The menu's root. allPlaylists is the library's fixed playlists node; its payload is shared by
        a new node so the menu never takes the library's node out of its tree. Null for an empty
        selection. */
    static OVNode::Ptr Build(const std::vector<ITrackRef::Ptr>& refs, const IOVNode::Ptr& allPlaylists);
};
} // namespace oc
