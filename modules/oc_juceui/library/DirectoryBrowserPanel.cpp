/*
 * Arranges a header, an option column and a result panel, and carries answers from the option list
 * view to the results. A derived class constructs its two panels and passes them to start, which
 * must run before layout or callbacks, since these use the panels unchecked. The first query goes
 * out at the end of start, and later answers return through the list view's callbacks. Closing
 * ends the listening before the panels are told.
 */
#include <oc_juceui/library/DirectoryBrowserPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/BrowsePanel.h>

#include <oc_data/nodes/OVNode.h>

namespace oc
{

DirectoryBrowserPanel::DirectoryBrowserPanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr options,
                                             int width)
    : coreView(view), library(std::move(l)), optionView(std::move(options)), optionWidth(width)
{
    setName("Directory Browser");
    // The header shows the data of the option view's root node; a missing view or node gives it
    // null data.
    auto root = optionView != nullptr ? optionView->getIOVNode() : nullptr;
    auto data = root != nullptr ? root->getData() : nullptr;
    header = std::make_unique<BrowsePanel>(coreView, library, data);
}

DirectoryBrowserPanel::~DirectoryBrowserPanel()
{
    // After aboutToClose the flag is false, so the listener is not removed a second time.
    if (listening && optionView != nullptr)
        optionView->removeListener(this);
}

void DirectoryBrowserPanel::start(std::unique_ptr<DirectoryOptionPanel> optionPanel,
                                  std::unique_ptr<DirectoryResultsPanel> resultPanel)
{
    options = std::move(optionPanel);
    results = std::move(resultPanel);
    addAndMakeVisible(*header);
    addAndMakeVisible(*options);
    addAndMakeVisible(*results);
    listening = true;
    if (optionView != nullptr)
        optionView->addListener(this);
    // Comes last, when the panels are in place and the listener is registered, so the first answer
    // has somewhere to go.
    options->paramsChanged();
}

void DirectoryBrowserPanel::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        g.fillAll(theme->getBackgroundColor());
}

void DirectoryBrowserPanel::resized()
{
    // With a panel of 800 by 600 and an option width of 220, the header is 770 by 60, the options
    // 220 by 540 and the results 580 by 540.
    header->setBounds(10, 0, getWidth() - 30, 60);
    options->setBounds(0, 60, optionWidth, getHeight() - 60);
    results->setBounds(optionWidth, 60, getWidth() - optionWidth, getHeight() - 60);
}

void DirectoryBrowserPanel::aboutToClose()
{
    // Stops answers first, so none reaches a panel that is already closing.
    if (optionView != nullptr)
        optionView->removeListener(this);
    listening = false;
    header->aboutToClose();
    options->aboutToClose();
    results->aboutToClose();
    coreView.flush();
}

void DirectoryBrowserPanel::onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr result)
{
    auto own = optionView != nullptr ? optionView->getIOVNode() : nullptr;
    // The view also reports its own node, which holds the options and not a page of results.
    if (result == nullptr || (own != nullptr && result->getData() == own->getData()))
        return;
    // Only an answer to the browser's own lookup is a page of results.
    if (requested == nullptr || requested->getData().get() != options->getLookup().get())
        return;
    results->showResults(result);
}

void DirectoryBrowserPanel::onOVListViewPrepareError(IOVNode::Ptr, juce::String)
{
    results->rebuildRows();
}

void DirectoryBrowserPanel::onOVListViewPrepareInterrupted(IOVNode::Ptr)
{
    results->rebuildRows();
}
} // namespace oc
