#include "../dialogs/DialogTestSupport.h"
#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>

#include <oc_juceui/export/ErrorConflictPanel.h>
#include <oc_juceui/export/OverwriteConflictPanel.h>
#include <oc_juceui/export/TrackExportRun.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_data/library/Artist.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>

#include <oc_basics/settings/Options.h>

#include <gtest/gtest.h>

namespace
{
using namespace oc;
using orvane_test::pumpFor;
using orvane_test::pumpUntil;
using orvane_test::TempFolder;

/** Real MP3 recordings in a temp storage folder, an export folder, and a window hosting the export the
    way the main panel does. */
class TrackExportRunTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sources = std::make_unique<TempFolder>();
        const auto wav = sources->getChild("tone.wav").getFullPathName();
        ASSERT_EQ(orvane_test::runProcess(
                      {"sox", "-n", "-r", "44100", "-c", "2", wav, "synth", "2", "sine", "440"}),
                  0);
        ASSERT_EQ(orvane_test::runProcess(
                      {"lame", "--quiet", "-b", "128", wav, sources->getChild("tone.mp3").getFullPathName()}),
                  0);
    }
    static void TearDownTestSuite() { sources.reset(); }

    void SetUp() override
    {
        orvane_test::lightTheme();
        storage = temp.getChild("storage");
        storage.getChildFile("medias").createDirectory();
        Options::StorageDirectory(storage);
        exportFolder = temp.getChild("export");
        exportFolder.createDirectory();
        Options::ExportDirectory(exportFolder);
        Options::ExportToiTunes(false);
        Options::ExportFilenameTemplate(0);
        Options::AddID3Tag(false);
        radio = Radio::New();
        host.setSize(700, 500);
        screen = std::make_unique<orvane_test::OnScreen>(host, 700, 500);
    }

    void TearDown() override
    {
        run.reset();
        orvane_test::closeEveryModalWindow();
        screen.reset();
    }

    /** A reference to a recording; finished unless still recording; the file deleted when missing. */
    ITrackRef::Ptr track(const juce::String& title, bool finished = true, bool missing = false,
                         const juce::File& sourceFile = {})
    {
        const auto relative = "medias/" + title + ".mp3";
        const auto source = sourceFile != juce::File() ? sourceFile : sources->getChild("tone.mp3");
        if (!missing)
            EXPECT_TRUE(source.copyFileTo(storage.getChildFile(relative)));
        auto media = TrackMedia::New(radio, relative, "audio/mpeg");
        media->bytesWritten((size_t) source.getSize());
        if (finished)
            media->finishWriting(source.getSize());
        Track::Ptr t = new Track();
        t->setTitle(title);
        Artist::Ptr artist = new Artist();
        artist->Name("A");
        t->setArtist(artist);
        return new TrackRef(nullptr, t, media);
    }

    void start(const TrackExport::TrackRefs& refs)
    {
        ended = false;
        run = std::make_unique<TrackExportRun>(host, refs, "", [this] { ended = true; });
    }

    /** The conflict or error panel in front, once it shows. */
    template <typename Panel>
    Panel* waitForDialog()
    {
        Panel* panel = nullptr;
        pumpUntil(
            [&]
            {
                panel = orvane_test::findShown<Panel>();
                return panel != nullptr;
            },
            20000);
        return panel;
    }

    /** Clicks the named button of the dialog in front (a new one: the previous window must have gone). */
    template <typename Panel>
    bool answer(const juce::String& buttonName, bool always = false)
    {
        auto* panel = waitForDialog<Panel>();
        if (panel == nullptr)
            return false;
        orvane_test::PeerInput input(*panel);
        if (always)
            for (auto* child : panel->getChildren())
                if (auto* toggle = dynamic_cast<juce::ToggleButton*>(child))
                    input.click(*toggle);
        auto* target = button(*panel, buttonName);
        if (target == nullptr)
            return false;
        juce::Component::SafePointer<juce::Component> window(panel->getTopLevelComponent());
        input.click(*target);
        ++dialogsAnswered;
        return pumpUntil([&] { return window == nullptr || !window->isShowing(); });
    }

    bool waitForFinish()
    {
        return pumpUntil([this] { return run != nullptr && run->getPanel().getFinishText().isNotEmpty(); },
                         30000);
    }

    juce::Button* button(juce::Component& panel, const juce::String& name)
    {
        for (auto* child : panel.getChildren())
            if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getName() == name)
                return b;
        return nullptr;
    }

    static inline std::unique_ptr<TempFolder> sources;
    orvane_test::ScopedOptions options;
    TempFolder temp;
    juce::File storage, exportFolder;
    Radio::Ptr radio;
    juce::Component host;
    std::unique_ptr<orvane_test::OnScreen> screen;
    std::unique_ptr<TrackExportRun> run;
    bool ended = false;
    int dialogsAnswered = 0;
};

