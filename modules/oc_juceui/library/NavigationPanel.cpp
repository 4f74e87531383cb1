/*
 * Places a title header above a navigation tree and fills both when a different library is loaded.
 * The old library's tree is closed first; then the tree gets the library and the list view before
 * its rows are built from them. The title comes from the data of the list view's node and is empty
 * when there is none.
 */
#include <oc_juceui/library/NavigationPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
NavigationPanel::NavigationPanel(CoreView& view) : coreView(view), tree(view)
{
    addAndMakeVisible(header);
    addAndMakeVisible(tree);
}

NavigationPanel::~NavigationPanel()
{
    aboutToClose();
}

void NavigationPanel::onLibraryLoaded(ILibrary::Ptr newLibrary, OVListView::Ptr newListView)
{
    listView = std::move(newListView);
    if (newLibrary == library)
        return;
    if (library != nullptr)
        tree.aboutToClose();
    library = std::move(newLibrary);
    if (library == nullptr)
        return;
    tree.setLibrary(library);
    tree.setListView(listView);
    tree.refreshEntries();
    auto node = listView != nullptr ? listView->getIOVNode() : nullptr;
    auto data = node != nullptr ? node->getData() : nullptr;
    header.getTitle().setText(data != nullptr ? data->getName() : juce::String(), juce::dontSendNotification);
    header.resized();
}

void NavigationPanel::aboutToClose()
{
    tree.aboutToClose();
}

void NavigationPanel::paint(juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
    {
        g.setColour(lf->getSeparatorColour());
        g.drawLine((float) getWidth() - 0.5f, 0.0f, (float) getWidth() - 0.5f, (float) getHeight());
    }
}

void NavigationPanel::resized()
{
    // At a width of 300 the header spans x 20 to 279 and the tree is 299 wide, starting at y 61
    // (46 + 15). The last pixel column stays free for the separator line.
    header.setBounds(20, 0, juce::jmax(0, getWidth() - 41), 46);
    tree.setBounds(0, header.getHeight() + 15, juce::jmax(0, getWidth() - 1),
                   juce::jmax(0, getHeight() - header.getHeight() - 15));
}
} // namespace oc
