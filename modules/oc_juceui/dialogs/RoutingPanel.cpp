/*
 * Lists the audio outputs the user can switch between and carries out the switch on the mixer's
 * device manager. refreshUI turns the manager's device names into the outputs vector, and
 * refreshComponentForRow shows each entry as a switch with a gain slider. Clicks and slider moves
 * find their entry through a row number stored on the control. switchTo marks the wanted entries,
 * opens the device and then calls refreshUI, so the rows end up showing what the manager reports
 * rather than what was asked for.
 */
#include <oc_juceui/dialogs/RoutingPanel.h>

#include <oc_juceui/dialogs/RoutingPanelEntry.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>

#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/IOutputDeviceTypeExtension.h>
#include <oc_core/audio/native/AlsaMixerVolume.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
using Ext = IOutputDeviceExtension;

// Property key under which a row's switch and slider carry their index into outputs.
const juce::Identifier rowNumber("rowNumber");

// Null when the core has no mixer or the mixer has no manager; callers must check.
juce::AudioDeviceManager* managerOf(CoreView& coreView)
{
    auto* mixer = coreView.getCore().getIMixer();
    return mixer != nullptr ? mixer->getDeviceManager() : nullptr;
}

/** Whether the row's gain slider can do anything: our own devices keep a gain; an ALSA device's gain is
    the system's master volume, which a machine without a mixer control lacks. */
bool hasGain(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return false;
    if (dynamic_cast<Ext*>(device) != nullptr)
        return true;
    return device->getTypeName() == "ALSA" && AlsaMixerVolume().isAvailable();
}

// These kinds get one row per device under the device's own name. Built-in outputs and AirPlay
// speakers are listed differently by refreshUI.
bool isSwitchableHardware(std::uint32_t transport)
{
    return transport == Ext::transportBluetooth || transport == Ext::transportUSB ||
           transport == Ext::transportFirewire;
}
} // namespace

RoutingPanel::RoutingPanel(CoreView& cv) : coreView(cv), pressedShadow(), overShadow()
{
    pressedShadow.setShadowProperties(juce::DropShadow(juce::Colours::white.withAlpha(0.8f), 3, {0, 0}));
    overShadow.setShadowProperties(juce::DropShadow(juce::Colours::white.withAlpha(0.5f), 3, {0, 0}));
    listBox.setRowHeight(30);
    listBox.setModel(this);
    addAndMakeVisible(listBox);
    refreshUI();
}

RoutingPanel::~RoutingPanel()
{
    // The list must not call back into a model that is being destroyed.
    listBox.setModel(nullptr);
}

void RoutingPanel::lookAndFeelChanged()
{
    listBox.updateContent();
}

void RoutingPanel::resized()
{
    listBox.setBounds(getLocalBounds());
}

