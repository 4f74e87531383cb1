/*
 * Gives a popup row the theme's dialog colours each time its entry is updated.
 */
#include <oc_juceui/library/PopupListEntry.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

namespace oc
{
void PopupListEntry::update(const OVListView::Entry& e)
{
    // The base update goes first, so the dialog colours have the last word. Under a foreign look
    // and feel the row keeps the base's colours.
    NavigationListEntry::update(e);
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getTree().getLookAndFeel()))
        applyRowColours(*theme);
}

void PopupListEntry::applyRowColours(const OVLookAndFeelBase& theme)
{
    getNameLabel().setColour(juce::Label::textColourId, theme.getDialogPrimaryTextColour());
    getDescription1Label().setColour(juce::Label::textColourId, theme.getDialogPrimaryTextColour());
    getDescription2Label().setColour(juce::Label::textColourId, theme.getDialogSecondaryTextColour());
}
} // namespace oc
