/*
 * Drives the volume control and the output routing panel with real clicks and presses on a running
 * core, then checks what the mixer, the stored volume and the device manager report back. The
 * fixtures stack: VolumeTest pins the stored volume around each test, and RoutingTest adds a set
 * of fake outputs that must be installed before the core opens. Results mostly arrive through the
 * message loop, so a test acts, pumps or waits, and only then checks. A volume control has to be
 * told it is about to close before it is destroyed, and before its core closes.
 */
#include "PlaybackUiFixture.h"

#include "../waveform/WaveformMedia.h"

#include <oc_juceui/dialogs/RoutingPanel.h>
#include <oc_juceui/dialogs/RoutingPanelEntry.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/VolumeComponent.h>

#include <oc_basics/settings/Options.h>

using namespace orvane_test;
using Ext = oc::IOutputDeviceExtension;

namespace
{
/** A control on screen as the transport panel places it. */
struct ShownVolume
{
    // The order of the two members matters: screen is handed control when it is constructed, so
    // control must already exist. On destruction the destructor body closes the control first,
    // then screen goes, then control.
    ShownVolume(oc::CoreView& coreView, bool outputButton = true)
        : control(coreView, outputButton), screen(control, 300, 30)
    {
        control.setBounds(0, 0, 300, 30);
    }
    ~ShownVolume() { control.aboutToClose(); }
    oc::VolumeComponent control;
    OnScreen screen;
};

// Highest absolute sample over all channels. An empty buffer also gives 0, so a check for silence
// means something only once frames are known to have been captured.
float peak(const juce::AudioBuffer<float>& b)
{
    return b.getNumSamples() > 0 ? b.getMagnitude(0, b.getNumSamples()) : 0.0f;
}

class VolumeTest : public PlaybackUiFixture
{
protected:
    void SetUp() override
    {
        PlaybackUiFixture::SetUp();
        savedVolume = oc::Options::Volume();
        // Set before a test opens its core, so the first slider value is 0.75 whatever earlier
        // tests or the user's settings left behind.
        oc::Options::Volume(0.75f);
    }
    void TearDown() override
    {
        PlaybackUiFixture::TearDown();
        // Restored after the base teardown, so nothing done while the playback side shuts down can
        // overwrite the saved value.
        oc::Options::Volume(savedVolume);
    }
    float savedVolume = 0.75f;
};

/** The outputs of every kind, the AirPlay device with two speakers. */
std::vector<NamedOutputsType::Output> everyKind(const juce::String& failingDevice = {})
{
    auto output = [&](const char* name, std::uint32_t transport)
    {
        NamedOutputsType::Output o;
        o.name = name;
        o.facts.transportType = transport;
        o.facts.gain = 0.5f;
        // Only the output with this name gets the error; the others still open normally.
        if (failingDevice == name)
            o.openError = "The device is busy";
        return o;
    };
    auto airplay = output("AirPlay", Ext::transportAirplay);
    airplay.facts.outputSourceIDs = {11, 12};
    airplay.facts.outputSourceNames = {"Kitchen", "Living Room"};
    return {output("Built-in Output", Ext::transportBuiltin), output("USB A", Ext::transportUSB),
            output("USB B", Ext::transportUSB), output("Headset", Ext::transportBluetooth), airplay};
}

class RoutingTest : public VolumeTest
{
protected:
    // Installs the outputs before the core opens, then selects their device type so that the
    // built-in output is current. It returns void because the ASSERT macros need that. The counter
    // kept in created lets tests see how many devices have been made since.
    void open(const juce::String& failingDevice = {})
    {
        created = NamedOutputsType::install(everyKind(failingDevice));
        openCore();
        ASSERT_NE(manager(), nullptr);
        manager()->setCurrentAudioDeviceType(NamedOutputsType::typeName, true);
        ASSERT_NE(manager()->getCurrentAudioDevice(), nullptr);
        ASSERT_EQ(manager()->getCurrentAudioDevice()->getName(), "Built-in Output");
    }

    juce::AudioDeviceManager* manager() { return mixer().getDeviceManager(); }
    juce::String currentName()
    {
        auto* device = manager()->getCurrentAudioDevice();
        return device != nullptr ? device->getName() : juce::String("(none)");
    }
    oc::VirtualAudioIODevice* current()
    {
        // Gives null when no device is open or the open one is not a virtual device, so callers
        // that read its facts need a current virtual device.
        return dynamic_cast<oc::VirtualAudioIODevice*>(manager()->getCurrentAudioDevice());
    }

