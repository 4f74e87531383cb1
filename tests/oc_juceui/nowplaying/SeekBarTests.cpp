/*
 * Drives a seek bar on a real window with simulated mouse input and checks how it maps pixels to
 * samples, which seeks it asks of its stream, what times it prints and how often it repaints.
 * Clicking, dragging and trimming run on generated MP3s played by the core, with a StreamWatcher
 * hearing where playback lands. The pictures, the texts and the repaint count use a ScriptedStream
 * handed straight to the bar, so the position is exactly the one announced. Stream news arrives
 * through the core view's call queue, so the tests wait for a length or flush before they look.
 */
#include "PlaybackUiFixture.h"

#include "../waveform/WaveformMedia.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/nowplaying/SeekBar.h>

#include <oc_data/media/TrackMedia.h>

using namespace orvane_test;

namespace
{
// Positions and lengths are counted in samples, so n * rate stands for n seconds. The 64-bit type
// carries over to the products.
constexpr juce::int64 rate = 44100;

class SeekBarTest : public PlaybackUiFixture
{
protected:
    void SetUp() override
    {
        PlaybackUiFixture::SetUp();
        openCore();
    }

    /** A bar of the transport panel's width on screen, holding whatever the mixer plays. */
    struct Shown
    {
        // The bar is declared before the screen, so the window goes first on destruction, after
        // aboutToClose() has run in the destructor's body.
        explicit Shown(SeekBarTest& t) : bar(*t.coreView), screen(bar, 346, 30)
        {
            bar.setBounds(0, 0, 346, 30);
            t.coreView->flush(); // what the mixer told the new bar
        }
        ~Shown() { bar.aboutToClose(); }
        oc::SeekBar bar;
        OnScreen screen;
    };

    /** Waits until the stream reports a position within a second of the frame. */
    bool landsNear(StreamWatcher& watcher, juce::int64 frame)
    {
        // Looks at the newest position alone, so older reports from before a seek cannot satisfy
        // it once a newer one has arrived. An empty list counts as not there yet.
        return waitFor(
            [&] { return !watcher.positions.empty() && std::abs(watcher.positions.back() - frame) < rate; });
    }
};
} // namespace

TEST_F(SeekBarTest, ClicksMoveTheStreamToTheFrameUnderThePointer)
{
    auto stream = play(recordingRef(minutesOfMp3(3), "audio/mpeg"));
    Shown shown(*this);
    auto& bar = shown.bar;
    // The stream reaches the bar by way of the mixer and its length may follow later; without a
    // length there is no scale to convert pixels with.
    ASSERT_TRUE(waitFor([&] { return bar.getStream() == stream && bar.getLength() > 0; }));
    StreamWatcher watcher(stream, *coreView);

    // The middle, three quarters and left of the line (the start); each is read before the click, since
    // the bar's left end moves with the width of the elapsed time.
    for (const int x : {173, 260, 2})
    {
        const auto wanted = bar.screenToSample(x);
        shown.screen.clickAt(bar, {x, 15});
        ASSERT_TRUE(landsNear(watcher, wanted)) << "x " << x << " wanted " << wanted;
        // The tolerance is twice that of landsNear(), because the stream plays on between the
        // landing and this look at the bar.
        EXPECT_TRUE(waitFor([&] { return std::abs(bar.getPosition() - wanted) < 2 * rate; }))
            << "x " << x << ": the bar shows " << bar.getPosition();
    }
    EXPECT_NEAR((double) bar.screenToSample(173), 0.5 * (double) bar.getLength(), 2.0 * rate);
}

