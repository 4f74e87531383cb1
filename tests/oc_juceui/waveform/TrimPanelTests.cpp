/*
 * Drives the trim dialog as a user would, pressing, dragging and clicking its controls on screen,
 * and checks what reaches the library, the database and the audio devices. The first fixture puts
 * a burst recording into a real library and builds a core beside it; its Open helper shows a
 * dialog and waits until the markers are prepared. The second fixture lets the core open the
 * library itself, so that the main transport can play the track before the dialog takes over.
 * Results are read from the medium and its database row, or from the frames a virtual device
 * captured.
 */
#include "WaveformMedia.h"

#include "../support/LightTheme.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/waveform/TrimPanel.h>

#include <oc_basics/settings/Options.h>

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/AudioStream2.h>
#include <oc_core/audio/VirtualAudioIODevice.h>
#include <oc_engine/core/CoreView.h>

#include <common/engine/CoreViewFixture.h>
#include <common/engine/LibraryFixture.h>

using namespace orvane_test;

namespace
{
/** A recorded track in a real library, and a core whose mixers play on the Virtual device. */
class TrimPanelTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        const auto radioID = seed().addRadio("Radio One", 77);
        openLibrary();
        library->setActive(radioID, 1, false, false, true);
        // The event carries the source and the track list that addRecording works with, so the
        // radio has to be active before the recording is added.
        activated = expectEvent("onLibraryTrackSourceActivated");
        ref = addRecording(burstMp3(), "bursts.mp3", "Bursts", media);
        // Later tests place ranges at fixed seconds of the recording and measure back from its
        // length, so a length that was not found has to stop the test here. The full minute is
        // about 2,646,000 frames.
        ASSERT_GT(media->getLengthInFrames(), 44100 * 50);
        core = std::make_unique<oc::CoreView>(&commands);
    }

    /** A finished recording of a copy of the file in the library's storage, and its track. */
    oc::ITrackRef::Ptr addRecording(const juce::File& file, const juce::String& fileName,
                                    const juce::String& title, oc::TrackMedia::Ptr& medium)
    {
        auto radio = dynamic_cast<oc::Radio*>(activated.source.get());
        const juce::String name = "medias/" + fileName;
        file.copyFileTo(storage().getChildFile(name));
        medium = oc::TrackMedia::New(radio, name, "audio/mpeg");
        medium->finishWriting(storage().getChildFile(name).getSize());
        library->addTrackMedia(medium, activated.list, "Artist", title, true);
        // The track reference reaches the test only through this event, so it is awaited before
        // the medium is finished and the next event is expected.
        auto added = expectEvent("onLibraryAddTrackRef").ref;
        library->finishTrackMedia(medium, activated.list);
        expectEvent("onLibraryTrackMediaUpdated");
        settle();
        // Tests count events from zero. Without the clear, the update caused by finishing this
        // recording would be taken for one caused by a dialog.
        recorder->clear();
        return added;
    }

    void TearDown() override
    {
        // The core is shut down and destroyed first, while everything the base fixture set up
        // still exists; the base's own TearDown comes last.
        core->getCore().shutdown();
        core.reset();
        LibraryFixture::TearDown();
    }

    /** A dialog on screen at the main window's size, once its track is prepared and drawn. */
    struct Open
    {
        Open(TrimPanelTest& t) : Open(t, t.ref) {}
        Open(TrimPanelTest& t, oc::ITrackRef::Ptr track) : panel(*t.core, track), screen(panel, 1000, 400)
        {
            panel.setBounds(0, 0, 1000, 400);
            // The result stays -1 until a button reports 1 for Apply or 0 for Cancel. The callback
            // holds this object's address, so an Open must stay where it was built.
            panel.onResult = [this](int r) { result = r; };
            // Preparation is awaited by running the message loop. It has to be an EXPECT, because
            // the return inside a fatal assertion is not allowed in a constructor.
            EXPECT_TRUE(pumpUntil([&] { return markers().isPrepared(); }, 20000));
        }
        oc::BeginEndMarkerComponent& markers() { return panel.getOverview().getMarkers(); }
        juce::int64 begin() { return (juce::int64) panel.getBeginValue().getValue(); }
        juce::int64 end() { return (juce::int64) panel.getEndValue().getValue(); }

        // Drags a bar so that its left edge aims at x in the markers' coordinates; half the bar's
        // width is added to get the pointer position. An x outside the component is allowed and
        // tests how the range is limited.
        void dragBar(oc::MarkerComponent& bar, int x)
        {
            screen.press(bar);
            screen.dragTo(markers(), {x + bar.getWidth() / 2, 50});
            screen.release(bar);
        }

        // The panel is declared before the screen that shows it, so it is built first and
        // destroyed last.
        oc::TrimPanel panel;
        OnScreen screen;
        int result = -1;
    };

    // Reads a column of the medium's row from the database, so that a test sees what was really
    // stored and not just the values held by the object in memory. The column name goes into the
    // SQL as it is.
    juce::int64 stored(const juce::String& column)
    {
        return seed().db->ExecGetCount("SELECT " + column + " FROM TrackMedia WHERE TrackMediaID = " +
                                       juce::String(media->getTrackMediaID()));
    }

    static oc::VirtualAudioIODevice::Setup capturing()
    {
        oc::VirtualAudioIODevice::Setup setup;
        // Room for 441,000 frames, 10 s at 44.1 kHz. The longest capture a test waits for is 5 s,
        // so it fits with space to spare.
        setup.captureCapacityFrames = 10 * 44100;
        return setup;
    }

    // Members are built in this order and destroyed in reverse, so only virtual devices are on
    // offer before the core exists and until after it is gone.
    oc::AudioDeviceTypeRegistry::ScopedVirtualOnly virtualOnly{capturing()};
    juce::ApplicationCommandManager commands;
    std::unique_ptr<oc::CoreView> core;
    oc::LibraryEventRecorder::Event activated;
    oc::TrackMedia::Ptr media;
    oc::ITrackRef::Ptr ref;
};
} // namespace