    static juce::StringArray activeRows(oc::RoutingPanel& panel)
    {
        juce::StringArray names;
        for (const auto& output : panel.getOutputs())
            if (output.active)
                names.add(output.name);
        return names;
    }
    static oc::RoutingPanelEntry* row(oc::RoutingPanel& panel, const juce::String& name)
    {
        // Relies on the index in getOutputs() being the list's row number. The result is null for
        // an unknown name, and also when the list box has no component for that row, so the panel
        // must be tall enough to show the row.
        const auto& outputs = panel.getOutputs();
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].name == name)
                return dynamic_cast<oc::RoutingPanelEntry*>(
                    panel.getListBox().getComponentForRowNumber((int) i));
        return nullptr;
    }

    std::shared_ptr<std::atomic<int>> created;
};
} // namespace

TEST_F(VolumeTest, MuteFollowsTheMixerAndAControlBuiltWhileMutedShowsIt)
{
    openCore();
    ShownVolume first(*coreView);
    auto& a = first.control;
    ASSERT_TRUE(waitFor([&] { return a.hasMixerState(); }));
    EXPECT_FALSE(a.isMuted());
    EXPECT_FLOAT_EQ((float) a.getSlider().getValue(), 0.75f);
    const auto unmutedIcon = snapshot(a.getMuteButton());

    first.screen.click(a.getMuteButton());
    ASSERT_TRUE(waitFor([&] { return a.isMuted(); })) << "the mixer's report switches the icon";
    // The state has changed by now; this gives the button time to settle before its pixels are
    // compared.
    pumpFor(50);
    EXPECT_FALSE(samePixels(snapshot(a.getMuteButton()), unmutedIcon)) << "the muted loudspeaker is shown";

    // A control built now (the mini player's, or the column's after a library change) shows the mixer
    // muted, and moving its slider keeps it muted.
    ShownVolume second(*coreView, false);
    auto& b = second.control;
    ASSERT_TRUE(waitFor([&] { return b.hasMixerState(); }));
    EXPECT_TRUE(b.isMuted());
    // A press near the left end, at half the height of a 22 pixel row, asks for a volume far below
    // the starting 0.75. Falling under 0.5 is therefore clear proof that the move arrived.
    second.screen.pressAt(b.getSlider(), {40, 11});
    second.screen.releaseAt(b.getSlider(), {40, 11});
    ASSERT_TRUE(waitFor([&] { return oc::Options::Volume() < 0.5f; })) << "the slider move reached the mixer";
    pumpFor(100);
    EXPECT_TRUE(a.isMuted());
    EXPECT_TRUE(b.isMuted());
    // The first control was never touched, so its slider can match only by following the mixer's
    // report.
    EXPECT_NEAR(a.getSlider().getValue(), oc::Options::Volume(), 1e-6);

    // Once closed, a control hears nothing more, even while the mixer lives on.
    b.aboutToClose();
    const auto before = b.getSlider().getValue();
    mixer().SetVolume(0.9f, false);
    // Waiting on the control that is still open shows that the mixer's report has gone out. Only
    // then does the closed control's unchanged state prove anything.
    ASSERT_TRUE(waitFor([&] { return !a.isMuted(); }));
    EXPECT_EQ(b.getSlider().getValue(), before);
    EXPECT_TRUE(b.isMuted());
}