TEST_F(SeekBarTest, ADragSendsOneSeekAtATimeAndTheReleasePointLast)
{
    auto stream = play(recordingRef(minutesOfMp3(3), "audio/mpeg"));
    Shown shown(*this);
    auto& bar = shown.bar;
    ASSERT_TRUE(waitFor([&] { return bar.getLength() > 0; }));
    // The wrapper records the seeks and passes them to the playing stream, so the bar must be
    // switched to it by hand; the mixer knows just the inner stream.
    CountingStream::Ptr counting(new CountingStream(stream));
    bar.OnCurrentStreamChanged(counting.get());
    ASSERT_TRUE(waitFor([&] { return bar.getLength() > 0; }));

    const auto started = juce::Time::getMillisecondCounter();
    shown.screen.pressAt(bar, {40, 15});
    // Sixty moves of 4 pixels take the pointer from x = 40 to x = 280, inside the 346 pixel bar,
    // so the release point is not clamped.
    constexpr int steps = 60;
    for (int i = 1; i <= steps; ++i)
        shown.screen.dragTo(bar, {40 + i * 4, 15});
    const auto wanted = bar.screenToSample(40 + steps * 4);
    shown.screen.releaseAt(bar, {40 + steps * 4, 15});
    const auto dragMs = (int) (juce::Time::getMillisecondCounter() - started);

    ASSERT_FALSE(counting->seeks.empty());
    // One seek in flight at a time, at least 100 ms each, plus the release.
    EXPECT_LE((int) counting->seeks.size(), 2 + dragMs / 100) << "drag of " << dragMs << " ms";
    // A drag of 500 ms may send 2 + 5 = 7 seeks by the bound above. This fixed bound of fewer than
    // 20 for 60 moves still holds the bar to account when a slow machine stretches the drag and
    // loosens the first one.
    EXPECT_LT((int) counting->seeks.size(), steps / 3);
    EXPECT_NEAR((double) counting->seeks.back(), (double) wanted, (double) rate);
    StreamWatcher watcher(stream, *coreView);
    EXPECT_TRUE(landsNear(watcher, counting->seeks.back()));
    // The local reference to the wrapper is destroyed before the bar is, so the bar lets go of it
    // first.
    bar.OnCurrentStreamChanged(nullptr);
}

TEST_F(SeekBarTest, ATrimmedMediumIsNeverPlayedBeforeItsInPoint)
{
    auto ref = recordingRef(minutesOfMp3(3), "audio/mpeg");
    auto media = dynamic_cast<oc::TrackMedia*>(ref->getITrackMedia().get());
    ASSERT_NE(media, nullptr);
    // Keeps the middle minute of three, samples 2,646,000 to 5,292,000. The points actually set
    // may differ a little, which is why they are read back below instead of being assumed.
    media->updateBeginFromSamplePos(10, 60 * rate);
    media->updateEndFromSamplePos(120 * rate);
    ASSERT_NEAR((double) media->getInSample(), 60.0 * rate, (double) rate);

    auto stream = play(ref);
    Shown shown(*this);
    auto& bar = shown.bar;
    ASSERT_TRUE(waitFor([&] { return bar.getLength() > 0; }));
    const auto in = media->getInSample(), out = media->getOutSample();
    // Pixels off either end are clamped to the kept part. The out point is exclusive, so the last
    // sample that can be reached is out - 1.
    EXPECT_EQ(bar.screenToSample(-50), in);
    EXPECT_EQ(bar.screenToSample(0), in);
    EXPECT_EQ(bar.screenToSample(400), out - 1);
    EXPECT_NEAR((double) bar.screenToSample(173), (double) (in + out) / 2.0, 2.0 * rate);

    StreamWatcher watcher(stream, *coreView);
    shown.screen.clickAt(bar, {173, 15});
    ASSERT_TRUE(landsNear(watcher, (in + out) / 2));
    // Drops the positions around the middle, so the loop below judges what was reported from the
    // second click on.
    watcher.positions.clear();
    shown.screen.clickAt(bar, {1, 15});
    ASSERT_TRUE(landsNear(watcher, in));
    pumpFor(300);
    for (auto frame : watcher.positions)
        EXPECT_GE(frame, in - rate / 2) << "played trimmed-away audio";
}

TEST_F(SeekBarTest, PicturesOfTheEmptyStartMiddleAndLongStates)
{
    struct Case
    {
        const char* name;
        juce::int64 length, position;
        bool hover;
    };
    // The last case stands at 3723 s of a two-hour stream, 1:02:03, to picture times that need an
    // hours field.
    const Case cases[] = {
        {"empty", 0, 0, false},
        {"start", 180 * rate, 0, false},
        {"middle-hover", 180 * rate, 95 * rate, true},
        {"over-one-hour", 2 * 3600 * rate, (3600 + 2 * 60 + 3) * rate, false},
    };
    oc::OVLookAndFeel dark;
    for (auto* palette :
         {static_cast<juce::LookAndFeel*>(&lightTheme()), static_cast<juce::LookAndFeel*>(&dark)})
    {
        for (const auto& c : cases)
        {
            Shown shown(*this);
            auto& bar = shown.bar;
            bar.setLookAndFeel(palette);
            // The empty case gets no stream at all, and as nothing was played through the mixer
            // the bar has nothing to show.
            if (c.length > 0)
            {
                ScriptedStream::Ptr scripted(new ScriptedStream(0, c.length, c.length, (long) rate));
                bar.OnCurrentStreamChanged(scripted.get());
                ASSERT_TRUE(waitFor([&] { return bar.getLength() == c.length; }));
                scripted->announcePosition(c.position);
                coreView->flush();
                if (c.hover)
                    shown.screen.moveTo(bar, {30, 15});
                pumpFor(30);
                EXPECT_EQ(bar.getPosition(), c.position);
            }
            const auto name = juce::String("seekbar-") + c.name + (palette == &dark ? "-dark" : "-light");
            writeScreenshot(bar, name);
            bar.OnCurrentStreamChanged(nullptr);
            bar.setLookAndFeel(nullptr);
        }
    }
}

