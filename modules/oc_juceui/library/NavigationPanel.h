#pragma once

#include <oc_juceui/library/NavigationListHeader.h>
#include <oc_juceui/library/NavigationTree.h>

namespace oc
{
/** The side navigation: the title of the library's list view over its tree. [[ message_thread ]] */
class NavigationPanel : public juce::Component
{
public:
    explicit NavigationPanel(CoreView& coreView);
    ~NavigationPanel() override;

    /** Follows a loaded library and its list view; the same library again changes nothing. */
    void onLibraryLoaded(ILibrary::Ptr library, OVListView::Ptr listView);
    void aboutToClose();

    NavigationListHeader& getHeader() { return header; }
    NavigationTree& getTree() { return tree; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    CoreView& coreView;
    NavigationListHeader header;
    NavigationTree tree;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
};
} // namespace oc