TEST_F(VolumeTest, TheOutputIsSilentWhileMutedAndTheSliderEndsAreLimited)
{
    openCore();
    ShownVolume shown(*coreView);
    auto& control = shown.control;
    ASSERT_TRUE(waitFor([&] { return control.hasMixerState(); }));
    play(recordingRef(toneMp3(20), "audio/mpeg"));
    auto* device = virtualDevice();
    ASSERT_NE(device, nullptr);

    // Lets the last change take effect, drops what was recorded up to then, and collects at least
    // 8192 fresh frames. Without the clear, loud samples from before a mute would still be in the
    // buffer and spoil the exact comparison with zero.
    auto captureAfterNextReport = [&]
    {
        pumpFor(100);
        device->clearCapture();
        EXPECT_TRUE(waitFor([&] { return device->getNumCapturedFrames() >= 8192; }));
        return device->getCapture();
    };
    pumpFor(500); // past the fade-in
    // By then the stream's loudness control has turned the tone down: about 0.22 at volume 0.75.
    EXPECT_GT(peak(captureAfterNextReport()), 0.1f) << "the tone plays";
    shown.screen.click(control.getMuteButton());
    ASSERT_TRUE(waitFor([&] { return control.isMuted(); }));
    EXPECT_EQ(peak(captureAfterNextReport()), 0.0f) << "muted output is silent";
    shown.screen.click(control.getMuteButton());
    ASSERT_TRUE(waitFor([&] { return !control.isMuted(); }));
    EXPECT_GT(peak(captureAfterNextReport()), 0.1f) << "sound again (the gain ramps up)";

    struct Case
    {
        double slider;
        float reported;
    };
    // The lowest slider position comes back as 1e-10 and not as zero.
    for (const auto& c : {Case{0.0, 1e-10f}, Case{1.0, 1.0f}, Case{0.4, 0.4f}})
    {
        control.getSlider().setValue(c.slider, juce::sendNotificationSync);
        // The tight tolerance tells a reported value from the one just set. The slider is set to
        // the double 0.4, but the mixer's float 0.4f is about 0.400000006, some 6e-9 away, so the
        // wait ends only after the value has made the round trip.
        ASSERT_TRUE(waitFor([&] { return std::abs(control.getSlider().getValue() - c.reported) < 1e-12; }))
            << c.slider << " came back as " << control.getSlider().getValue();
        EXPECT_FLOAT_EQ(oc::Options::Volume(), c.reported);
    }
}

TEST_F(RoutingTest, TheOutputButtonShowsOnlyForOtherOutputsAndOpensNoDevice)
{
    // The Virtual device alone: no routing to offer.
    {
        // The inner scope closes the control before closeCore() below. The core must then be
        // reopened by open(), since the outputs have to be installed first.
        openCore();
        ShownVolume shown(*coreView);
        EXPECT_FALSE(shown.control.getOutputButton().isVisible());
        // Without the button the slider runs to the right edge: 15 + 285 = 300.
        EXPECT_EQ(shown.control.getSlider().getBounds(), juce::Rectangle<int>(15, 4, 285, 22));
    }
    closeCore();

    open();
    const int before = created->load();
    ShownVolume shown(*coreView);
    {
        oc::VolumeComponent mini(*coreView, false);
        EXPECT_FALSE(mini.getOutputButton().isVisible()) << "the mini player's row never shows it";
        mini.aboutToClose();
    }
    EXPECT_TRUE(shown.control.getOutputButton().isVisible());
    // The button ends 5 pixels before the right edge: 263 + 32 = 295.
    EXPECT_EQ(shown.control.getOutputButton().getBounds(), juce::Rectangle<int>(263, 4, 32, 22));
    // The change message is delivered asynchronously, so the loop must run before the count can
    // show whether handling it created a device.
    manager()->sendChangeMessage();
    pumpFor(100);
    EXPECT_EQ(created->load(), before) << "classifying the outputs created devices";

    // The button opens the routing in a call-out within the opener's window.
    shown.screen.click(shown.control.getOutputButton());
    ASSERT_TRUE(waitFor([] { return findShown<oc::RoutingPanel>() != nullptr; }));
    auto* panel = findShown<oc::RoutingPanel>();
    EXPECT_EQ(panel->getTopLevelComponent(), &shown.screen.getWindow());
    EXPECT_EQ(panel->getWidth(), 400);
    EXPECT_EQ(activeRows(*panel), juce::StringArray{"Computer"});
    auto* box = panel->findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE(box, nullptr);
    oc::OVLookAndFeel dark;
    for (auto* palette :
         {static_cast<juce::LookAndFeel*>(&lightTheme()), static_cast<juce::LookAndFeel*>(&dark)})
    {
        box->setLookAndFeel(palette);
        pumpFor(30);
        writeScreenshot(*box, palette == &dark ? "routing-callout-dark" : "routing-callout-light");
    }
    // The local palette must be detached before it goes out of scope, as the box does not own it.
    box->setLookAndFeel(nullptr);
    box->dismiss();
    EXPECT_TRUE(waitFor([] { return findShown<oc::RoutingPanel>() == nullptr; }));
}

