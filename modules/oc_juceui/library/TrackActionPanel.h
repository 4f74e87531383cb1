#pragma once

#include <oc_juceui/library/NodePreparation.h>
#include <oc_juceui/library/PopupStackPanel.h>
#include <oc_juceui/library/TrackActionTree.h>

#include <oc_data/nodes/OVNode.h>

#include <functional>
#include <vector>

namespace oc
{
/** The popup with everything that can be done with a selection of tracks: play next, append to what
    plays, pin or unpin, append to a playlist (or a new one), remove, edit, trim, export and the store
    lookup. The library builds the actions; the popup shows them and carries out the chosen one.
    [[ message_thread ]] */
class TrackActionPanel : public PopupStackPanel
{
public:
    /** Opens the popup in a call-out box at the area (in the opener's coordinates; the opener's bounds
        when empty), inside the opener's window. Without a node the popup offers every action for the
        references and fits its height to them; with one (a playlists node, say) it opens on that node at
        320 x 390. Returns the panel, owned by the box, or null when there is no action to offer. */
    static TrackActionPanel* launchAsync(CoreView& coreView, std::vector<ITrackRef::Ptr> refs,
                                         IOVNode::Ptr node, juce::Component& opener,
                                         juce::Rectangle<int> areaInOpener = {});

    /** Opens the track-info editor for the references: the editor's own window unless another opener is
        installed (tests install one to see what would open). */
    using EditInfosLauncher =
        std::function<void(CoreView&, ILibrary::Ptr, std::vector<ITrackRef::Ptr>, juce::Colour background)>;
    static void setEditInfosLauncher(EditInfosLauncher launcher);
    static void launchEditInfos(CoreView& coreView, ILibrary::Ptr library, std::vector<ITrackRef::Ptr> refs,
                                juce::Colour background);

    TrackActionPanel(CoreView& coreView, std::vector<ITrackRef::Ptr> refs);
    /** Opens on the node once the library has prepared it. */
    TrackActionPanel(CoreView& coreView, std::vector<ITrackRef::Ptr> refs, IOVNode::Ptr node);
    ~TrackActionPanel() override;

    /** Shows the node's children as the first page, replacing whatever the stack held. */
    void selectRoot(IOVNode::Ptr node);
    /** Sections and actions offered; 0 when there is nothing to do. */
    int getActionCount() const;
    /** The height that shows every row without a scroll bar: header, gap, the rows and a margin. */
    int getPreferedHeight();
    juce::String getTitleText() const { return title; }
    /** The page on show, or null. */
    TrackActionTree* getShownTree();

    void resized() override;

    static constexpr int headerHeight = 45, gap = 15, bottomMargin = 10;

private:
    CoreView& coreView;
    std::vector<ITrackRef::Ptr> refs;
    OVNode::Ptr root;
    std::unique_ptr<NodePreparation> preselection;
    juce::String title;
};
} // namespace oc