TEST_F(TrimPanelTest, RangeChangesOnlyWhereTheUserMovesAndIsStoredExactly)
{
    const auto length = media->getLengthInFrames();
    const juce::int64 second = 44100;

    // Untouched: Apply hands on the medium's own points and nothing is trimmed.
    {
        Open open(*this);
        EXPECT_EQ(open.begin(), media->getInSample());
        EXPECT_EQ(open.end(), media->getOutSample());
        open.screen.click(open.panel.getApplyButton());
        EXPECT_EQ(open.result, 1);
        EXPECT_FALSE(open.panel.hasChanges());
        // With no change, applyTo reports false and leaves the library alone; the stored flag and
        // the event count below confirm it once the library has settled.
        EXPECT_FALSE(open.panel.applyTo(*library));
    }
    settle();
    EXPECT_EQ(stored("Trimmed"), 0);
    EXPECT_EQ(recorder->count("onLibraryTrackMediaUpdated"), 0);

    // From a trimmed medium the bars reach the very start and the very end, and never cross.
    library->trimTrackMedia(media.get(), 2 * second, length - 2 * second);
    expectEvent("onLibraryTrackMediaUpdated");
    settle();
    struct Case
    {
        const char* name;
        std::function<void(Open&)> act;
        juce::int64 begin, end;
    };
    // The expected values assume a range from 2 s to 2 s before the end. The positions -60 and
    // 1200 lie outside the 1,000 pixel panel, so those drags overshoot and must stop at a limit.
    // Dragging begin past end stops one second short of it: with the end at length - 2 s, begin
    // lands at length - 3 s.
    const Case cases[] = {
        {"begin bar to the very start", [](Open& o) { o.dragBar(o.markers().getBeginMarker(), -60); }, 0,
         length - 2 * second},
        {"end bar to the very end", [](Open& o) { o.dragBar(o.markers().getEndMarker(), 1200); }, 2 * second,
         length},
        {"begin bar dragged past the end bar", [](Open& o) { o.dragBar(o.markers().getBeginMarker(), 1200); },
         length - 3 * second, length - 2 * second},
        // One pixel at zoom 0.5 is 1,024 frames, finer than one overview pixel (about 2,650 frames).
        {"begin view dragged one pixel",
         [](Open& o)
         {
             auto& view = o.panel.getBeginView();
             o.screen.press(view);
             o.screen.dragTo(view, view.getLocalBounds().getCentre().translated(-1, 0));
             o.screen.release(view);
         },
         2 * second + 1024, length - 2 * second},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto inBefore = media->getInSample(), outBefore = media->getOutSample();
        settle();
        // The count before the dialog opens lets the wait below ask for exactly one update more,
        // so that an earlier event cannot satisfy it.
        const int updates = recorder->count("onLibraryTrackMediaUpdated");
        {
            Open open(*this);
            // Confirms that the previous case was undone. If it was not, the expected values of
            // this case would not apply, so the test stops.
            ASSERT_EQ(open.begin(), inBefore);
            c.act(open);
            EXPECT_EQ(open.begin(), c.begin);
            EXPECT_EQ(open.end(), c.end);
            // A range keeps at least one second, 44,100 frames, however far a bar is dragged.
            EXPECT_GE(open.end() - open.begin(), second);
            open.screen.click(open.panel.getApplyButton());
            EXPECT_EQ(open.result, 1);
            EXPECT_TRUE(open.panel.applyTo(*library));
        }
        expectEvent("onLibraryTrackMediaUpdated", updates + 1);
        settle();
        EXPECT_EQ(stored("InSample"), c.begin);
        EXPECT_EQ(stored("OutSample"), c.end);
        EXPECT_EQ(stored("Trimmed"), 1);
        // Back to the trimmed state for the next case.
        library->trimTrackMedia(media.get(), inBefore, outBefore);
        settle();
    }
}

