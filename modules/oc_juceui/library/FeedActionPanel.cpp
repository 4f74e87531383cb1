/*
 * Puts together the popup that removes chosen stations from a personal radio. The constructor
 * builds a small node tree in memory and passes it to selectRoot, which wraps it in a list view
 * and pushes a FeedActionTree as the first page of the stack. That tree then carries out the
 * chosen action on the stations handed to it here.
 */
#include <oc_juceui/library/FeedActionPanel.h>

#include <oc_juceui/library/CallOutLauncher.h>

#include <oc_basics/resources/Resources.h>
#include <oc_engine/views/ViewFactory.h>

namespace oc
{
FeedActionPanel* FeedActionPanel::launchAsync(CoreView& coreView, FeedView::Ptr feedView,
                                              std::vector<Radio::Ptr> stations, juce::Component& opener,
                                              juce::Rectangle<int> areaInOpener)
{
    if (stations.empty())
        return nullptr;
    auto panel = std::make_unique<FeedActionPanel>(coreView, std::move(feedView), std::move(stations));
    panel->setSize(250, 80);
    return CallOutLauncher::launch(std::move(panel), opener, areaInOpener);
}

OVNode::Ptr FeedActionPanel::createActions(const std::vector<Radio::Ptr>& stations)
{
    // A public caller may pass an empty list or a null first station; both give an empty name, not
    // a crash.
    const auto name = stations.size() >= 2 ? Resources::Translate("Multiple Feeds")
                      : stations.empty() || stations.front() == nullptr
                          ? juce::String()
                          : stations.front()->getColumnString(1);
    auto root = OVNode::New(OVNodeData::New(0, name, "", "", ""));
    // FeedActionTree.cpp tests these kinds: 3 is painted as a rule and 37 triggers the removal, so
    // change them together.
    root->addChild(OVNode::New(OVNodeData::New(3, "", "", "", "")));
    root->addChild(OVNode::New(OVNodeData::New(37, Resources::Translate("Remove"), "", "", "")));
    return root;
}

FeedActionPanel::FeedActionPanel(CoreView& view, FeedView::Ptr feeds, std::vector<Radio::Ptr> chosen)
    : PopupStackPanel(view, "FeedActionPanel"),
      coreView(view),
      feedView(std::move(feeds)),
      stations(std::move(chosen))
{
    root = createActions(stations);
    selectRoot(root.get());
}

FeedActionPanel::~FeedActionPanel()
{
    clearStack(false);
}

void FeedActionPanel::selectRoot(IOVNode::Ptr node)
{
    clearStack(true);
    auto library = coreView.getLibraryView().getLibrary();
    pushFirstTree(new FeedActionTree(coreView, feedView, stations), library,
                  ViewFactory::createListView(library.get(), coreView, node, false));
}

FeedActionTree* FeedActionPanel::getShownTree()
{
    return dynamic_cast<FeedActionTree*>(stack.getStackFocusContent());
}

void FeedActionPanel::resized()
{
    header.setBounds(8, 0, getWidth() - 16, 44);
    // At the launch height of 80 the stack gets 80 - 44 = 36 pixels; below 44 it gets 0, not a
    // negative height.
    stack.setBounds(8, 44, getWidth() - 16, juce::jmax(0, getHeight() - 44));
}
} // namespace oc
