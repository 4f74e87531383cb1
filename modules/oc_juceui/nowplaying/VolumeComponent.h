#pragma once

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oc
{
class CoreView;

/** The master-volume row: a loudspeaker button that mutes and unmutes, the volume slider and, in the main
    window, an output button that opens the output routing. Slider and icon show only what the mixer last
    reported; clicks and moves are requests, sent once the mixer has told its state (a control built while
    the mixer is muted must not unmute it by its first move). Owners call aboutToClose before destroying
    it. [[ message_thread ]]
*/
class VolumeComponent : public juce::Component,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public IAudioMixerListener,
                        public juce::ChangeListener
{
public:
    VolumeComponent(CoreView& coreView, bool allowOutputButton);
    ~VolumeComponent() override;

    /** Leaves the mixer and the device manager; nothing reaches the control afterwards. */
    void aboutToClose();

    juce::Slider& getSlider() { return slider; }
    juce::Button& getMuteButton() { return muteButton; }
    juce::Button& getOutputButton() { return outputButton; }
    bool isMuted() const { return muted; }
    /** Whether the mixer has reported its volume yet. */
    bool hasMixerState() const { return heardMixer; }

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void OnVolumeChanged(float volume, bool mute) override;

    /** Shows the output button exactly when the device type lists an output other than built-in ones. */
    void updateAirplayButtonVisibility();

private:
    void setMuteImages(bool mutedIcon);

    CoreView& coreView;
    IAudioMixer::Ptr mixer;
    juce::AudioDeviceManager* deviceManager = nullptr;
    bool listeningToMixer = false;
    bool heardMixer = false;
    bool muted = false;
    juce::DrawableButton muteButton{"Volume", juce::DrawableButton::ImageFitted};
    juce::Slider slider;
    juce::DrawableButton outputButton{"Airplay", juce::DrawableButton::ImageFitted};
    const bool allowOutputButton;
};
} // namespace oc