TEST_F(TrimPanelTest, UnreadableRecordingShowsWhyAndCannotBeApplied)
{
    // The file goes after the medium was finished, so the library still lists a recording whose
    // sound can no longer be read. Open still expects the markers to become prepared, so
    // preparation has to end on a failure too.
    media->getFile().deleteFile();
    Open open(*this);
    EXPECT_TRUE(pumpUntil([&] { return open.panel.getMessageLabel().isVisible(); }));
    EXPECT_TRUE(open.panel.getMessageLabel().getText().isNotEmpty());
    EXPECT_FALSE(open.panel.getApplyButton().isEnabled());
    open.screen.click(open.panel.getCancelButton());
    EXPECT_EQ(open.result, 0);
}

TEST_F(TrimPanelTest, MainOutputPausesWhileOpenAndKeepsItsActiveDataSources)
{
    auto* mainMixer = core->getCore().getIMixer();
    auto* dm = mainMixer->getDeviceManager();
    // The main output has to be running first, since the test is about the dialog stopping a
    // device that exists and bringing it back.
    mainMixer->SetPlay(true);
    ASSERT_TRUE(pumpUntil([&] { return dm->getCurrentAudioDevice() != nullptr; }));
    auto* device = dynamic_cast<oc::VirtualAudioIODevice*>(dm->getCurrentAudioDevice());
    ASSERT_NE(device, nullptr);
    oc::VirtualAudioIODevice::Facts facts;
    facts.outputSourceIDs = {1, 2, 3};
    facts.outputSourceNames = {"Speakers", "Headphones", "Living Room"};
    // Source 2 is neither the first nor the whole list, so finding it again on the preview and on
    // the restored device shows that the choice was carried over and is not a default.
    facts.selectedOutputSources = {2};
    device->setFacts(facts);

    {
        Open open(*this);
        EXPECT_EQ(dm->getCurrentAudioDevice(), nullptr)
            << "the main device is stopped while the dialog is open";
        auto* preview = dynamic_cast<oc::VirtualAudioIODevice*>(
            open.panel.getTrimMixer().getDeviceManager()->getCurrentAudioDevice());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->getFacts().selectedOutputSources, juce::Array<unsigned int>({2}));
        // While the dialog is open the command manager must find no target to start from for this
        // command.
        EXPECT_EQ(commands.getFirstCommandTarget(0x202000), nullptr);
        open.screen.click(open.panel.getCancelButton());
        EXPECT_EQ(open.result, 0);
    }
    // The device is asked for again instead of using the earlier pointer, because the manager had
    // no current device while the dialog was open.
    auto* restored = dynamic_cast<oc::VirtualAudioIODevice*>(dm->getCurrentAudioDevice());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getFacts().selectedOutputSources, juce::Array<unsigned int>({2}));
}

