#pragma once

#include <oc_juceui/library/FeedActionTree.h>
#include <oc_juceui/library/PopupStackPanel.h>

#include <oc_data/nodes/OVNode.h>

namespace oc
{
/** The popup over stations chosen in a personal radio's station list; it offers to remove them from the
    personal radio. [[ message_thread ]] */
class FeedActionPanel : public PopupStackPanel
{
public:
    /** Opens the popup (250 x 80) in a call-out box at the area (in the opener's coordinates; the opener's
        bounds when empty), inside the opener's window. Returns the panel, owned by the box; null without
        stations. */
    static FeedActionPanel* launchAsync(CoreView& coreView, FeedView::Ptr feedView,
                                        std::vector<Radio::Ptr> stations, juce::Component& opener,
                                        juce::Rectangle<int> areaInOpener = {});

    FeedActionPanel(CoreView& coreView, FeedView::Ptr feedView, std::vector<Radio::Ptr> stations);
    ~FeedActionPanel() override;

    void selectRoot(IOVNode::Ptr node);
    FeedActionTree* getShownTree();
    void resized() override;

    /** The action tree: the first station's name (or "Multiple Feeds") over a section and "Remove". */
    static OVNode::Ptr createActions(const std::vector<Radio::Ptr>& stations);

private:
    CoreView& coreView;
    FeedView::Ptr feedView;
    std::vector<Radio::Ptr> stations;
    OVNode::Ptr root;
};
} // namespace oc