// Rebuilds all rows in two passes: first the computer and the switchable hardware, then one row
// per AirPlay speaker. Without a manager or a current device type the list is empty. Pointers and
// indices into outputs from before the call no longer hold.
void RoutingPanel::refreshUI()
{
    outputs.clear();
    auto* manager = managerOf(coreView);
    auto* type = manager != nullptr ? manager->getCurrentDeviceTypeObject() : nullptr;
    if (type != nullptr)
    {
        auto* current = manager->getCurrentAudioDevice();
        const auto currentName = current != nullptr ? current->getName() : juce::String();
        const auto currentTransport =
            current != nullptr ? IOutputDeviceTypeExtension::transportTypeOfOutput(type, currentName)
                               : Ext::transportUnknown;
        const auto currentExtension = Ext::forDevice(current);
        const auto names = type->getDeviceNames(false);

        bool computerListed = false;
        for (const auto& name : names)
        {
            const auto transport = IOutputDeviceTypeExtension::transportTypeOfOutput(type, name);
            Output output;
            output.deviceName = name;
            output.transportTypeName = Ext::nameOfTransportType(transport);
            if (transport == Ext::transportBuiltin)
            {
                // ALSA lists the sound server's default device under several names; one row stands for
                // the computer's output.
                if (computerListed)
                    continue;
                computerListed = true;
                output.name = Resources::Translate("Computer");
                // Compared by transport, not by name, because the open device may be one of the
                // aliases skipped above.
                output.active = currentTransport == Ext::transportBuiltin;
            }
            else if (isSwitchableHardware(transport))
            {
                output.name = name;
                output.active = current != nullptr && name == currentName;
            }
            else
            {
                // AirPlay devices have their own pass below; the remaining transports get no row.
                continue;
            }
            // Gain is read for the active row only. The others keep the defaults of Output, and
            // their slider stays hidden.
            if (output.active)
            {
                output.hasGain = hasGain(current);
                output.gain = currentExtension->getGain();
            }
            outputs.push_back(output);
        }

        for (const auto& name : names)
        {
            if (IOutputDeviceTypeExtension::transportTypeOfOutput(type, name) != Ext::transportAirplay)
                continue;
            // Only an AirPlay device is asked for its speakers, the one case that needs a device object.
            std::unique_ptr<juce::AudioIODevice> created;
            // The open device is used directly and stays the manager's. For any other name a
            // temporary device is created, which is freed at the end of this pass of the loop.
            auto* device = current;
            if (current == nullptr || name != currentName)
            {
                created.reset(type->createDevice(name, {}));
                device = created.get();
            }
            auto extension = Ext::forDevice(device);
            juce::Array<unsigned int> ids;
            juce::StringArray sourceNames;
            extension->getDataSourceIDs(false, ids, sourceNames);
            for (int j = 0; j < sourceNames.size(); ++j)
            {
                Output output;
                output.name = sourceNames[j];
                output.deviceName = name;
                output.transportTypeName = Ext::nameOfTransportType(Ext::transportAirplay);
                // Names and ids arrive as separate arrays, so a name without an id gets 0: with
                // three names and two ids, the third speaker has id 0.
                output.dataSourceID = j < ids.size() ? ids[j] : 0;
                // A speaker counts as active only if its device is the open one and the device
                // itself reports that source as in use.
                output.active = current != nullptr && name == currentName &&
                                currentTransport == Ext::transportAirplay &&
                                extension->isDataSourceActive(output.dataSourceID);
                if (output.active)
                {
                    output.hasGain = hasGain(device);
                    output.gain = extension->getGain();
                }
                outputs.push_back(output);
            }
        }
    }
    listBox.updateContent();
    repaint();
}

// JUCE hands over the row's old component and expects it back, or deleted and replaced. A row past
// the end, as after the list has shrunk, deletes it and returns null; a component of another type
// is replaced.
juce::Component* RoutingPanel::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    if (row < 0 || row >= (int) outputs.size())
    {
        delete existing;
        return nullptr;
    }
    auto* entry = dynamic_cast<RoutingPanelEntry*>(existing);
    if (entry == nullptr)
    {
        delete existing;
        entry = new RoutingPanelEntry(*this, row);
    }
    const auto& output = outputs[(size_t) row];
    auto& toggle = entry->getSwitch();
    // Row components are recycled, so the index is written on every refresh; an old one would make
    // a click act on another output.
    toggle.getProperties().set(rowNumber, row);
    toggle.setButtonText(output.name);
    // The light palette's dark grey; on a dark call-out the palette's own dialog text stays readable.
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        toggle.setColour(juce::ToggleButton::textColourId, theme->getDialogPrimaryTextColour());
    // Set without notification, as the slider's value is below, so that a refresh does not come
    // back as a user's action.
    toggle.setToggleState(output.active, juce::dontSendNotification);
    toggle.removeListener(this);
    toggle.addListener(this);
    auto& slider = entry->getSlider();
    slider.setRange(0.0, 1.0, 0.0);
    slider.setValue(output.gain, juce::dontSendNotification);
    slider.removeListener(this);
    slider.addListener(this);
    slider.getProperties().set(rowNumber, row);
    slider.setVisible(output.active && output.hasGain);
    return entry;
}

// The button does not own its effect, so both shadows are members of the panel and are shared by
// all rows.
void RoutingPanel::buttonStateChanged(juce::Button* button)
{
    if (button->isDown())
        button->setComponentEffect(&pressedShadow);
    else if (button->isOver())
        button->setComponentEffect(&overShadow);
    else
        button->setComponentEffect(nullptr);
}

