/*
 * Checks the virtual output device, the extensions that add transport type, data sources and gain
 * to a device, the ALSA name rules, and the mixer's fallback, on machines with or without a sound
 * card. The device tests first restrict the registry to the virtual type, then let a manager open
 * it and step it block by block. The extension tests need no manager: they use tables of names and
 * codes, or a virtual device they open themselves.
 */
#include "MixerTestKit.h"

#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/IOutputDeviceTypeExtension.h>
#include <oc_core/audio/VirtualAudioIODevice.h>
#include <oc_core/audio/native/AlsaMixerVolume.h>
#include <oc_core/audio/native/AlsaOutputDeviceExtension.h>

#include <oc_basics/settings/Options.h>

#include <common/Eventually.h>
#include <gtest/gtest.h>

using namespace oc;
using namespace orvane_test;

namespace
{
/** Counts the callback's calls and what it heard of the device. */
class CountingCallback : public juce::AudioIODeviceCallback
{
public:
    // Channel 0 is filled with 0.25 and channel 1 with 0.5, so a swapped or missing channel shows
    // in the capture. Both values are exact in binary, which allows comparing without a tolerance.
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::fill(outputs[c], 0.25f * (float) (c + 1), numSamples);
        ++blocks;
    }
    // Runs again when the device restarts, so the field holds the rate of the latest start.
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override { rate = device->getCurrentSampleRate(); }
    void audioDeviceStopped() override { ++stops; }
    void audioDeviceError(const juce::String& message) override
    {
        // Unlike the counters, a string array cannot be atomic, and the test reads it from its own
        // thread.
        const juce::ScopedLock sl(lock);
        errors.add(message);
    }

    std::atomic<int> blocks{0}, stops{0};
    std::atomic<double> rate{0};
    juce::CriticalSection lock;
    juce::StringArray errors;
};

// Takes the device types from the registry instead of JUCE's built-in list. Without this override
// a ScopedVirtualOnly would have no effect on the manager, and the tests could open a real card.
class ManagerWithRegistry : public juce::AudioDeviceManager
{
public:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        AudioDeviceTypeRegistry::createTypes(types);
    }
};
} // namespace

TEST(VirtualDevice, RunsTheCallbackStepByStepCapturesItAndActsOutFaults)
{
    // Declared before the manager, so the restriction is in force when initialise() asks for the
    // types and lasts until the manager has been destroyed.
    SteppedVirtualDevice scope(2, 44100.0, 256, 4096);
    ManagerWithRegistry manager;
    // An empty string is JUCE's sign of success.
    ASSERT_EQ(manager.initialise(0, 2, nullptr, true), "");
    CountingCallback callback;
    manager.addAudioCallback(&callback);
    auto* device = virtualDevice(&manager);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getTypeName(), "Virtual");
    // Known before the first block, because adding a callback to a running device announces the
    // device to it at once.
    EXPECT_EQ(callback.rate.load(), 44100.0);

    ASSERT_TRUE(device->renderBlocks(3));
    EXPECT_EQ(callback.blocks.load(), 3);
    const auto capture = device->getCapture();
    // Three blocks of 256 make 768 frames, well inside the capacity of 4096. Sample 700 lies in
    // the third block (512 to 767), so the last step must have been captured as well.
    ASSERT_EQ(capture.getNumSamples(), 3 * 256);
    EXPECT_EQ(capture.getSample(0, 700), 0.25f);
    EXPECT_EQ(capture.getSample(1, 700), 0.5f);

    // A cleared capture reads as empty at once, not only after the device's next block.
    device->clearCapture();
    EXPECT_EQ(device->getNumCapturedFrames(), 0);
    EXPECT_EQ(device->getCapture().getNumSamples(), 0);
    ASSERT_TRUE(device->renderBlocks(1));
    EXPECT_EQ(device->getNumCapturedFrames(), 256);

    // Both faults are set up first and acted out by the single step that follows.
    device->injectError("lost");
    device->injectSampleRateChange(48000.0);
    ASSERT_TRUE(device->renderBlocks(1));
    EXPECT_EQ(callback.rate.load(), 48000.0);
    // The rate change stops and restarts the callback; how many stops that takes is left open.
    EXPECT_GE(callback.stops.load(), 1);
    {
        const juce::ScopedLock sl(callback.lock);
        EXPECT_EQ(callback.errors, juce::StringArray{"lost"});
    }

    // Free-running, it renders on its own.
    device->setPacing(VirtualAudioIODevice::Pacing::freeRunning);
    // More than 50 is far beyond the handful of blocks stepped so far, so the device must have
    // gone on by itself.
    EXPECT_TRUE(eventually([&] { return callback.blocks.load() > 50; }));
    // Needed while the device runs freely: the callback was declared after the manager and is
    // destroyed before it, so the audio thread must have let go of it by then.
    manager.removeAudioCallback(&callback);
}