TEST_F(TrackExportRunTest, FinishCountsOnlyTheTracksReallyExported)
{
    start({track("One"), track("Two"), track("Growing", false), track("Three")});
    ASSERT_TRUE(waitForFinish());
    const auto text = run->getPanel().getFinishText();
    EXPECT_TRUE(text.contains("Exported 3 of 4 tracks to " + exportFolder.getFullPathName())) << text;
    EXPECT_TRUE(text.contains("1 still recording")) << text;
    for (auto name : {"A - One.mp3", "A - Two.mp3", "A - Three.mp3"})
        EXPECT_GT(exportFolder.getChildFile(name).getSize(), 10000) << name;
    EXPECT_FALSE(exportFolder.getChildFile("A - Growing.mp3").exists());

    orvane_test::writeScreenshot(run->getPanel(), "export-finished-light");
    orvane_test::PeerInput input(run->getPanel());
    auto* ok = button(run->getPanel(), "Cancel Button");
    ASSERT_NE(ok, nullptr);
    input.click(*ok);
    EXPECT_TRUE(pumpUntil([this] { return ended; }));
}

struct ConflictCase
{
    const char* name;
    const char* button;
    bool always;
    bool replaced, keptBoth;
    friend void PrintTo(const ConflictCase& c, std::ostream* out) { *out << c.name; }
};

class TrackExportConflictTest : public TrackExportRunTest, public ::testing::WithParamInterface<ConflictCase>
{
};

TEST_P(TrackExportConflictTest, EveryConflictFollowsTheChosenAction)
{
    const auto& param = GetParam();
    for (auto name : {"A - One.mp3", "A - Two.mp3"})
        ASSERT_TRUE(exportFolder.getChildFile(name).replaceWithText("mine"));
    start({track("One"), track("Two")});

    ASSERT_TRUE(answer<OverwriteConflictPanel>(param.button, param.always));
    if (!param.always)
        ASSERT_TRUE(answer<OverwriteConflictPanel>(param.button));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(dialogsAnswered, param.always ? 1 : 2) << "a ticked choice is not asked again";

    for (auto name : {"A - One", "A - Two"})
    {
        const auto file = exportFolder.getChildFile(juce::String(name) + ".mp3");
        if (param.replaced)
            EXPECT_GT(file.getSize(), 10000) << name;
        else
            EXPECT_EQ(file.loadFileAsString(), "mine") << name;
        EXPECT_EQ(exportFolder.getChildFile(juce::String(name) + " (1).mp3").getSize() > 10000,
                  param.keptBoth)
            << name;
    }
    const auto text = run->getPanel().getFinishText();
    EXPECT_TRUE(text.contains(param.replaced || param.keptBoth ? "Exported 2 of 2" : "Exported 0 of 2"))
        << text;
}

INSTANTIATE_TEST_SUITE_P(Choices, TrackExportConflictTest,
                         ::testing::Values(ConflictCase{"ReplaceOnce", "Overwrite", false, true, false},
                                           ConflictCase{"ReplaceAlways", "Overwrite", true, true, false},
                                           ConflictCase{"KeepOnce", "Keep Existing", false, false, false},
                                           ConflictCase{"KeepAlways", "Keep Existing", true, false, false},
                                           ConflictCase{"KeepBothOnce", "Keep Both", false, false, true},
                                           ConflictCase{"KeepBothAlways", "Keep Both", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackExportRunTest, CopyFailuresAreRetriedSkippedOrSkippedForGood)
{
    start({track("Lost1", true, true), track("Lost2", true, true), track("Lost3", true, true)});
    ASSERT_TRUE(answer<ErrorConflictPanel>("Retry"));
    ASSERT_TRUE(answer<ErrorConflictPanel>("Skip"));
    ASSERT_TRUE(answer<ErrorConflictPanel>("SkipAllErrorTracks"));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(dialogsAnswered, 3) << "after Skip all no further dialog";
    const auto text = run->getPanel().getFinishText();
    EXPECT_TRUE(text.contains("Exported 0 of 3")) << text;
    EXPECT_TRUE(text.contains("3 failed")) << text;
    EXPECT_TRUE(exportFolder.findChildFiles(juce::File::findFiles, true, "*").isEmpty());
}

TEST_F(TrackExportRunTest, CancelDuringALongCopyKeepsTheWindowAliveAndLeavesNoFile)
{
    // A 300 MB recording, sparse so that making it costs nothing.
    const auto big = storage.getChildFile("medias/Big.mp3");
    ASSERT_EQ(orvane_test::runProcess({"truncate", "-s", "300M", big.getFullPathName()}), 0);
    start({track("Big", true, true, big)});
    ASSERT_TRUE(pumpUntil(
        [&] { return !exportFolder.findChildFiles(juce::File::findFiles, false, "*.part").isEmpty(); },
        20000));

    struct GapTimer : juce::Timer
    {
        double last = juce::Time::getMillisecondCounterHiRes(), longest = 0;
        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longest = juce::jmax(longest, now - last);
            last = now;
        }
    } ticks;
    ticks.startTimer(10);

    auto* cancel = button(run->getPanel(), "Cancel Button");
    ASSERT_NE(cancel, nullptr);
    orvane_test::PeerInput(run->getPanel()).click(*cancel);
    EXPECT_TRUE(!cancel->isEnabled() || ended) << "the button greys while the copy stops";
    ASSERT_TRUE(pumpUntil([this] { return ended; }, 20000));
    ticks.stopTimer();
    RecordProperty("longest_timer_gap_ms", juce::String(ticks.longest, 1).toStdString());
    // A wait on the worker would stall the message thread for the whole copy.
    EXPECT_LT(ticks.longest, 2000.0);
    EXPECT_TRUE(exportFolder.findChildFiles(juce::File::findFiles, true, "*").isEmpty())
        << "neither the track nor its temporary file stays";
}
} // namespace