TEST_F(RoutingTest, SwitchesChooseTheDeviceTheSpeakersAndTheGain)
{
    open();
    const int before = created->load();
    oc::RoutingPanel panel(*coreView);
    OnScreen screen(panel, 400, 240);
    panel.setBounds(0, 0, 400, 240);
    EXPECT_EQ(created->load(), before + 1) << "only the AirPlay device is asked for its speakers";

    juce::StringArray rows;
    for (const auto& output : panel.getOutputs())
        rows.add(output.name);
    // Five outputs give six rows: the built-in one is listed as Computer, and the AirPlay device
    // is replaced by a row for each of its two speakers.
    EXPECT_EQ(rows, (juce::StringArray{"Computer", "USB A", "USB B", "Headset", "Kitchen", "Living Room"}));

    struct Step
    {
        const char* click;
        const char* device;
        juce::StringArray active;
        juce::Array<unsigned int> speakers;
    };
    // Each step starts from the state the previous one left, so the order cannot be changed
    // freely. Clicking USB B twice, for example, first selects it and then turns it off. An empty
    // speaker list means the speakers are not checked.
    const Step steps[] = {
        {"USB A", "USB A", {"USB A"}, {}},
        {"USB B", "USB B", {"USB B"}, {}},              // a second device of the same kind
        {"USB B", "Built-in Output", {"Computer"}, {}}, // the last one off: back to the computer
        {"Kitchen", "AirPlay", {"Kitchen"}, {11}},
        {"Living Room", "AirPlay", {"Kitchen", "Living Room"}, {11, 12}},
        {"Headset", "Headset", {"Headset"}, {}},
        {"Computer", "Built-in Output", {"Computer"}, {}},
        {"Computer", "AirPlay", {"Kitchen"}, {11}}, // the computer off: the first speaker takes over
    };
    for (const auto& step : steps)
    {
        // Holds whichever device was current before the click. It is compared only in the Living
        // Room step, where the step before has already made AirPlay current.
        auto* airplayBefore = current();
        auto* entry = row(panel, step.click);
        ASSERT_NE(entry, nullptr) << step.click;
        screen.click(entry->getSwitch());
        pumpFor(20);
        EXPECT_EQ(currentName(), step.device) << "after " << step.click;
        EXPECT_EQ(activeRows(panel), step.active) << "after " << step.click;
        if (!step.speakers.isEmpty())
        {
            ASSERT_NE(current(), nullptr);
            EXPECT_EQ(current()->getFacts().selectedOutputSources, step.speakers) << "after " << step.click;
        }
        if (juce::String(step.click) == "Living Room")
            EXPECT_EQ(current(), airplayBefore) << "a second speaker does not reopen the device";
        EXPECT_EQ(findShown<juce::AlertWindow>(), nullptr);
    }

    // The gain slider of the active row sets the device's own volume; inactive rows show none.
    auto* kitchen = row(panel, "Kitchen");
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(kitchen->getSlider().isVisible());
    EXPECT_FALSE(row(panel, "USB A")->getSlider().isVisible());
    // The fake device starts with a gain of 0.5, so reading 0.3 shows that the slider reached it.
    // Kitchen is active here because the last step ended on that speaker.
    kitchen->getSlider().setValue(0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(current()->getFacts().gain, 0.3f);
}

TEST_F(RoutingTest, AFailedSwitchShowsTheDevicesErrorAndTheRowsTheRealState)
{
    open("USB B");
    oc::RoutingPanel panel(*coreView);
    OnScreen screen(panel, 400, 240);
    panel.setBounds(0, 0, 400, 240);
    screen.click(row(panel, "USB B")->getSwitch());
    ASSERT_TRUE(waitFor([] { return findShown<juce::AlertWindow>() != nullptr; }));
    auto* alert = findShown<juce::AlertWindow>();
    EXPECT_TRUE(alert->getDescription().contains("The device is busy")) << alert->getDescription();
    EXPECT_EQ(alert->getName(), "Error");

    // The rows say what the device manager really has now.
    auto* device = manager()->getCurrentAudioDevice();
    // Built from the device manager instead of a fixed name, so the test accepts either a fallback
    // device or none at all; with none, no row may be active.
    juce::StringArray expected;
    if (device != nullptr)
        expected.add(device->getName() == "Built-in Output" ? "Computer" : device->getName());
    EXPECT_EQ(activeRows(panel), expected);
    // Closes the alert by keyboard, so that it does not stay open beyond this test.
    PeerInput(*alert).key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(waitFor([] { return findShown<juce::AlertWindow>() == nullptr; }));
}
