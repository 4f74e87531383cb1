/*
 * Connects replaceable launch functions to the popups they open. Each hook starts out with a small
 * adapter that drops or fills in arguments to suit the panel's own launch function. The hooks are
 * static and shared by the whole program, so a replacement stays in force until it is overwritten
 * or restoreDefaults runs. The keyboard helper is separate: it picks the row and leaves the
 * opening to its caller.
 */
#include <oc_juceui/library/LibraryPopupHooks.h>

#include <oc_juceui/library/FeedActionPanel.h>
#include <oc_juceui/library/FeedSelectionPanel.h>
#include <oc_juceui/library/PersonalRadioSelectionPanel.h>
#include <oc_juceui/library/TrackActionPanel.h>

namespace oc
{
namespace
{
void launchTrackActions(CoreView& view, std::vector<ITrackRef::Ptr> refs, juce::Component& opener,
                        juce::Rectangle<int> area)
{
    TrackActionPanel::launchAsync(view, std::move(refs), nullptr, opener, area);
}

// No area is passed, so the popup points at the opener's whole bounds.
void launchFeedActions(CoreView& view, FeedView::Ptr feedView, std::vector<Radio::Ptr> stations,
                       juce::Component& opener)
{
    FeedActionPanel::launchAsync(view, std::move(feedView), std::move(stations), opener);
}

void launchTrackInfoEditor(CoreView& view, ILibrary::Ptr library, std::vector<ITrackRef::Ptr> refs,
                           juce::Colour background)
{
    TrackActionPanel::launchEditInfos(view, std::move(library), std::move(refs), background);
}

void launchPersonalRadioSelection(CoreView& view, ILibrary::Ptr, Radio::Ptr radio, IOVNode::Ptr node,
                                  juce::Component& opener)
{
    PersonalRadioSelectionPanel::launchAsync(view, std::move(radio), std::move(node), opener);
}

// The library argument is unused: FeedSelectionPanel takes the library from the core view and
// opens nothing if there is none.
void launchFeedSelection(CoreView& view, ILibrary::Ptr, OVPersonalRadio::Ptr personalRadio,
                         juce::Component& opener)
{
    FeedSelectionPanel::launchAsync(view, std::move(personalRadio), opener);
}
} // namespace

std::function<void(CoreView&, std::vector<ITrackRef::Ptr>, juce::Component&, juce::Rectangle<int>)>
    LibraryPopupHooks::showTrackActions = launchTrackActions;
std::function<void(CoreView&, FeedView::Ptr, std::vector<Radio::Ptr>, juce::Component&)>
    LibraryPopupHooks::showFeedActions = launchFeedActions;
std::function<void(CoreView&, ILibrary::Ptr, std::vector<ITrackRef::Ptr>, juce::Colour)>
    LibraryPopupHooks::showTrackInfoEditor = launchTrackInfoEditor;
std::function<void(CoreView&, ILibrary::Ptr, Radio::Ptr, IOVNode::Ptr, juce::Component&)>
    LibraryPopupHooks::showPersonalRadioSelection = launchPersonalRadioSelection;
std::function<void(CoreView&, ILibrary::Ptr, OVPersonalRadio::Ptr, juce::Component&)>
    LibraryPopupHooks::showFeedSelection = launchFeedSelection;

// A hook added above needs a line here too, or a test's replacement would remain in place after
// the reset.
void LibraryPopupHooks::restoreDefaults()
{
    showTrackActions = launchTrackActions;
    showFeedActions = launchFeedActions;
    showTrackInfoEditor = launchTrackInfoEditor;
    showPersonalRadioSelection = launchPersonalRadioSelection;
    showFeedSelection = launchFeedSelection;
}

bool LibraryPopupHooks::handlePopupKey(juce::ListBox& list, const juce::KeyPress& key,
                                       const std::function<void(int)>& open)
{
    // JUCE ignores the text character when one side has 0, so key code and modifiers decide. F10
    // without Shift is left to others.
    if (key != juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0))
        return false;
    // The set is sorted by row, not by order of selection: with rows 7, 3 and 9 selected, row 3 is
    // opened. Without a selection the key still counts as handled.
    const auto rows = list.getSelectedRows();
    if (!rows.isEmpty())
    {
        // Scrolling first brings the row into view, so the popup has something visible to point
        // at.
        list.scrollToEnsureRowIsOnscreen(rows[0]);
        open(rows[0]);
    }
    return true;
}
} // namespace oc
