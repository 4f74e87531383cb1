/*
 * Shows a navigation header above a sliding stack that starts with one tree page. The constructor
 * links the header to the stack and ends in selectRoot, which can run again later to drop the open
 * pages and start over. selectRoot and the destructor both announce the closing and then flush the
 * core view, in that order, while the pages still exist.
 */
#include <oc_juceui/library/StationListsPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
StationListsPanel::StationListsPanel(CoreView& view, ILibrary::Ptr lib, OVListView::Ptr list)
    : coreView(view), library(std::move(lib)), listView(std::move(list)), header(view)
{
    stack.setSlideDuration(400, 0.0, 0.0);
    header.setTargetStack(&stack);
    addAndMakeVisible(header);
    addAndMakeVisible(stack);
    header.setComponentID("StationListsPanel_Header");
    stack.setComponentID("StationListsPanel_Stack");
    selectRoot();
}

StationListsPanel::~StationListsPanel()
{
    stack.aboutToClearStack();
    coreView.flush();
    // The stack is declared after the header and so is destroyed first; detaching here keeps the
    // header from holding a pointer to a dead stack.
    header.setTargetStack(nullptr);
}

void StationListsPanel::selectRoot()
{
    stack.aboutToClearStack();
    coreView.flush();
    stack.clearStack(true);
    auto* tree = new StationListsTree(coreView);
    tree->setLibrary(library);
    tree->setListView(listView);
    tree->refreshEntries();
    auto node = listView != nullptr ? listView->getIOVNode() : nullptr;
    auto data = node != nullptr ? node->getData() : nullptr;
    NavigationHeader::setTitle(tree, data != nullptr ? data->getName() : juce::String());
    stack.push(tree, true, true, false);
}

void StationListsPanel::paint(juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        lf->drawDialogTitleSeparator(g, 34, getWidth(), getHeight());
}

void StationListsPanel::resized()
{
    header.setBounds(0, 0, getWidth(), 44);
    stack.setBounds(0, header.getHeight(), getWidth(), juce::jmax(0, getHeight() - header.getHeight()));
}
} // namespace oc