TEST_F(TrimPanelTest, ThePreviewFollowsTheMainOutputsMute)
{
    // The range starts at the burst at 45 s, so the preview's first blocks hold it, and ends a second after
    // the burst at 55 s, so the replay of the last 3 s holds that one.
    const juce::int64 second = 44100;
    library->trimTrackMedia(media.get(), 45 * second, 56 * second);
    expectEvent("onLibraryTrackMediaUpdated");
    settle();
    auto* mainMixer = core->getCore().getIMixer();
    // The volume stays at 0.8 while muted, so silence in the capture can only be put down to the
    // mute and not to a level of zero.
    mainMixer->SetVolume(0.8f, true);
    // Takes the largest magnitude over all channels of a capture; a capture without channels or
    // sound gives 0.
    const auto peakOf = [](const juce::AudioBuffer<float>& capture)
    {
        float peak = 0;
        for (int c = 0; c < capture.getNumChannels(); ++c)
            peak = std::max(peak, capture.getMagnitude(c, 0, capture.getNumSamples()));
        return peak;
    };
    {
        // The message thread is held up right after the dialog is built, as on a loaded machine: the main
        // mixer's state has not reached the dialog yet while the preview starts.
        oc::TrimPanel panel(*core, ref);
        auto* device = dynamic_cast<oc::VirtualAudioIODevice*>(
            panel.getTrimMixer().getDeviceManager()->getCurrentAudioDevice());
        ASSERT_NE(device, nullptr);
        // Sleeping, unlike pumping, delivers no messages, while the device goes on capturing on
        // its own. 1.5 s leaves a margin over the one second of frames required below, which
        // proves that the preview ran and that the zero peak is not that of an empty capture.
        juce::Thread::sleep(1500);
        EXPECT_GT(device->getNumCapturedFrames(), second);
        EXPECT_EQ(peakOf(device->getCapture()), 0.0f) << "the preview is silent from its first block";
    }
    Open open(*this);
    auto* preview = dynamic_cast<oc::VirtualAudioIODevice*>(
        open.panel.getTrimMixer().getDeviceManager()->getCurrentAudioDevice());
    ASSERT_NE(preview, nullptr);
    // Triggers a replay by pressing and releasing the end bar and returns the peak of what was
    // heard. It is run twice, muted and unmuted, so the same sound is compared and the muted zero
    // is known to mean something.
    const auto peakOfAReplay = [&]
    {
        pumpFor(200); // the main mixer's state has reached the dialog
        auto& bar = open.markers().getEndMarker();
        open.screen.press(bar);
        open.screen.release(bar);
        // Cleared after the release so that sound from before the replay does not count. A few
        // frames lost at its start do no harm, as the burst at 55 s comes 2 s after the replay's
        // start at 53 s.
        preview->clearCapture();
        // The replay stops at the range's end, 3 s on (the burst comes 2 s in); the device may go on
        // capturing silence after it.
        pumpUntil([&] { return preview->getNumCapturedFrames() >= 5 * second; }, 8000);
        EXPECT_GE(preview->getNumCapturedFrames(), 3 * second);
        return peakOf(preview->getCapture());
    };
    EXPECT_EQ(peakOfAReplay(), 0.0f) << "the preview keeps the main output's mute";
    mainMixer->SetVolume(0.8f, false);
    EXPECT_GT(peakOfAReplay(), 0.1f) << "unmuted while open, the preview is heard again";
    open.screen.click(open.panel.getCancelButton());
}

