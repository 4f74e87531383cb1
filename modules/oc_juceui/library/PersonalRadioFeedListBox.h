/*
 * Declares a table that is its own model and also listens to the feed view it owns a reference to.
 * Changes in the view arrive through the listener methods and end in refreshUI(), after which the
 * table pulls rows and cells from the view again. aboutToClose() cuts that connection and is also
 * run by the destructor.
 */
#pragma once

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/FeedView.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class OVLookAndFeelBase;

/** The stations of a personal radio as a table of names and genres. A popup click (right button or
    Shift+F10) opens the station actions for the selected stations. [[ message_thread ]] */
class PersonalRadioFeedListBox : public juce::TableListBox,
                                 public juce::TableListBoxModel,
                                 public FeedView::Listener
{
public:
    // The values double as column numbers for the feed's text lookup. JUCE does not allow 0 as a
    // column id, so they start at 1.
    enum ColumnId
    {
        radiosColumn = 1,
        genresColumn = 2
    };

    PersonalRadioFeedListBox(CoreView& coreView, ILibrary::Ptr library, OVPersonalRadio::Ptr personalRadio);
    ~PersonalRadioFeedListBox() override;

    void aboutToClose();
    void refreshUI();
    FeedView::Ptr getFeedView() const { return feedView; }

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    // Stays empty because the label made by refreshComponentForCell() draws the text.
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;

    // Single-row changes take the same full refresh as added or removed feeds.
    void onFeedViewRefresh() override { refreshUI(); }
    void onFeedViewAddFeed(Radio::Ptr) override { refreshUI(); }
    void onFeedViewRemoveFeed(Radio::Ptr) override { refreshUI(); }
    void onFeedViewUpdateRow(int) override { refreshUI(); }

    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    OVLookAndFeelBase* theme() const;
    void openFeedActions(int row);

    CoreView& coreView;
    ILibrary::Ptr library;
    OVPersonalRadio::Ptr personalRadio;
    FeedView::Ptr feedView;
    // True from the moment the listener is set until aboutToClose() has run.
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PersonalRadioFeedListBox)
};
} // namespace oc
