#pragma once

#include <oc_juceui/general/OVLookAndFeelLight.h>

namespace oc
{
/** The light palette with a call-out box that draws only its shadow, so the mini player's own content
    paints the whole shape.
    [[ message_thread ]]
*/
class MiniPlayerLookAndFeel : public OVLookAndFeelLight
{
public:
    MiniPlayerLookAndFeel() = default;

    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                  juce::Image& cachedImage) override;
};
} // namespace oc
