/*
 * Keeps a volume slider and a mute button in step with the mixer in a round trip. A user's move or
 * click becomes a SetVolume() request, and the muted state and its icon change when
 * OnVolumeChanged() reports back. Requests need both a first report and a live registration, so
 * none goes out before the one or after aboutToClose(). Separately, changes in the device manager
 * decide whether the output button shows, which in turn alters the slider's width.
 */
#include <oc_juceui/nowplaying/VolumeComponent.h>

#include <oc_juceui/dialogs/RoutingPanel.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CallOutLauncher.h>

#include <oc_engine/core/CoreView.h>

#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/IOutputDeviceTypeExtension.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
using IconFactory = std::unique_ptr<juce::Drawable> (OVIcons::*)(juce::Colour) const;

// DrawableButton::setImages() copies the drawables, so the three local ones may be destroyed on
// return.
void setButtonImages(juce::DrawableButton& button, const OVLookAndFeelBase& theme, IconFactory icon)
{
    const auto* icons = OVLookAndFeel::getIcons();
    auto normal = (icons->*icon)(theme.getTitlebarButtonNormalFillColour());
    auto over = (icons->*icon)(theme.getTitlebarButtonMouseOverFillColour());
    auto down = (icons->*icon)(theme.getTitlebarButtonMouseDownFillColour());
    button.setImages(normal.get(), over.get(), down.get());
}
} // namespace

VolumeComponent::VolumeComponent(CoreView& cv, bool allowOutput)
    : coreView(cv), mixer(cv.getCore().getIMixer()), allowOutputButton(allowOutput)
{
    auto& theme = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    setButtonImages(muteButton, theme, &OVIcons::createLoudspeakerIcon);
    // The size is fixed here; resized() moves the button and derives the slider's position from
    // its width.
    muteButton.setSize(15, 15);
    muteButton.setEdgeIndent(0);
    muteButton.addListener(this);
    addAndMakeVisible(muteButton);

    slider.setTooltip(Resources::Translate("Change Volume"));
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // An interval of 0 makes the slider continuous.
    slider.setRange(0.0, 1.0, 0.0);
    // The stored volume until the mixer reports; nothing is sent before that (see hasMixerState).
    slider.setValue(Options::Volume(), juce::dontSendNotification);
    // Registered after the starting value is set, so the listener hears changes made from here on.
    slider.addListener(this);
    addAndMakeVisible(slider);

    setButtonImages(outputButton, theme, &OVIcons::createAirplayIcon);
    outputButton.addListener(this);
    addChildComponent(outputButton);

    if (mixer != nullptr)
    {
        mixer->AddListener(this, &coreView);
        listeningToMixer = true;
        // A borrowed pointer, which aboutToClose() sets to null after removing the listener.
        deviceManager = mixer->getDeviceManager();
        if (deviceManager != nullptr)
            deviceManager->addChangeListener(this);
    }
    // The change listener reports later changes only, so the present devices are looked at once
    // here.
    updateAirplayButtonVisibility();
}

VolumeComponent::~VolumeComponent()
{
    aboutToClose();
}

void VolumeComponent::aboutToClose()
{
    // Both parts undo themselves once: the pointer becomes null and the flag false, so the
    // destructor's call after an owner's own call does nothing.
    if (deviceManager != nullptr)
    {
        deviceManager->removeChangeListener(this);
        deviceManager = nullptr;
    }
    if (listeningToMixer)
    {
        mixer->RemoveListener(this);
        listeningToMixer = false;
        coreView.flush();
    }
}

void VolumeComponent::setMuteImages(bool mutedIcon)
{
    setButtonImages(muteButton, dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel()),
                    mutedIcon ? &OVIcons::createLoudspeakerMutedIcon : &OVIcons::createLoudspeakerIcon);
}

void VolumeComponent::OnVolumeChanged(float volume, bool mute)
{
    heardMixer = true;
    // Sent without notification, or sliderValueChanged() would return the mixer's own value to it
    // as a new request.
    slider.setValue(volume, juce::dontSendNotification);
    // The icon is rebuilt only on a change. The first report fits this too, since muted starts
    // false and the constructor sets the unmuted icon.
    if (mute != muted)
    {
        muted = mute;
        setMuteImages(muted);
    }
}

void VolumeComponent::sliderValueChanged(juce::Slider*)
{
    // Passes on the last reported mute state, so moving the slider while muted changes the level
    // and keeps the mute.
    if (heardMixer && listeningToMixer)
        mixer->SetVolume((float) slider.getValue(), muted);
}

void VolumeComponent::buttonClicked(juce::Button* button)
{
    if (button == &muteButton)
    {
        // Asks for the opposite state but leaves muted and the icon alone; OnVolumeChanged() sets
        // them when the mixer answers.
        if (heardMixer && listeningToMixer)
            mixer->SetVolume((float) slider.getValue(), !muted);
    }
    else if (button == &outputButton)
    {
        auto panel = std::make_unique<RoutingPanel>(coreView);
        panel->setSize(400, 120);
        CallOutLauncher::launch(std::move(panel), outputButton, {});
    }
}

void VolumeComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateAirplayButtonVisibility();
}

void VolumeComponent::updateAirplayButtonVisibility()
{
    // Returning early leaves the button as it is, which is hidden if it was never allowed.
    if (!allowOutputButton || deviceManager == nullptr)
        return;
    auto* type = deviceManager->getCurrentDeviceTypeObject();
    if (type == nullptr)
        return;
    bool found = false;
    // The argument false asks JUCE for output names rather than inputs. One match is enough, so
    // the search stops there.
    for (const auto& name : type->getDeviceNames(false))
    {
        const auto transport = IOutputDeviceTypeExtension::transportTypeOfOutput(type, name);
        if (transport == IOutputDeviceExtension::transportAirplay ||
            transport == IOutputDeviceExtension::transportBluetooth ||
            transport == IOutputDeviceExtension::transportUSB ||
            transport == IOutputDeviceExtension::transportFirewire)
        {
            found = true;
            break;
        }
    }
    outputButton.setVisible(found);
    // The slider gives up width to a visible output button, and a visibility change alone causes
    // no layout.
    resized();
}

void VolumeComponent::resized()
{
    const int h = getHeight();
    muteButton.setTopLeftPosition(0, (h - muteButton.getHeight()) / 2);
    int reserved = 0;
    if (outputButton.isVisible())
    {
        outputButton.setBounds(getWidth() - 37, (h - 22) / 2, 32, 22);
        reserved = 32;
    }
    // Without the output button the slider takes all the width beside the mute button: a row 200
    // wide gives 200 - 15 = 185.
    slider.setBounds(muteButton.getWidth(), (h - 22) / 2, getWidth() - muteButton.getWidth() - reserved, 22);
}
} // namespace oc
