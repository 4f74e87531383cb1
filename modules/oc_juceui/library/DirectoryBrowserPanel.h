#pragma once

#include <oc_juceui/library/BrowsePanel.h>

#include <oc_juceui/library/DirectoryOptionPanel.h>
#include <oc_juceui/library/DirectoryResultsPanel.h>

#include <memory>

namespace oc
{
/** A directory browser: a header across the top, the option column on the left and the answer of the
    query on the right. The option list view runs each query; its answer goes into the result panel, and a
    failed or interrupted one rebuilds the result rows (which brings back a pager button that its click
    disabled). [[ message_thread ]] */
class DirectoryBrowserPanel : public ListeningComponent, public OVListView::Listener
{
public:
    ~DirectoryBrowserPanel() override;

    juce::Component& getHeader() { return *header; }
    DirectoryOptionPanel& getOptionPanel() { return *options; }
    DirectoryResultsPanel& getResultPanel() { return *results; }
    OVListView::Ptr getOptionListView() const { return optionView; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void aboutToClose() override;

    void onOVListViewPrepareFinished(IOVNode::Ptr requested, IOVNode::Ptr result) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;
    void onOVListViewPrepareInterrupted(IOVNode::Ptr node) override;

protected:
    DirectoryBrowserPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr optionView,
                          int optionWidth);
    /** Takes the two panels, starts listening and asks for the first page. */
    void start(std::unique_ptr<DirectoryOptionPanel> optionPanel,
               std::unique_ptr<DirectoryResultsPanel> resultPanel);

    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr optionView;

private:
    const int optionWidth;
    std::unique_ptr<BrowsePanel> header;
    std::unique_ptr<DirectoryOptionPanel> options;
    std::unique_ptr<DirectoryResultsPanel> results;
    bool listening = false;
};
} // namespace oc
