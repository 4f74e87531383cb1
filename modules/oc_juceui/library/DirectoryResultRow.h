#pragma once

#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/controls/DrawableTextButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/library/DirectoryResultsPanel.h>

namespace oc
{
class OVLookAndFeelBase;

/** A station or personal radio of a directory's answer: its name (a click opens it), descriptions, and a
    strip of Play/Stop, Favourite, optionally Add to a personal radio, and Delete. Delete is hidden on the
    row of the source that plays, as on the source's own header. [[ message_thread ]] */
class DirectoryResultRow : public juce::Component,
                           public juce::Button::Listener,
                           public NavigationTree::Listener
{
public:
    /** withStationParts: the second description with its separator, and the Add button. */
    DirectoryResultRow(DirectoryResultsPanel& panel, const OVListView::Entry& entry, bool withStationParts);
    ~DirectoryResultRow() override;

    void update(const OVListView::Entry& entry);
    void updatePlayUI(const OVTrackSource::Ptr& current);

    const OVListView::Entry& getEntry() const { return entry; }
    LabelButton& getTitle() { return title; }
    DrawableTextButton& getPlayButton() { return playButton; }
    DrawableTextButton& getFavoriteButton() { return favoriteButton; }
    DrawableTextButton& getAddButton() { return addButton; }
    DrawableTextButton& getDeleteButton() { return deleteButton; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;

    void onNavigationTreeSelectNode(IOVNode::Ptr) override {}
    void onNavigationTreeSelectNodeFinished(IOVNode::Ptr, IOVNode::Ptr) override {}
    void onNavigationTreeNodeChanged(const OVListView::Entry& changed) override;
    void onNavigationTreeTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;

protected:
    DirectoryResultsPanel& getPanel() const { return panel; }
    /** The row's payload as a track source, or null. */
    OVTrackSource* getSource() const;
    /** Play clicked while the row's source is not the one playing. */
    virtual void startPlaying() = 0;
    /** Add clicked (only rows with the station parts have it). */
    virtual void addToPersonalRadio() {}

private:
    OVLookAndFeelBase* theme() const;
    void setIcon(DrawableTextButton& button, const juce::String& icon, const juce::String& text);
    void confirmDelete();

    DirectoryResultsPanel& panel;
    const OVListView::Entry& entry;
    const bool stationParts;
    LabelButton title{"Title", {}};
    juce::Label description1, description2;
    VerticalSeparator separator{true};
    DrawableTextButton playButton{DrawableTextButton::imageLeftOfText, "Play Button"};
    DrawableTextButton favoriteButton{DrawableTextButton::imageLeftOfText, "Favorite Button"};
    DrawableTextButton addButton{DrawableTextButton::imageLeftOfText, "Add To Radio List Button"};
    // The delete button carries the play button's component name.
    DrawableTextButton deleteButton{DrawableTextButton::imageLeftOfText, "Play Button"};
};
} // namespace oc