TEST(VirtualDevice, AnOpenThatFailsReportsItsError)
{
    VirtualAudioIODevice::Setup setup;
    // The text given here has to come back unchanged from initialise(), and the manager must be
    // left with no device rather than a half-open one.
    setup.openError = "device busy";
    AudioDeviceTypeRegistry::ScopedVirtualOnly scope(setup);
    ManagerWithRegistry manager;
    EXPECT_EQ(manager.initialise(0, 2, nullptr, true), "device busy");
    EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr);
}

TEST(OutputDeviceExtension, NamesTransportTypes)
{
    // A code is four characters, hence the blank in "usb ". Zero has a name of its own, while a
    // plausible code without an entry ("hdmi") and an arbitrary number (1) share the same
    // placeholder.
    const std::vector<std::pair<std::uint32_t, const char*>> table = {
        {0, "Unknown"},
        {fourCC("1394"), "Firewire"},
        {fourCC("airp"), "Airplay"},
        {fourCC("bltn"), "Builtin"},
        {fourCC("blue"), "Bluetooth"},
        {fourCC("usb "), "USB"},
        {fourCC("hdmi"), "To be defined"},
        {1, "To be defined"},
    };
    for (const auto& [code, name] : table)
        EXPECT_EQ(IOutputDeviceExtension::nameOfTransportType(code), name) << code;
}

TEST(OutputDeviceExtension, ADeviceWithoutTheFactsGivesTheNeutralAnswers)
{
    // A null device and the plain base class must be indistinguishable to a caller, so that nobody
    // has to test for a missing extension.
    for (auto extension : {IOutputDeviceExtension::forDevice(nullptr), std::make_shared<IOutputDeviceExtension>()})
    {
        EXPECT_EQ(extension->getTransportType(), 0u);
        EXPECT_EQ(extension->getTransportTypeName(), "");
        juce::Array<unsigned int> ids;
        juce::StringArray names;
        extension->getDataSourceIDs(false, ids, names);
        EXPECT_TRUE(ids.isEmpty() && names.isEmpty());
        EXPECT_FALSE(extension->isDataSourceActive(1));
        EXPECT_EQ(extension->getGain(), 0.0f);
        // True although there is no gain to change: having nothing to set does not count as a
        // refusal.
        EXPECT_TRUE(extension->setGain(0.5f));
    }
}

TEST(OutputDeviceExtension, TheVirtualDeviceAnswersWhatItWasGiven)
{
    // Made directly, not through a manager, so it stays closed until open() below and the closed
    // state can be checked first.
    VirtualAudioIODevice device("Virtual Output", "Virtual", {});
    auto extension = IOutputDeviceExtension::forDevice(&device);
    VirtualAudioIODevice::Facts facts;
    facts.transportType = IOutputDeviceExtension::transportUSB;
    facts.outputSourceIDs = {7, 9};
    facts.outputSourceNames = {"Speakers", "Headphones"};
    facts.selectedOutputSources = {7};
    facts.gain = 0.3f;
    facts.hasMasterGain = false;
    device.setFacts(facts);

    EXPECT_EQ(extension->getTransportTypeName(), "Unknown"); // closed
    // The 3 is a bit mask of output channels: bits 0 and 1, so two channels. The empty mask asks
    // for no inputs.
    ASSERT_EQ(device.open({}, 3, 48000.0, 512), "");
    EXPECT_EQ(extension->getTransportTypeName(), "USB");

    juce::Array<unsigned int> ids;
    juce::StringArray names;
    extension->getDataSourceIDs(false, ids, names);
    EXPECT_EQ(ids, (juce::Array<unsigned int>{7, 9}));
    EXPECT_EQ(names, (juce::StringArray{"Speakers", "Headphones"}));
    EXPECT_TRUE(extension->isDataSourceActive(7));
    EXPECT_FALSE(extension->isDataSourceActive(9));

    extension->selectDataSourcesForOutput({}); // nothing written
    EXPECT_TRUE(extension->isDataSourceActive(7));
    extension->selectDataSourcesForOutput({9});
    EXPECT_TRUE(extension->isDataSourceActive(9));

    EXPECT_FALSE(extension->setGain(0.5f)); // per-channel volumes only: taken, but not as a master volume
    EXPECT_FLOAT_EQ(extension->getGain(), 0.5f);
    device.close();
}

