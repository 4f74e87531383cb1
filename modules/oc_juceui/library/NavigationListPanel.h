/*
 * Combines a title header and a navigation table in one panel that keeps the library and list view
 * it works with. The panel is able to listen to library, list view, button and label events, but
 * button clicks and label edits have no effect at this level.
 */
#pragma once

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>
#include <oc_juceui/library/NavigationListHeader.h>
#include <oc_juceui/library/NavigationListTable.h>

namespace oc
{
/** A navigation list shown as a table under a title row (favourites, recently played, personal radios).
    [[ message_thread ]] */
class NavigationListPanel : public ListeningComponent,
                            public ILibrary::Listener,
                            public OVListView::Listener,
                            public juce::Button::Listener,
                            public juce::Label::Listener
{
public:
    NavigationListPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
    ~NavigationListPanel() override;

    void aboutToClose() override;
    void updateView();

    NavigationListHeader& getHeader() { return header; }
    NavigationListTable& getTable() { return table; }
    OVListView::Ptr getListView() const { return listView; }

    void resized() override;
    void buttonClicked(juce::Button*) override {}
    void labelTextChanged(juce::Label*) override {}

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    NavigationListHeader header;
    // Declared after listView, so it is destroyed first, while the panel still holds its own
    // reference to the list view.
    NavigationListTable table;
    bool listeningToLibrary = false, listeningToListView = false;
};
} // namespace oc
