#pragma once

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

#include <functional>

namespace oc
{
/** Has the library prepare one node through a list view of its own and hands the answer over once: the
    prepared node, or null when the preparation failed or was interrupted. The view is closed after the
    answer (once its own call has returned) or when this object goes first. [[ message_thread ]] */
class NodePreparation : private OVListView::Listener
{
public:
    using Callback = std::function<void(IOVNode::Ptr prepared)>;

    NodePreparation(CoreView& coreView, ILibrary::Ptr library, IOVNode::Ptr node, Callback callback);
    ~NodePreparation() override;

    bool isPending() const { return view != nullptr; }

private:
    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;
    void onOVListViewPrepareInterrupted(IOVNode::Ptr node) override;
    void finish(IOVNode::Ptr prepared);

    OVListView::Ptr view;
    Callback callback;
};
} // namespace oc