TEST(OutputDeviceExtension, AlsaCardsAreClassifiedByName)
{
    // Names such as "default" and "pulse" say nothing about the hardware behind them, so they stay
    // unknown here.
    const std::vector<std::pair<const char*, std::uint32_t>> table = {
        {"USB Audio CODEC; USB Audio", IOutputDeviceExtension::transportUSB},
        {"bluez_sink.00_11_22", IOutputDeviceExtension::transportBluetooth},
        {"HDA Intel PCH, ALC892 Analog; Front output", IOutputDeviceExtension::transportBuiltin},
        {"default", IOutputDeviceExtension::transportUnknown},
        {"pulse", IOutputDeviceExtension::transportUnknown},
    };
    for (const auto& [name, code] : table)
        EXPECT_EQ(AlsaOutputDeviceExtension::classifyByName(name), code) << name;
}

// Some names get another answer here than from classifyByName(): "default" turns from unknown to
// built-in and the HDA card from built-in to unknown, while the USB and Bluetooth names keep
// theirs.
TEST(OutputDeviceExtension, RoutesAreClassifiedByTypeWithoutCreatingADevice)
{
    using E = IOutputDeviceExtension;
    // ALSA names: the sound server's default device is the computer's output; the card behind it is no
    // route of its own.
    const std::vector<std::pair<const char*, std::uint32_t>> alsa = {
        {"Default ALSA Output (currently PipeWire Media Server)", E::transportBuiltin},
        {"default", E::transportBuiltin},
        {"PulseAudio Sound Server", E::transportBuiltin},
        {"pipewire", E::transportBuiltin},
        {"HDA Intel PCH, ALC892 Analog; Front output", E::transportUnknown},
        {"USB Audio CODEC; USB Audio", E::transportUSB},
        {"bluez_sink.00_11_22", E::transportBluetooth},
        {"FireWire Audio; 1394", E::transportFirewire},
    };
    for (const auto& [name, code] : alsa)
        EXPECT_EQ(AlsaOutputDeviceExtension::classifyRouteByName(name), code) << name;

    VirtualAudioIODevice::Setup setup;
    setup.transportType = E::transportUSB;
    VirtualAudioIODeviceType type(setup);
    // The type answers from its setup, by device name. A name it does not offer and a null type
    // both give unknown instead of failing.
    EXPECT_EQ(IOutputDeviceTypeExtension::transportTypeOfOutput(&type, "Virtual Output"), E::transportUSB);
    EXPECT_EQ(IOutputDeviceTypeExtension::transportTypeOfOutput(&type, "Elsewhere"), E::transportUnknown);
    EXPECT_EQ(IOutputDeviceTypeExtension::transportTypeOfOutput(nullptr, "Virtual Output"), E::transportUnknown);
}

TEST(OutputDeviceExtension, TheSystemVolumeSaysWhenThereIsNone)
{
    // A card number chosen to be absent. The answer -1 lies below the valid volumes, which start
    // at 0, so "no control" cannot be taken for silence.
    AlsaMixerVolume missing("hw:97");
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_EQ(missing.getVolume(), -1.0f);
    EXPECT_FALSE(missing.setVolume(0.5f));

    // The default control exists only with a card or a sound server; either way the answers agree.
    AlsaMixerVolume system;
    if (!system.isAvailable())
        EXPECT_EQ(system.getVolume(), -1.0f);
    else
        EXPECT_GE(system.getVolume(), 0.0f);
}

TEST(MixerDevice, WithoutASoundCardTheMixerFallsBackToTheVirtualDeviceAndListsTheTypes)
{
    const auto saved = Options::getAudioDeviceState();
    // With no stored device state the mixer has to choose a device by itself.
    Options::setAudioDeviceState({});
    {
        auto mixer = IAudioMixer::New();
        auto* manager = mixer->getDeviceManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->getCurrentAudioDevice(), nullptr); // a card, or the Virtual stand-in
        const auto info = mixer->dumpDeviceInfo();
        // Looks in the listing and not at the current device, because on a machine with a card the
        // virtual type is merely one of those listed.
        EXPECT_TRUE(info.contains("Device Type: Virtual\n===========================\n"
                                  "Device: Virtual Output, transport type Unknown\n"
                                  "-----------------------------\n"))
            << info;
        // Nothing is expected of the sound here; the calls only have to return on whichever device
        // was opened.
        mixer->SetPlay(true);
        mixer->SetPlay(false);
    }
    // Put back after the inner block has released the mixer, so that nothing stored during its
    // shutdown could replace the saved state.
    Options::setAudioDeviceState(saved);
}
