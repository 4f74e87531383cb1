/*
 * Wraps the content in a desktop window that is created at the first showAt and merely hidden
 * afterwards, so later openings reuse it.
 */
#include <oc_juceui/tray/OVTrayPopup.h>

namespace oc
{
OVTrayPopup::OVTrayPopup(juce::Component& c) : content(c)
{
    setName("Orvane Mini Player");
    setOpaque(true);
    setWantsKeyboardFocus(true);
    addAndMakeVisible(content);
    setSize(popupWidth, popupHeight);
}

OVTrayPopup::~OVTrayPopup()
{
    removeChildComponent(&content);
}

void OVTrayPopup::showAt(juce::Rectangle<int> bounds)
{
    setBounds(bounds);
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
    setVisible(true);
    toFront(true);
    grabKeyboardFocus();
}

void OVTrayPopup::hide()
{
    setVisible(false);
}

void OVTrayPopup::resized()
{
    content.setBounds(getLocalBounds());
}

bool OVTrayPopup::keyPressed(const juce::KeyPress& key)
{
    // Other keys are left unhandled, so JUCE can offer them elsewhere; Escape counts as handled
    // even with no callback set.
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onEscape)
        onEscape();
    return true;
}
} // namespace oc
