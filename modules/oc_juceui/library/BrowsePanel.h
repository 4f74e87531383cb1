#pragma once

#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/LabelOnDarkBackground.h>
#include <oc_juceui/library/IconCache.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/TrackView.h>

namespace oc
{
class OVLookAndFeelBase;

/** The header strip above an opened library item: its name, and for a track source the buttons that run
    it (play live, record split or continuously, or stop), mark it a favourite, rename it, export its
    tracks, add the station to a personal radio or stations to a personal radio, and delete it after a
    confirmation. The source that plays cannot be deleted from here. [[ message_thread ]] */
class BrowsePanel : public juce::Component,
                    public juce::Button::Listener,
                    public juce::Label::Listener,
                    public ILibrary::Listener
{
public:
    /** The Play menu's items for a station. */
    enum PlayMenuItem
    {
        playLive = 1,
        recordAndSplit = 2,
        recordContinuously = 3
    };

    BrowsePanel(CoreView& coreView, ILibrary::Ptr library, IOVNodeData::Ptr payload);
    ~BrowsePanel() override;

    /** The view whose rows the export button exports (the one the track list shows). */
    void setTrackView(TrackView::Ptr view) { trackView = std::move(view); }
    /** Stops listening to the library; the host calls it before it deletes the panel. */
    void aboutToClose();
    int getPreferedWidth(int height) const;

    void updateBrowsePanel();
    void updatePlayButton();
    void showAddToPersonalRadioDialog(IOVNode::Ptr node);
    void showAddFeedsDialog();

    void buttonClicked(juce::Button*) override;
    void labelTextChanged(juce::Label*) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryDataChanged(IOVNodeData::Ptr data) override;
    void onLibraryNodePrepared(void* context, IOVNode::Ptr requested, IOVNode::Ptr prepared) override;

    void resized() override;
    void lookAndFeelChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    juce::Label& getNameLabel() { return nameLabel; }
    ButtonStripAnimatedButton& getPlayButton() { return playButton; }
    ButtonStripAnimatedButton& getFavoriteButton() { return favoriteButton; }
    ButtonStripAnimatedButton& getAddToPersonalRadioButton() { return addToPersonalRadioButton; }
    ButtonStripAnimatedButton& getAddStationsButton() { return addStationsButton; }
    ButtonStripAnimatedButton& getDeleteButton() { return deleteButton; }
    ButtonStripAnimatedButton& getExportButton() { return exportButton; }
    /** The buttons on the strip, in their order. */
    juce::Array<juce::Component*> getStripButtons() const { return stripButtons; }
    bool isShowingStop() const { return showsStop; }

private:
    OVLookAndFeelBase* theme() const;
    OVTrackSource* source() const;
    int kind() const;
    void setIcons(ButtonStripAnimatedButton&, const juce::String& name, const IconCache::Factory& make);
    void showPlayMenu();
    void confirmDelete();
    /** An empty personal radio opens its station chooser once, when the header first shows. */
    void openFeedChooserOnceShown();

    CoreView& coreView;
    ILibrary::Ptr library;
    IOVNodeData::Ptr payload;
    TrackView::Ptr trackView;
    ButtonStripAnimatedButton playButton{"Play Button"}, favoriteButton{"Favorite Button"},
        addToPersonalRadioButton{"Add To Radiolist"}, addStationsButton{"Add Stations"},
        deleteButton{"Delete"}, exportButton{"Export"};
    LabelOnDarkBackground nameLabel;
    ButtonStrip strip{16};
    HorizontalSeparator separator;
    OVTrackSource::Ptr activeSource;
    IconCache icons;
    juce::Array<juce::Component*> stripButtons;
    bool listening = false, showsStop = false, feedChooserPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowsePanel)
};
} // namespace oc
