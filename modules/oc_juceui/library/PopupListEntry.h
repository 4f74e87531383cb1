#pragma once

#include <oc_juceui/library/NavigationListEntry.h>

namespace oc
{
class OVLookAndFeelBase;

/** A row of a call-out popup: the texts in the palette's dialog colours (the popup stands on the dialog
    background in every palette), and never a play or favourite button. [[ message_thread ]] */
class PopupListEntry : public NavigationListEntry
{
public:
    using NavigationListEntry::NavigationListEntry;

    void update(const OVListView::Entry& entry) override;
    bool getShowPlayButton() const override { return false; }
    bool getShowFavoriteButton() const override { return false; }
    /** A popup row starts nothing on a double click: choosers take quick clicks as toggles. */
    void mouseDoubleClick(const juce::MouseEvent&) override {}

protected:
    /** Colours the texts after every update: name and first line primary, second line secondary. */
    virtual void applyRowColours(const OVLookAndFeelBase& theme);
};
} // namespace oc
