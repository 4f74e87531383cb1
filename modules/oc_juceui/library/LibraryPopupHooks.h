#pragma once

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/FeedView.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace oc
{
/** Where the source header, the track list and the station table open the popups of other panels: the
    track actions, the station actions, the track-info editor and the two selection popups. Each launcher
    opens the real popup; tests put their own in place to see what would open. The panels only collect
    what the popup acts on and where it points (an area in the opener's coordinates, the opener's bounds
    when empty). [[ message_thread ]] */
struct LibraryPopupHooks
{
    /** The track action popup for the references (in row order). */
    static std::function<void(CoreView&, std::vector<ITrackRef::Ptr>, juce::Component& opener,
                              juce::Rectangle<int> areaInOpener)>
        showTrackActions;
    /** The station action popup for the stations (in selection order) of a personal radio's feed view. */
    static std::function<void(CoreView&, FeedView::Ptr, std::vector<Radio::Ptr>, juce::Component& opener)>
        showFeedActions;
    /** The track-info editor for the references, on the dialog background of the opener's palette. */
    static std::function<void(CoreView&, ILibrary::Ptr, std::vector<ITrackRef::Ptr>, juce::Colour background)>
        showTrackInfoEditor;
    /** The personal radios to add a station to, as the library prepared them. */
    static std::function<void(CoreView&, ILibrary::Ptr, Radio::Ptr, IOVNode::Ptr, juce::Component& opener)>
        showPersonalRadioSelection;
    /** The stations to add to a personal radio. */
    static std::function<void(CoreView&, ILibrary::Ptr, OVPersonalRadio::Ptr, juce::Component& opener)>
        showFeedSelection;

    /** Puts the real launchers back (after a test replaced them). */
    static void restoreDefaults();

    /** The keyboard's popup request on a list: on Linux the popup click is the right button only (a
        control-click toggles a row), so Shift+F10 opens the popup for the selection, at its first row.
        (JUCE's X11 layer turns the Menu key into no key press.) True when the key was that request. */
    static bool handlePopupKey(juce::ListBox& list, const juce::KeyPress& key,
                               const std::function<void(int)>& open);

    LibraryPopupHooks() = delete;
};
} // namespace oc