// The value goes to whichever device is open, not to one looked up by row. This fits because only
// the active row shows its slider. The row number only guards against a control whose entry no
// longer exists.
void RoutingPanel::sliderValueChanged(juce::Slider* slider)
{
    const int row = slider->getProperties().getWithDefault(rowNumber, -1);
    if (row < 0 || row >= (int) outputs.size())
        return;
    auto* manager = managerOf(coreView);
    auto* current = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    if (current == nullptr)
        return;
    // Built-in, USB, FireWire and Bluetooth outputs set the system volume (the ALSA device's extension is
    // the master volume); an AirPlay speaker sets its device's own gain.
    Ext::forDevice(current)->setGain((float) slider->getValue());
}

void RoutingPanel::buttonClicked(juce::Button* button)
{
    const int row = button->getProperties().getWithDefault(rowNumber, -1);
    if (row < 0 || row >= (int) outputs.size())
        return;
    // Passes on the state the click left the switch in, so the same path serves switching on and
    // off.
    switchTo(row, button->getToggleState());
}

// Works on the active flags in outputs first and touches the device only when the wanted one is
// known. With the computer playing, switching on a USB device clears the computer's flag and makes
// that USB device the wanted one.
void RoutingPanel::switchTo(int row, bool on)
{
    const auto airplay = Ext::nameOfTransportType(Ext::transportAirplay);
    const auto builtin = Ext::nameOfTransportType(Ext::transportBuiltin);
    outputs[(size_t) row].active = on;
    const auto kind = outputs[(size_t) row].transportTypeName;

    juce::String wantedDevice, wantedTransport;
    // Different kinds of output exclude each other, while AirPlay speakers may be on together. If
    // speakers 1 and 2 are on and 2 is switched off, 1 still supplies the wanted device.
    for (auto& output : outputs)
    {
        if (output.transportTypeName != kind)
            output.active = false;
        else if (output.active)
        {
            wantedDevice = output.deviceName;
            wantedTransport = output.transportTypeName;
        }
    }
    // Nothing is left on, but sound must go somewhere. Switching off the computer tries the first
    // AirPlay speaker; switching off anything else returns to the computer. Without an AirPlay
    // speaker the computer's own row is found again and simply stays on.
    if (wantedTransport.isEmpty())
    {
        auto firstOf = [this](const juce::String& transport) -> Output*
        {
            for (auto& output : outputs)
                if (output.transportTypeName == transport)
                    return &output;
            return nullptr;
        };
        auto* fallback = kind == builtin ? firstOf(airplay) : nullptr;
        if (fallback == nullptr)
            fallback = firstOf(builtin);
        // With nothing to fall back on the device is left alone, and the refresh undoes the flag
        // changed above.
        if (fallback == nullptr)
        {
            refreshUI();
            return;
        }
        fallback->active = true;
        wantedDevice = fallback->deviceName;
        wantedTransport = fallback->transportTypeName;
    }

    auto* manager = managerOf(coreView);
    if (manager == nullptr)
    {
        refreshUI();
        return;
    }
    auto* current = manager->getCurrentAudioDevice();
    // Devices of one kind are told apart by name: a second USB device is a switch like any other.
    if (current == nullptr || current->getName() != wantedDevice)
    {
        // Starts from the current setup so that only the output device is changed by name and the
        // other settings are carried over.
        auto setup = manager->getAudioDeviceSetup();
        setup.outputDeviceName = wantedDevice;
        const auto error = manager->setAudioDeviceSetup(setup, true);
        if (error.isNotEmpty())
            juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                                   Resources::Translate("Error"), error, {}, this);
    }
    // Opening the AirPlay device is not enough, since one device can serve several speakers. The
    // ids of all active rows are passed together; rows of other kinds were cleared above, so they
    // are all speakers.
    if (wantedTransport == airplay)
    {
        juce::Array<unsigned int> ids;
        for (const auto& output : outputs)
            if (output.active)
                ids.add(output.dataSourceID);
        // Asked for again because the setup call may have replaced the device that current points
        // to.
        if (auto* device = manager->getCurrentAudioDevice())
            Ext::forDevice(device)->selectDataSourcesForOutput(ids);
    }
    // Reads the real state back, so a switch that failed does not stay on in the list.
    refreshUI();
}
} // namespace oc
