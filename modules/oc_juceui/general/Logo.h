#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
/** The program's logo in white, fitted into the component; it takes no clicks. [[ message_thread ]] */
class Logo : public juce::Component
{
public:
    Logo();

    void resized() override;

private:
    juce::DrawableButton button{"Logo", juce::DrawableButton::ImageFitted};
};
} // namespace oc
