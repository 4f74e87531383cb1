#pragma once

#include <oc_juceui/controls/HighlightedTextEditor.h>
#include <oc_juceui/controls/OVTextButton.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

namespace oc
{
/** The search field that replaces the track table's title bar while searching: every change filters the
    rows as the user types; Cancel or Escape empties it, shows every row and tells the listeners to hide
    it. [[ message_thread ]] */
class TrackListSearchPanel : public juce::Component,
                             public juce::Button::Listener,
                             public juce::TextEditor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onHide() = 0;
    };

    explicit TrackListSearchPanel(CoreView& coreView);
    ~TrackListSearchPanel() override;

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }
    /** Keeps the view, resets the search and tells the listeners to hide the panel. */
    void selectTrackView(TrackView::Ptr view);
    /** Empties the field and shows every row again. */
    void resetSearchSettings();
    /** Applies the stored text to the view. */
    void refresh();

    HighlightedTextEditor& getEditor() { return editor; }
    OVTextButton& getCancelButton() { return cancelButton; }
    const juce::String& getSearchText() const { return searchText; }

    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void cancel();

    CoreView& coreView;
    OVTextButton cancelButton{"Cancel Button"};
    HighlightedTextEditor editor{"Search"};
    TrackView::Ptr trackView;
    juce::String searchText;
    juce::ListenerList<Listener> listeners;
};
} // namespace oc