TEST_F(SeekBarTest, TheLineSpansTheKeptPartAndTheElapsedTimeCountsFromTheInPoint)
{
    Shown shown(*this);
    auto& bar = shown.bar;
    // The kept part runs from 10 s to 70 s of a 100 s stream, so the duration has to read 60 s and
    // not 100 s.
    const juce::int64 in = 10 * rate, out = 70 * rate, length = 100 * rate;
    ScriptedStream::Ptr scripted(new ScriptedStream(in, out, length, (long) rate));
    bar.OnCurrentStreamChanged(scripted.get());
    ASSERT_TRUE(waitFor([&] { return bar.getLength() == length; }));

    const auto left = (int) bar.getBarLeft(), right = (int) bar.getBarRight();
    struct Case
    {
        int x;
        juce::int64 sample;
    };
    for (const auto& c : {Case{-20, in}, Case{left, in}, Case{right, out - 1}, Case{500, out - 1}})
        EXPECT_EQ(bar.screenToSample(c.x), c.sample) << c.x;

    // Before the in point the elapsed time reads zero, not the distance back to it.
    struct Text
    {
        juce::int64 position;
        const char* elapsed;
    };
    // The last position, 75 s, lies past the out point at 70 s: the elapsed time runs on to 01:05,
    // beyond the duration of 01:00, and is not clamped there.
    for (const auto& t : {Text{3 * rate, "00:00"}, Text{in, "00:00"}, Text{in + 65 * rate, "01:05"}})
    {
        scripted->announcePosition(t.position);
        coreView->flush();
        EXPECT_EQ(bar.getElapsedText(), t.elapsed) << t.position;
    }
    EXPECT_EQ(bar.getDurationText(), "01:00");
    // A scripted stream does not move on by itself, so the mapping is the same at the click and
    // the seek can be compared exactly. Press and release together must give a single seek.
    const auto click = bar.screenToSample((left + right) / 2);
    shown.screen.clickAt(bar, {(left + right) / 2, 15});
    ASSERT_EQ(scripted->seeks.size(), 1u);
    EXPECT_EQ(scripted->seeks[0], click);
    bar.OnCurrentStreamChanged(nullptr);
}

TEST_F(SeekBarTest, PlaybackRepaintsOnlyTheBarOncePerWholeSecond)
{
    // The bar lets its parent show through, so each of its repaints paints the parent, clipped to the bar.
    struct Parent : juce::Component
    {
        explicit Parent(oc::CoreView& view) : bar(view) { addAndMakeVisible(bar); }
        ~Parent() override { bar.aboutToClose(); }
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colours::white);
            ++paints;
            if (!bar.getBounds().contains(g.getClipBounds()))
                ++outsideTheBar;
        }
        oc::SeekBar bar;
        int paints = 0, outsideTheBar = 0;
    } parent(*coreView);
    OnScreen screen(parent, 346, 60);
    parent.bar.setBounds(0, 15, 346, 30);
    coreView->flush(); // what the mixer told the new bar
    ScriptedStream::Ptr scripted(new ScriptedStream(0, 100 * rate, 100 * rate, (long) rate));
    parent.bar.OnCurrentStreamChanged(scripted.get());
    ASSERT_TRUE(waitFor([&] { return parent.bar.getLength() == 100 * rate; }));
    // The window's first paints have to be over before the counters are cleared, or they would be
    // counted as playback repaints.
    screen.waitForExposure();
    pumpFor(50);
    parent.paints = parent.outsideTheBar = 0;

    // A minute of playback reported four times a second, each report given time to paint: the start and
    // every whole second repaint, the bar alone.
    for (juce::int64 frame = rate / 4; frame <= 60 * rate; frame += rate / 4)
    {
        scripted->announcePosition(frame);
        coreView->flush();
        pumpFor(20);
    }
    EXPECT_EQ(parent.bar.getElapsedText(), "01:00");
    EXPECT_EQ(parent.outsideTheBar, 0);
    // Sixty seconds plus the start allow at most 61 paints; the lower bound leaves room for a few
    // that were merged into one.
    EXPECT_GE(parent.paints, 55);
    EXPECT_LE(parent.paints, 61);
    parent.bar.OnCurrentStreamChanged(nullptr);
}
