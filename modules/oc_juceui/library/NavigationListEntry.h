#pragma once

#include <oc_juceui/controls/LabelOnDarkBackground.h>
#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/library/NavigationTree.h>

#include <memory>

namespace oc
{
class OVLookAndFeelBase;

/** One row of a navigation tree: icon, name, two description lines with a type icon, favourite, play and
    disclosure buttons and a wait wheel while its node is prepared. A click selects the row's node; Play and
    a double click start (or stop) the row's source.

    The row shows its list view's entry, held by reference: the list view replaces its entries only when it
    refreshes, and every refresh rebuilds the tree's rows. [[ message_thread ]] */
class NavigationListEntry : public juce::Button,
                            public juce::Button::Listener,
                            public juce::Label::Listener,
                            public NavigationTree::Listener
{
public:
    NavigationListEntry(NavigationTree& tree, const OVListView::Entry& entry);
    ~NavigationListEntry() override;

    virtual void update(const OVListView::Entry& entry);
    void updatePlayUI(const OVTrackSource::Ptr& current);
    void showProgressWheel(bool show);
    const OVListView::Entry& getEntry() const { return entry; }

    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;
    void onNavigationTreeSelectNode(IOVNode::Ptr node) override;
    void onNavigationTreeSelectNodeFinished(IOVNode::Ptr node, IOVNode::Ptr prepared) override;
    void onNavigationTreePrepareInterrupted(IOVNode::Ptr node) override;
    void onNavigationTreeNodeChanged(const OVListView::Entry& entry) override;
    void onNavigationTreeTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source) override;

    virtual bool getShowIcons() const { return entry.getShowIcon(); }
    virtual bool getShowPlayButton() const { return entry.getShowPlayButton(); }
    virtual bool getShowDisclosureButton() const { return entry.getShowDisclosureButton(); }
    virtual bool getShowFavoriteButton() const { return entry.getShowFavoriteButton(); }

    /** The grey variant's file name of an icon: "-Grey" before the extension, or before a trailing
        double-resolution suffix, which is then written in lower case. */
    static juce::String greyIconName(const juce::String& icon);

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void resized() override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getDescription1Label() { return description1; }
    juce::Label& getDescription2Label() { return description2; }
    juce::DrawableButton& getIconButton() { return iconButton; }
    juce::DrawableButton& getTypeIconButton() { return typeIconButton; }
    juce::DrawableButton& getFavoriteButton() { return favoriteButton; }
    juce::DrawableButton& getDisclosureButton() { return disclosureButton; }
    juce::DrawableButton& getPlayButton() { return playButton; }
    ProgressWheel* getProgressWheel() const { return progressWheel.get(); }

protected:
    NavigationTree& getTree() const { return tree; }
    int getKind() const;
    bool isOwnNode(const IOVNode::Ptr& node) const;
    /** Plays the row's source, or stops it when it is the one playing. */
    void togglePlay();
    /** Selects the row's node in the tree's list view. */
    void selectOwnNode();

private:
    OVLookAndFeelBase* theme() const;
    void applyTheme();

    LabelOnDarkBackground nameLabel;
    juce::Label description1, description2;
    juce::DrawableButton iconButton{"Icon", juce::DrawableButton::ImageFitted};
    juce::DrawableButton typeIconButton{"Type Icon", juce::DrawableButton::ImageFitted};
    juce::DrawableButton favoriteButton{"Favorite Button", juce::DrawableButton::ImageFitted};
    juce::DrawableButton disclosureButton{"Disclosure Button", juce::DrawableButton::ImageFitted};
    juce::DrawableButton playButton{"Play Button", juce::DrawableButton::ImageFitted};
    std::unique_ptr<ProgressWheel> progressWheel;
    NavigationTree& tree;
    const OVListView::Entry& entry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NavigationListEntry)
};
} // namespace oc
