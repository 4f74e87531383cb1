#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/waveform/AudioThumbnailImage.h>
#include <oc_juceui/waveform/DraggableWaveComponent.h>
#include <oc_juceui/waveform/PositionableWaveComponent.h>
#include <oc_juceui/waveform/WaveFormThumbnail.h>

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IAudioMixerListener.h>
#include <oc_core/audio/IAudioSource.h>
#include <oc_core/audio/IAudioStream2.h>
#include <oc_engine/public/ILibrary.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace oc
{
class CoreView;

/** Moves the begin and the end of one recorded track on its waveform while the track is heard through a
    preview mixer of the dialog's own; the main playback pauses meanwhile and goes on afterwards, on the
    same output with the same active data sources. Apply hands the exact new frames on, and nothing when the
    user moved nothing. [[ message_thread ]] */
class TrimPanel : public juce::Component,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  private IAudioMixerListener
{
public:
    TrimPanel(CoreView& coreView, ITrackRef::Ptr trackRef);
    /** Stops the waveform thread without ever killing it, then restores the main playback. */
    ~TrimPanel() override;

    /** The range in sample frames (int64 values). */
    juce::Value& getBeginValue() { return begin; }
    juce::Value& getEndValue() { return end; }
    /** The user moved the range away from the medium's own in and out points. */
    bool hasChanges() const;
    /** Trims the track in the library when the range changed; true when a trim was asked for. */
    bool applyTo(ILibrary& library);

    /** Hears the result (1 Apply, 0 Cancel) besides the modal state. */
    std::function<void(int)> onResult;

    PositionableWaveComponent& getOverview() { return *overview; }
    DraggableWaveComponent& getBeginView() { return *beginView; }
    DraggableWaveComponent& getEndView() { return *endView; }
    juce::Button& getApplyButton() { return applyButton; }
    juce::Button& getCancelButton() { return cancelButton; }
    juce::Slider& getZoomSlider() { return zoomSlider; }
    const juce::Label& getMessageLabel() const { return messageLabel; }
    IWaveFormThumbnail& getThumbnail() { return *thumbnail; }
    IAudioMixer& getTrimMixer() { return *trimMixer; }
    IAudioStream2::Ptr getStream() { return stream; }

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    /** The preview sounds as loud as the main output and stays silent while that is muted. */
    void OnVolumeChanged(float volume, bool mute) override;
    void saveMainOutput();
    void restoreMainOutput();
    void updateApply();
    void setZoom(double zoom);

    CoreView& coreView;
    ITrackRef::Ptr trackRef;
    IAudioMixer::Ptr trimMixer;
    juce::TimeSliceThread waveformThread{"Waveform Thread"};
    juce::ApplicationCommandTarget* savedCommandTarget = nullptr;
    bool wasPlaying = false;
    bool hasMainDevice = false;
    bool listeningToMainMixer = false;
    juce::AudioDeviceManager::AudioDeviceSetup savedSetup;
    juce::Array<unsigned int> savedActiveSources;
    juce::Label headerLabel, zoomLabel, messageLabel;
    OVTextButton applyButton{"Apply Changes Button"}, cancelButton{"Cancel Button"};
    juce::Value begin, end;
    IAudioStream2::Ptr stream;
    IAudioSource::Ptr source;
    IWaveFormThumbnail::Ptr thumbnail;
    std::unique_ptr<AudioThumbnailImage> image;
    std::unique_ptr<PositionableWaveComponent> overview;
    std::unique_ptr<DraggableWaveComponent> beginView, endView;
    juce::Slider zoomSlider;
    struct FailureWatch;
    std::unique_ptr<juce::Timer> failureWatch;
};
} // namespace oc
