#include <oc_juceui/library/NodePreparation.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_data/nodes/OVNode.h>

namespace oc
{
NodePreparation::NodePreparation(CoreView& coreView, ILibrary::Ptr library, IOVNode::Ptr node, Callback done)
    : callback(std::move(done))
{
    // The view's own root stays empty: only the answer for the node is wanted.
    auto empty = OVNode::New(OVNodeData::New(0, "", "", "", ""));
    view = ViewFactory::createListView(library.get(), coreView, empty.get(), false);
    if (view == nullptr || node == nullptr)
    {
        view = nullptr;
        return;
    }
    view->addListener(this);
    view->selectNode(node);
}

NodePreparation::~NodePreparation()
{
    if (view == nullptr)
        return;
    view->removeListener(this);
    view->aboutToClose();
}

void NodePreparation::onOVListViewPrepareFinished(IOVNode::Ptr, IOVNode::Ptr prepared)
{
    finish(prepared);
}

void NodePreparation::onOVListViewPrepareError(IOVNode::Ptr, juce::String)
{
    finish(nullptr);
}

void NodePreparation::onOVListViewPrepareInterrupted(IOVNode::Ptr)
{
    finish(nullptr);
}

void NodePreparation::finish(IOVNode::Ptr prepared)
{
    if (view == nullptr)
        return;
    view->removeListener(this);
    // The view is inside its own listener call here: it closes once that call has returned.
    juce::MessageManager::callAsync([closing = view] { closing->aboutToClose(); });
    view = nullptr;
    if (callback)
        callback(prepared);
}
} // namespace oc