TEST_F(TrimPanelTest, ScreenshotsShowTheBurstsBrighterThanTheSilence)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("screenshots");
    folder.createDirectory();
    oc::OVLookAndFeel dark;
    for (auto* theme :
         {static_cast<juce::LookAndFeel*>(&lightTheme()), static_cast<juce::LookAndFeel*>(&dark)})
    {
        // The theme is set before the dialog is built, so that its components take their colours
        // from it from the start.
        juce::LookAndFeel::setDefaultLookAndFeel(theme);
        {
            Open open(*this);
            ASSERT_TRUE(pumpUntil([&] { return open.panel.getThumbnail().isFinished(); }, 60000));
            pumpFor(300);
            auto shot = open.panel.createComponentSnapshot(open.panel.getLocalBounds());
            juce::PNGImageFormat png;
            juce::FileOutputStream out(
                folder.getChildFile(juce::String("trim-") + (theme == &dark ? "dark" : "light") + ".png"));
            // JUCE opens an existing file for writing at its end. Without going back to the start
            // and cutting the file there, a new picture would be appended to the one from an
            // earlier run.
            out.setPosition(0);
            out.truncate();
            png.writeImageToStream(shot, out);

            auto overview =
                open.panel.getOverview().createComponentSnapshot(open.panel.getOverview().getLocalBounds());
            const auto length = media->getLengthInFrames();
            const oc::OverviewScale scale{overview.getWidth(), length};
            // Finds the brightest pixel in three columns from the given moment on. At about 2,650
            // frames a pixel, a burst of 8,820 frames is a little over three pixels wide, so
            // rounding of the position still leaves it inside the columns looked at.
            const auto brightness = [&](double seconds)
            {
                const int x = oc::OverviewScale::inset + scale.offsetOf((juce::int64)(seconds * 44100));
                float best = 0;
                for (int dx = 0; dx < 3; ++dx)
                    for (int y = 5; y < 30; ++y)
                        best = juce::jmax(best, overview.getPixelAt(x + dx, y).getBrightness());
                return best;
            };
            // Runs over the six bursts from 5 s to 55 s. The comparison point 2.5 s earlier always
            // lies in silence, for the first burst at 2.5 s and for the second at 12.5 s.
            for (double at = firstBurstSeconds; at < 60.0; at += burstPeriodSeconds)
            {
                EXPECT_GT(brightness(at), brightness(at - 2.5) + 0.2) << "burst at " << at << " s";
            }
        }
    }
    // The dark theme is local to this test and ends with it, so the default goes back to the light
    // one for the tests that follow.
    juce::LookAndFeel::setDefaultLookAndFeel(&lightTheme());
}

TEST_F(TrimPanelTest, StoredZoomOutsideTheSliderStartsAtTheNearestEndOfIt)
{
    struct Case
    {
        double stored, expected;
    };
    // The slider runs from 0.5 to 1.25: 0 and -3 start at 0.5, 9 starts at 1.25, and 0.8 lies
    // inside and is kept.
    for (const auto& c : {Case{0.0, 0.5}, Case{-3.0, 0.5}, Case{9.0, 1.25}, Case{0.8, 0.8}})
    {
        SCOPED_TRACE(c.stored);
        oc::Options::TrimZoomFactor(c.stored);
        Open open(*this);
        EXPECT_DOUBLE_EQ(open.panel.getZoomSlider().getValue(), c.expected);
        EXPECT_FLOAT_EQ(open.panel.getBeginView().getHorizontalZoom(), (float) c.expected);
        // The views draw at a finite scale: a full repaint with the stored value does not divide by zero.
        auto shot =
            open.panel.getBeginView().createComponentSnapshot(open.panel.getBeginView().getLocalBounds());
        EXPECT_FALSE(shot.isNull());
        open.screen.click(open.panel.getCancelButton());
    }
    // The option outlives the dialog. The range test's one pixel drag counts on 0.5, where a pixel
    // is 1,024 frames, so the last case's 0.8 must not stay behind.
    oc::Options::TrimZoomFactor(0.5);
}

TEST_F(TrimPanelTest, ReplayBeforeTheEndOfAShortRangeStartsNoEarlierThanTheBegin)
{
    const juce::int64 second = 44100;
    // The range lasts 1.5 s, from 10 s to 11.5 s, so 3 s before its end would be 8.5 s, outside
    // the range.
    library->trimTrackMedia(media.get(), 10 * second, 11 * second + second / 2);
    expectEvent("onLibraryTrackMediaUpdated");
    settle();
    Open open(*this);
    auto& bar = open.markers().getEndMarker();
    // Releasing the end bar replays the last 3 s before it, which here begins before the begin.
    open.screen.press(bar);
    open.screen.release(bar);
    // Half a second is short enough to tell the two starts apart: from 8.5 s the cursor would have
    // got to about 9 s, still left of the range, while from 10 s it is at about 10.5 s.
    pumpFor(500);
    const oc::OverviewScale scale{open.panel.getOverview().getWidth(), media->getLengthInFrames()};
    const int cursor = open.panel.getOverview().getCursor().getCursorX();
    // One pixel of tolerance on both sides allows for rounding between frames and pixels.
    EXPECT_GE(cursor, oc::OverviewScale::inset + scale.offsetOf(10 * second) - 1);
    EXPECT_LE(cursor, oc::OverviewScale::inset + scale.offsetOf(11 * second + second / 2) + 1);
    open.screen.click(open.panel.getCancelButton());
}

