/*
 * Passes the call-out's path, image cache and local bounds to drawCallOutShadow and paints no fill
 * itself.
 */
#include <oc_juceui/miniplayer/MiniPlayerLookAndFeel.h>

namespace oc
{
void MiniPlayerLookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g,
                                                     const juce::Path& path, juce::Image& cachedImage)
{
    drawCallOutShadow(g, path, cachedImage, box.getLocalBounds());
}
} // namespace oc
