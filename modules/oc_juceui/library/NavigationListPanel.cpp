/*
 * Puts the name of the list view's node above a table built from the same list view. The panel
 * listens to the library and the list view from construction until aboutToClose, which the
 * destructor also calls.
 */
#include <oc_juceui/library/NavigationListPanel.h>

namespace oc
{
namespace
{
juce::String nodeName(const OVListView::Ptr& view)
{
    auto node = view != nullptr ? view->getIOVNode() : nullptr;
    auto data = node != nullptr ? node->getData() : nullptr;
    return data != nullptr ? data->getName() : juce::String();
}
} // namespace

// The table is built from the members, not from the moved-from parameters.
NavigationListPanel::NavigationListPanel(CoreView& view, ILibrary::Ptr lib, OVListView::Ptr list)
    : coreView(view), library(std::move(lib)), listView(std::move(list)), table(view, library, listView)
{
    addAndMakeVisible(header);
    addAndMakeVisible(table);
    updateView();
    if (library != nullptr)
    {
        library->addListener(this, coreView);
        listeningToLibrary = true;
    }
    if (listView != nullptr)
    {
        listView->addListener(this);
        listeningToListView = true;
    }
}

NavigationListPanel::~NavigationListPanel()
{
    aboutToClose();
}

void NavigationListPanel::updateView()
{
    header.getTitle().setText(nodeName(listView), juce::dontSendNotification);
    // New text does not resize the label, so the header is laid out again by hand.
    header.resized();
}

void NavigationListPanel::aboutToClose()
{
    if (listeningToLibrary)
        library->removeListener(this);
    if (listeningToListView)
        listView->removeListener(this);
    // Remembered before the flags are cleared, so that a second call, such as the destructor's,
    // does not flush again.
    const bool wasOpen = listeningToLibrary || listeningToListView;
    listeningToLibrary = listeningToListView = false;
    table.aboutToClose();
    if (wasOpen)
        coreView.flush();
}

void NavigationListPanel::resized()
{
    header.setBounds(0, 0, getWidth(), 46);
    table.setBounds(0, header.getHeight() + 15, juce::jmax(0, getWidth() - 1),
                    juce::jmax(0, getHeight() - header.getHeight() - 15));
}
} // namespace oc
