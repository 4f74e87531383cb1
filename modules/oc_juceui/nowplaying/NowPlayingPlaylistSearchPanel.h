#pragma once

#include <oc_juceui/controls/HighlightedTextEditor.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/controls/OVToggleButton.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace oc
{
/** The search strip that takes the header's place above a track list: a search field with a cancel
    button, a choice of all or pinned tracks and a choice of order (list, title, artist). Every keystroke
    and toggle narrows or reorders the shared track view; Cancel and Escape reset it and ask the owner to
    hide the panel.
    [[ message_thread ]] */
class NowPlayingPlaylistSearchPanel : public juce::Component,
                                      public juce::Button::Listener,
                                      public juce::TextEditor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The panel wants to be hidden. */
        virtual void onHide() = 0;
    };

    NowPlayingPlaylistSearchPanel(CoreView& view, bool showSeparator);
    ~NowPlayingPlaylistSearchPanel() override;

    /** A null listener or one already added is not added. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Holds the view, resets the settings and asks the owner to hide the panel. */
    void selectTrackView(TrackView::Ptr view);
    /** Back to an empty field, all tracks and list order, without filtering the view. */
    void resetSearchSettings();
    /** Filters and sorts the view by the current settings. */
    void refresh();

    HighlightedTextEditor& getSearchField() { return searchField; }
    OVTextButton& getCancelButton() { return cancelButton; }
    OVToggleButton& getSortByListButton() { return sortByListButton; }
    OVToggleButton& getSortByTitleButton() { return sortByTitleButton; }
    OVToggleButton& getSortByArtistButton() { return sortByArtistButton; }
    OVToggleButton& getSearchAllButton() { return searchAllButton; }
    OVToggleButton& getSearchPinnedButton() { return searchPinnedButton; }
    HorizontalSeparator& getSeparator() { return separator; }

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

private:
    void cancel();
    void askToHide();

    CoreView& view;
    bool showSeparator;
    bool pinnedOnly = false;
    int sortColumn = 0;
    bool ascending = true;
    OVTextButton cancelButton{"Cancel Button"};
    HighlightedTextEditor searchField;
    OVToggleButton sortByListButton{"Sort By List Button"};
    OVToggleButton sortByTitleButton{"Sort By Title Button"};
    OVToggleButton sortByArtistButton{"Sort By Artist Button"};
    OVToggleButton searchAllButton{"Search All Button"};
    OVToggleButton searchPinnedButton{"Search Pinned Button"};
    TrackView::Ptr trackView;
    HorizontalSeparator separator;
    juce::String searchText;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingPlaylistSearchPanel)
};
} // namespace oc
