#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/LabelOnDarkBackground.h>
#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>
#include <oc_juceui/library/IconCache.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

namespace oc
{
/** The title row of a station list: back and forward arrows, the title, two links and the list's name.
    [[ message_thread ]] */
class RadioStationListHeader : public juce::Component
{
public:
    RadioStationListHeader();

    AnimatedButton& getBackButton() { return backButton; }
    AnimatedButton& getForwardButton() { return forwardButton; }
    juce::Label& getTitle() { return title; }
    juce::Label& getSecondLabel() { return secondLabel; }
    LabelButton& getFirstLink() { return firstLink; }
    LabelButton& getSecondLink() { return secondLink; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    AnimatedButton backButton{"Navigate Back"}, forwardButton{"Navigate Forward"};
    LabelOnDarkBackground title, secondLabel;
    LabelButton firstLink{"First Link", {}}, secondLink{"Second Link", {}};
    HorizontalSeparator separator;
    IconCache icons;
};

/** The search row of a station list: a search field, genre, format and bitrate choices and the
    track-detection switch, each under its caption. [[ message_thread ]] */
class RadioStationListSearchPanel : public juce::Component
{
public:
    RadioStationListSearchPanel();

    juce::TextEditor& getSearchEditor() { return editor; }
    juce::ToggleButton& getTrackDetectionToggle() { return trackDetection; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    LabelOnDarkBackground searchCaption, genreCaption, formatCaption, bitrateCaption;
    juce::TextEditor editor;
    juce::ComboBox genre, format, bitrate;
    juce::ToggleButton trackDetection;
    HorizontalSeparator separator;
};

/** A station list with its title row and search row. [[ message_thread ]] */
class RadioStationListPanel : public ListeningComponent, public juce::Button::Listener
{
public:
    RadioStationListPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView);
    ~RadioStationListPanel() override;

    void aboutToClose() override;
    void updateView();
    OVListView::Ptr getListView() const { return listView; }
    RadioStationListHeader& getHeader() { return header; }
    RadioStationListSearchPanel& getSearchPanel() { return searchPanel; }

    void resized() override;
    void buttonClicked(juce::Button*) override {}

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    RadioStationListHeader header;
    RadioStationListSearchPanel searchPanel;
    bool closed = false;
};
} // namespace oc
