#pragma once

#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/library/NavigationHeader.h>
#include <oc_juceui/library/NavigationTree.h>

#include <memory>

namespace oc
{
/** A navigation tree that shows the prepared node in place of its own, and a wait wheel while its list is
    still empty. [[ message_thread ]] */
class BrowseTree : public NavigationTree, public NavigationHeader::Listener
{
public:
    explicit BrowseTree(CoreView& coreView);
    ~BrowseTree() override;

    void onRightButtonClicked() override {}

    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;

    /** The wheel shown while an empty list waits for its first answer, or null. */
    ProgressWheel* getProgressWheel() const { return progressWheel.get(); }

private:
    std::unique_ptr<ProgressWheel> progressWheel;
};
} // namespace oc