namespace
{
/** The library opened by the core, so that its transport plays the recorded track on the main output. */
class TrimPlaybackTest : public CoreViewFixture, private oc::ILibrary::Listener
{
protected:
    void SetUp() override
    {
        CoreViewFixture::SetUp();
        const auto radioID = seed().addRadio("Radio One", 77);
        lib = openCore();
        ASSERT_NE(lib, nullptr);
        lib->addListener(this, *coreView);
        lib->setActive(radioID, 1, false, false, true);
        // The list, the reference and the updated flag are filled in by the listener callbacks
        // below. Each step waits for its callback because the next one needs what it delivered.
        ASSERT_TRUE(pumpUntil([&] { return list != nullptr; }));
        const juce::String name = "medias/bursts.mp3";
        burstMp3().copyFileTo(storage().getChildFile(name));
        auto medium = oc::TrackMedia::New(dynamic_cast<oc::Radio*>(source.get()), name, "audio/mpeg");
        medium->finishWriting(storage().getChildFile(name).getSize());
        lib->addTrackMedia(medium, list, "Artist", "Bursts", true);
        ASSERT_TRUE(pumpUntil([&] { return ref != nullptr; }));
        lib->finishTrackMedia(medium, list);
        ASSERT_TRUE(pumpUntil([&] { return updated.load(); }));
    }
    void TearDown() override
    {
        // The library is null if SetUp stopped early. The listener is removed before the handles
        // are dropped, so that no callback fills them again, and all of them are released before
        // the base fixture closes the core.
        if (lib != nullptr)
            lib->removeListener(this);
        lib = nullptr;
        ref = nullptr;
        list = nullptr;
        source = nullptr;
        CoreViewFixture::TearDown();
    }

    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr s, oc::TrackList::Ptr l, bool,
                                       oc::IAudioSource::Ptr, bool, bool) override
    {
        // An activation without a list is ignored, so it can neither end the wait in SetUp nor
        // wipe the source and list already held.
        if (l != nullptr)
        {
            source = s;
            list = l;
        }
    }
    void onLibraryAddTrackRef(oc::ITrackRef::Ptr added) override { ref = added; }
    void onLibraryTrackMediaUpdated(oc::ITrackMedia::Ptr) override { updated = true; }

    oc::ILibrary::Ptr lib;
    oc::OVTrackSource::Ptr source;
    oc::TrackList::Ptr list;
    oc::ITrackRef::Ptr ref;
    std::atomic<bool> updated{false};
};
} // namespace

