#pragma once

#include <oc_juceui/library/NavigationTree.h>

namespace oc
{
/** A call-out panel that lists one of the library's own lists under a centred title (favourites, recently
    played, playlists): choosing an item loads its source, which closes the box; the library then announces
    the source to every panel. The three pickers differ only in their title. [[ message_thread ]] */
class LibraryPickerPanel : public juce::Component
{
public:
    /** The picker's tree: a loaded source closes the call-out box around it. */
    class PickerTree : public NavigationTree
    {
    public:
        using NavigationTree::NavigationTree;
        /** The call-out box draws the picker's background. */
        void paint(juce::Graphics&) override {}
        void onOVListViewTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                             TrackList::Ptr list) override;
    };

    LibraryPickerPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView,
                       const juce::String& titleText);
    ~LibraryPickerPanel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    PickerTree& getTree() { return tree; }
    juce::Label& getTitle() { return title; }

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    PickerTree tree;
    juce::Label title;
};

/** The favourites picker. */
class FavoritesPanel : public LibraryPickerPanel
{
public:
    FavoritesPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
};

/** The recently-played picker. */
class RecentlyPlayedPanel : public LibraryPickerPanel
{
public:
    RecentlyPlayedPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
};

/** The playlists picker. */
class PlaylistsBrowsePanel : public LibraryPickerPanel
{
public:
    PlaylistsBrowsePanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
};
} // namespace oc
