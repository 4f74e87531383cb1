/*
 * Opens a panel in a call-out box placed inside the opener's top-level component, converting the
 * target area to that component's coordinates, which the box expects.
 */
#include <oc_juceui/library/CallOutLauncher.h>

namespace oc
{
void CallOutLauncher::launchComponent(std::unique_ptr<juce::Component> panel, juce::Component& opener,
                                      juce::Rectangle<int> areaInOpener)
{
    auto* window = opener.getTopLevelComponent();
    const auto area =
        window->getLocalArea(&opener, areaInOpener.isEmpty() ? opener.getLocalBounds() : areaInOpener);
    juce::CallOutBox::launchAsynchronously(std::move(panel), area, window);
}
} // namespace oc