TEST_F(TrimPlaybackTest, MainPlaybackGoesOnAfterApplyOrCancelOnlyWhenItPlayedBefore)
{
    auto* transport = coreView->getCore().getTransport();
    ASSERT_NE(transport, nullptr);
    auto* dm = coreView->getCore().getIMixer()->getDeviceManager();
    // Gives -1 as long as the transport has no stream of this type, so a wait for a frame of at
    // least 0 is also a wait for the stream.
    const auto mainFrame = [&]
    {
        auto* stream = dynamic_cast<oc::AudioStream2*>(transport->getCurrentStream().get());
        return stream != nullptr ? stream->CurrentFrame() : juce::int64(-1);
    };
    // Playback is judged by the stream's position moving on, not by the transport's flag alone,
    // which could be set while no frames are played.
    const auto advances = [&]
    {
        const auto from = mainFrame();
        return pumpUntil([&] { return mainFrame() > from; }, 10000);
    };
    struct Case
    {
        const char* name;
        bool played, apply;
        int beginX; // where Apply's begin bar is dropped
    };
    // The medium is not reset between cases, so the last case starts with the begin stored by the
    // first. It drops the bar at 150 instead of 300 so that Apply again has a change to store and
    // applyTo returns true.
    for (const auto& c :
         {Case{"played, Apply of a moved begin", true, true, 300}, Case{"played, Cancel", true, false, 0},
          Case{"paused, Apply of a moved begin", false, true, 150}})
    {
        SCOPED_TRACE(c.name);
        transport->setCurrentTrackRef(ref, 0.0f, 0.0f, c.played);
        transport->setPlay(c.played); // the same track again keeps its stream
        ASSERT_TRUE(
            pumpUntil([&] { return mainFrame() >= 0 && transport->getPlaybackOnPlay() == c.played; }));
        if (c.played)
            ASSERT_TRUE(advances()) << "the main output plays before the dialog opens";
        {
            oc::TrimPanel panel(*coreView, ref);
            OnScreen screen(panel, 1000, 400);
            panel.setBounds(0, 0, 1000, 400);
            int result = -1;
            panel.onResult = [&](int r) { result = r; };
            auto& markers = panel.getOverview().getMarkers();
            ASSERT_TRUE(pumpUntil([&] { return markers.isPrepared(); }, 20000));
            // Opening the dialog pauses the transport; this holds at once for the case that was
            // already paused.
            EXPECT_TRUE(pumpUntil([&] { return !transport->getPlaybackOnPlay(); }));
            EXPECT_EQ(dm->getCurrentAudioDevice(), nullptr) << "the main device is stopped meanwhile";
            if (c.apply)
            {
                auto& bar = markers.getBeginMarker();
                screen.press(bar);
                screen.dragTo(markers, {c.beginX + bar.getWidth() / 2, 50});
                screen.release(bar);
                screen.click(panel.getApplyButton());
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(panel.applyTo(*lib));
            }
            else
            {
                screen.click(panel.getCancelButton());
                EXPECT_EQ(result, 0);
            }
        }
        // The dialog has been destroyed by now, and only then is the main output expected to
        // return, both the play state and the device.
        if (c.played)
        {
            EXPECT_TRUE(pumpUntil([&] { return transport->getPlaybackOnPlay(); }));
            EXPECT_NE(dm->getCurrentAudioDevice(), nullptr);
            EXPECT_TRUE(advances()) << "the main output plays again";
        }
        else
        {
            // Checking right away would prove little, so messages run for 300 ms, time for a
            // wrongly resumed playback to show itself, and the position must not have moved.
            const auto at = mainFrame();
            pumpFor(300);
            EXPECT_FALSE(transport->getPlaybackOnPlay()) << "a paused playback stays paused";
            EXPECT_EQ(mainFrame(), at);
        }
        // Each case leaves the transport stopped, so that the next one sets its own play state
        // from a known start.
        transport->setPlay(false);
        ASSERT_TRUE(pumpUntil([&] { return !transport->getPlaybackOnPlay(); }));
        coreView->flush();
    }
}

TEST_F(TrimPanelTest, CancelDuringTheScanOfAThreeHourRecordingStopsTheScanInsteadOfAwaitingIt)
{
    oc::TrackMedia::Ptr longMedium;
    auto longRef = addRecording(longQuietMp3(180), "three-hours.mp3", "Three Hours", longMedium);
    // 86,400,000 frames at 8 kHz. The length may fall short of that by up to one second.
    const juce::int64 threeHours = 3 * 3600 * 8000;
    ASSERT_GE(longMedium->getLengthInFrames(), threeHours - 8000);

    oc::Decoder::Ptr decoder; // outlives the dialog; the thumbnail itself must not outlive its thread
    {
        // Held by pointer so that the test can destroy the dialog at a chosen point, before it
        // looks at the decoder.
        auto open = std::make_unique<Open>(*this, longRef);
        auto& thumbnail = open->panel.getThumbnail();
        // At least one record shows that the scan has begun; with the check that it is not
        // finished, the cancel is sure to fall in the middle of it.
        ASSERT_TRUE(pumpUntil([&] { return thumbnail.getNumRecords() > 0; }, 20000));
        ASSERT_FALSE(thumbnail.isFinished()) << "the scan is still running when the user cancels";
        decoder = thumbnail.getDecoder();
        ASSERT_NE(decoder, nullptr);
        open->screen.click(open->panel.getCancelButton());
        EXPECT_EQ(open->result, 0);
        // The owner closes the dialog on its result: the waveform thread is asked to end and waited for.
        open.reset();
    }
    // Closing ended the scan where it stood, far from the end, and nothing decodes any more.
    const auto decoded = decoder->CurrentFrame();
    EXPECT_LT(decoded, threeHours / 2);
    pumpFor(200);
    EXPECT_EQ(decoder->CurrentFrame(), decoded);
}
