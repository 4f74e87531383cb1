/*
 * Turns a selection of track references into a menu tree. Build has factsOf reduce the selection
 * to a few flags, then adds groups of entries under one root as those flags allow. One live
 * recording anywhere in the selection is enough to drop the playback, pinning, playlist and
 * editing entries for all of it.
 */
#include <oc_engine/library/TrackActions.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
struct SelectionFacts
{
    bool anyFinished = false;
    bool anyLive = false;
    // Starts true because it is narrowed with AND, while the any flags start false and grow with
    // OR. An empty selection would count as all pinned, so Build returns before asking.
    bool allPinned = true;
    bool single = false;
    bool firstFinished = false;
};

SelectionFacts factsOf(const std::vector<ITrackRef::Ptr>& refs)
{
    SelectionFacts facts;
    facts.single = refs.size() == 1;
    for (size_t i = 0; i < refs.size(); ++i)
    {
        const auto& ref = refs[i];
        // Read before the recording check, so a reference without a recording still decides
        // between Pin and Unpin.
        facts.allPinned = facts.allPinned && ref->getPinned();
        // A reference without a recording is neither finished nor live: nothing can be trimmed,
        // exported or streamed from it.
        auto medium = ref->getITrackMedia();
        if (medium == nullptr)
            continue;
        const bool finished = medium->getWritingHasFinished();
        facts.anyFinished = facts.anyFinished || finished;
        facts.anyLive = facts.anyLive || medium->getIsLiveStreaming();
        if (i == 0)
            facts.firstFinished = finished;
    }
    return facts;
}

OVNode::Ptr node(int kind, const juce::String& name, const juce::String& icon = {})
{
    return OVNode::New(OVNodeData::New(kind, name, icon, {}, {}));
}

void add(const OVNode::Ptr& parent, int kind, const char* key, const juce::String& icon = {})
{
    parent->addChild(node(kind, Resources::Translate(key), icon));
}

void addSection(const OVNode::Ptr& parent)
{
    parent->addChild(node(TrackActions::Section, {}));
}
} // namespace

OVNode::Ptr TrackActions::Build(const std::vector<ITrackRef::Ptr>& refs, const IOVNode::Ptr& allPlaylists)
{
    if (refs.empty())
        return nullptr;

    const auto facts = factsOf(refs);
    auto root = node(Root, facts.single ? refs.front()->getColumnString(6) : Resources::Translate("Multiple Tracks"));

    if (!facts.anyLive)
    {
        addSection(root);
        add(root, PlayNext, "Play next");
        add(root, AppendToNowPlaying, "Append to now playing");
        addSection(root);
        // Both labels carry the kind Pin; one pinned and one unpinned reference together show
        // "Pin".
        if (facts.allPinned)
            add(root, Pin, "Unpin", "PinActiveIPad.png@2x.png");
        else
            add(root, Pin, "Pin", "PinInactiveIPad@2x.png");

        // A null node or one of another type fails the cast, and the entry is left out.
        if (auto* playlists = dynamic_cast<OVNode*>(allPlaylists.get()))
        {
            auto append = OVNode::New(playlists->getOVNodeData());
            append->setName(Resources::Translate("Append to playlist..."));
            root->addChild(append);
        }
        if (facts.anyFinished)
            add(root, RemoveFromPlaylist, "Remove from playlist", "DeleteIPad.png@2x.png");
    }

    if (!facts.anyLive || facts.anyFinished)
    {
        addSection(root);
        if (!facts.anyLive)
            add(root, EditTrackInfos, "Edit Track Infos");
        if (!facts.anyLive && facts.single && facts.firstFinished)
            add(root, Trim, "Trim");
        // With one live and one finished recording the group opens through anyFinished and holds
        // only Export Tracks, since the size of 2 passes.
        if (facts.anyFinished && (!facts.anyLive || refs.size() >= 2))
            add(root, ExportTracks, "Export Tracks");
    }

    if (facts.single)
    {
        addSection(root);
        add(root, BuyOnAmazon, "Buy on Amazon");
    }
    return root;
}
} // namespace oc
