#include <oc_juceui/library/LibraryPopupHooks.h>

namespace oc
{
std::function<void(CoreView&, std::vector<ITrackRef::Ptr>, juce::Rectangle<int>)>
    LibraryPopupHooks::showTrackActions;
std::function<void(CoreView&, FeedView::Ptr, std::vector<Radio::Ptr>, juce::Component&)>
    LibraryPopupHooks::showFeedActions;
std::function<void(CoreView&, ILibrary::Ptr, std::vector<ITrackRef::Ptr>)>
    LibraryPopupHooks::showTrackInfoEditor;
std::function<void(CoreView&, ILibrary::Ptr, Radio::Ptr, IOVNode::Ptr, juce::Component&)>
    LibraryPopupHooks::showPersonalRadioSelection;
std::function<void(CoreView&, ILibrary::Ptr, OVPersonalRadio::Ptr, juce::Component&)>
    LibraryPopupHooks::showFeedSelection;

bool LibraryPopupHooks::handlePopupKey(juce::ListBox& list, const juce::KeyPress& key,
                                       const std::function<void(int)>& open)
{
    if (key != juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0))
        return false;
    const auto rows = list.getSelectedRows();
    if (!rows.isEmpty())
    {
        list.scrollToEnsureRowIsOnscreen(rows[0]);
        open(rows[0]);
    }
    return true;
}
} // namespace oc
