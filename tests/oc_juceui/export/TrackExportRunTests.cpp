/*
 * Exports real recordings through TrackExportRun and TrackExportFlow and checks both the files on
 * disk and the text shown at the end. The fixture makes one MP3 for the suite, points the options
 * at temporary folders and gives each run a host component on screen. A typical test builds track
 * references with track(), hands them to start(), clicks through conflict or error dialogs with
 * answer() and then waits for the finish text. Because the export works while messages are being
 * pumped, each step waits for a visible result before the next begins. The later tests go through
 * the settings dialog or its panels instead of starting a run directly.
 */
#include "../dialogs/DialogTestSupport.h"
#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>
#include <common/TempFolder.h>

#include <oc_juceui/export/ErrorConflictPanel.h>
#include <oc_juceui/export/OverwriteConflictPanel.h>
#include <oc_juceui/export/TrackExportFlow.h>
#include <oc_juceui/export/TrackExportRun.h>
#include <oc_juceui/general/OVLookAndFeel.h>

#include <oc_data/library/Artist.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>
#include <oc_data/tracks/Track.h>
#include <oc_data/tracks/TrackRef.h>

#include <oc_basics/native/DesktopLauncher.h>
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
    // Runs once per suite because encoding is slow compared with copying. Two seconds at 128
    // kbit/s give about 32,000 bytes, so a size above 10,000 in the tests below proves that a real
    // recording was written and not the four-byte text "mine".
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

    // Sets the options the tests rely on before any export object exists. The storage folder must
    // match the one track() copies into, since a media is given only the relative path
    // "medias/<title>.mp3".
    void SetUp() override
    {
        orvane_test::lightTheme();
        storage = temp.getChild("storage");
        storage.getChildFile("medias").createDirectory();
        Options::StorageDirectory(storage);
        exportFolder = temp.getChild("export");
        exportFolder.createDirectory();
        Options::ExportDirectory(exportFolder);
        // The baseline is a plain file copy: no playlist and no tag. Template 0 yields names such
        // as "A - One.mp3", which the tests look for by exact name.
        Options::ExportToiTunes(false);
        Options::ExportFilenameTemplate(0);
        Options::AddID3Tag(false);
        radio = Radio::New();
        host.setSize(700, 500);
        screen = std::make_unique<orvane_test::OnScreen>(host, 700, 500);
    }

    // The run goes first because it was given a reference to host and a callback that captures
    // this fixture. Dialogs it left open are closed next, and the window around host goes last.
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
        // For a missing track nothing is put into storage, yet the media below still reports the
        // full size as written. The track therefore looks like a normal finished recording until
        // its file is needed.
        if (!missing)
            EXPECT_TRUE(source.copyFileTo(storage.getChildFile(relative)));
        auto media = TrackMedia::New(radio, relative, "audio/mpeg");
        // The bytes are reported for each recording, but only finishWriting() ends it. Leaving
        // that call out is what makes a track count as still recording.
        media->bytesWritten((size_t) source.getSize());
        if (finished)
            media->finishWriting(source.getSize());
        Track::Ptr t = new Track();
        t->setTitle(title);
        // Every track gets the artist "A", which is where the "A - " prefix and the "A/" folder in
        // the expected file names come from.
        Artist::Ptr artist = new Artist();
        artist->Name("A");
        t->setArtist(artist);
        return new TrackRef(nullptr, t, media);
    }

    // Clears the flag before the run is built, so that a true value can only come from this run.
    // The playlist name is left empty.
    void start(const TrackExport::TrackRefs& refs)
    {
        ended = false;
        run = std::make_unique<TrackExportRun>(host, refs, "", [this] { ended = true; });
    }

    /** The conflict or error panel in front, once it shows. */
    template <typename Panel>
    Panel* waitForDialog()
    {
        // Filled in by the predicate, which is asked again and again while messages are pumped. It
        // is still null if the wait runs out, so callers must check it.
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
        // Ticks each toggle that is a direct child of the panel. This has to happen before the
        // button is clicked, because that click closes the dialog.
        if (always)
            for (auto* child : panel->getChildren())
                if (auto* toggle = dynamic_cast<juce::ToggleButton*>(child))
                    input.click(*toggle);
        auto* target = button(*panel, buttonName);
        if (target == nullptr)
            return false;
        // The window is remembered before the click, since the panel may be deleted by it. The
        // SafePointer turns null on deletion, so the wait below covers a window that is deleted as
        // well as one that is only hidden.
        juce::Component::SafePointer<juce::Component> window(panel->getTopLevelComponent());
        input.click(*target);
        ++dialogsAnswered;
        // Without this wait the next answer() could find the same panel again and click a dialog
        // that is already closing.
        return pumpUntil([&] { return window == nullptr || !window->isShowing(); });
    }

    // The panel's finish text is empty until the run has ended, so a non-empty text is the signal.
    // It also appears when tracks failed or were skipped; the caller checks the wording.
    bool waitForFinish()
    {
        return pumpUntil([this] { return run != nullptr && run->getPanel().getFinishText().isNotEmpty(); },
                         30000);
    }

    // Compares the component name, not the visible button text, and looks only at direct children.
    // findChild() further down searches deeper and accepts the button text too.
    juce::Button* button(juce::Component& panel, const juce::String& name)
    {
        for (auto* child : panel.getChildren())
            if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getName() == name)
                return b;
        return nullptr;
    }

    // Static so that the encoded tone outlives the single tests. The conflict suite derives from
    // this fixture and shares the pointer, which its own suite set-up fills again.
    static inline std::unique_ptr<TempFolder> sources;
    orvane_test::ScopedOptions options;
    TempFolder temp;
    juce::File storage, exportFolder;
    Radio::Ptr radio;
    juce::Component host;
    std::unique_ptr<orvane_test::OnScreen> screen;
    // Declared after host and screen so that it would also be destroyed before them if TearDown
    // had not released it.
    std::unique_ptr<TrackExportRun> run;
    bool ended = false;
    int dialogsAnswered = 0;
};

// Four tracks go in, and "Growing" has not finished writing. The result must be 3 of 4 with one
// reported as still recording, and no file may appear for that one.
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
    // The same button that cancels a running export closes the panel once it has finished, so
    // clicking it here must call the end callback.
    auto* ok = button(run->getPanel(), "Cancel Button");
    ASSERT_NE(ok, nullptr);
    input.click(*ok);
    EXPECT_TRUE(pumpUntil([this] { return ended; }));
}

// One button of the overwrite dialog, with or without the "always" toggle, and the outcome
// expected for both tracks. With replaced the old file is overwritten; with keptBoth it stays and
// the export gets a new name; with neither the track is not exported.
struct ConflictCase
{
    const char* name;
    const char* button;
    bool always;
    bool replaced, keptBoth;
    // Found by GoogleTest through the argument type, so that a failure prints the case name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ConflictCase& c, std::ostream* out) { *out << c.name; }
};

class TrackExportConflictTest : public TrackExportRunTest, public ::testing::WithParamInterface<ConflictCase>
{
};

TEST_P(TrackExportConflictTest, EveryConflictFollowsTheChosenAction)
{
    // Files holding only "mine" are placed under the names the export will choose, so both tracks
    // meet a conflict. The text later tells an untouched file from an overwritten one.
    const auto& param = GetParam();
    for (auto name : {"A - One.mp3", "A - Two.mp3"})
        ASSERT_TRUE(exportFolder.getChildFile(name).replaceWithText("mine"));
    start({track("One"), track("Two")});

    ASSERT_TRUE(answer<OverwriteConflictPanel>(param.button, param.always));
    // Without the toggle the second track asks again and needs its own answer. With it a second
    // dialog must not come, which the count of answered dialogs confirms.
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
        // For KeepBothOnce, "A - One.mp3" still reads "mine" and "A - One (1).mp3" holds the
        // recording. In the other cases the numbered file does not exist, and JUCE reports size 0
        // for it, so the comparison is false as expected.
        EXPECT_EQ(exportFolder.getChildFile(juce::String(name) + " (1).mp3").getSize() > 10000,
                  param.keptBoth)
            << name;
    }
    // Keeping the existing file means that nothing was exported, hence 0 of 2. Replacing and
    // keeping both each count as 2 of 2.
    const auto text = run->getPanel().getFinishText();
    EXPECT_TRUE(text.contains(param.replaced || param.keptBoth ? "Exported 2 of 2" : "Exported 0 of 2"))
        << text;
}

// Each of the three buttons is run with and without the toggle. The names become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Choices, TrackExportConflictTest,
                         ::testing::Values(ConflictCase{"ReplaceOnce", "Overwrite", false, true, false},
                                           ConflictCase{"ReplaceAlways", "Overwrite", true, true, false},
                                           ConflictCase{"KeepOnce", "Keep Existing", false, false, false},
                                           ConflictCase{"KeepAlways", "Keep Existing", true, false, false},
                                           ConflictCase{"KeepBothOnce", "Keep Both", false, false, true},
                                           ConflictCase{"KeepBothAlways", "Keep Both", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source files never existed, so Retry fails again and brings the dialog back for Lost1. Skip
// then gives up Lost1, and the skip-all answer at Lost2 covers Lost3 as well. That makes three
// dialogs and three failures.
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
    // The missing flag is set only to stop track() from copying: the big file already lies at the
    // path the recording will have. It is still passed as the source so that its size is reported
    // to the media.
    start({track("Big", true, true, big)});
    // A .part file in the export folder shows that the copy has begun. Cancelling earlier would
    // not test stopping in the middle of a file.
    ASSERT_TRUE(pumpUntil(
        [&] { return !exportFolder.findChildFiles(juce::File::findFiles, false, "*.part").isEmpty(); },
        20000));

    // Measures how long the message thread was kept from running its timers. Callbacks are due
    // about every 10 ms, so a much longer gap means that something blocked the thread.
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
    // A quick stop may already have ended the run by the time the click returns, so either state
    // is right. The button can still be read then, because the fixture keeps the run until
    // TearDown.
    EXPECT_TRUE(!cancel->isEnabled() || ended) << "the button greys while the copy stops";
    ASSERT_TRUE(pumpUntil([this] { return ended; }, 20000));
    ticks.stopTimer();
    RecordProperty("longest_timer_gap_ms", juce::String(ticks.longest, 1).toStdString());
    // A wait on the worker would stall the message thread for the whole copy.
    EXPECT_LT(ticks.longest, 2000.0);
    // The search is recursive and takes every name, so a leftover .part file fails it just as a
    // half-written MP3 would.
    EXPECT_TRUE(exportFolder.findChildFiles(juce::File::findFiles, true, "*").isEmpty())
        << "neither the track nor its temporary file stays";
}

/** Finds a child of any depth by name and type. */
template <typename Type>
Type* findChild(juce::Component& parent, const juce::String& name)
{
    // Goes depth first: a child is tested before its own children, and its whole branch before the
    // next sibling. An empty name takes the first component of the type, which suits a dialog with
    // one editor or one combo box. Returns null when nothing matches.
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*>(child);
            typed != nullptr && (name.isEmpty() || child->getName() == name ||
                                 (dynamic_cast<juce::Button*>(child) != nullptr &&
                                  dynamic_cast<juce::Button*>(child)->getButtonText() == name)))
            return typed;
        if (auto* found = findChild<Type>(*child, name))
            return found;
    }
    return nullptr;
}

TEST_F(TrackExportRunTest, ExportDialogControlsWriteTheirSettingsAndExportStartsTheRun)
{
    // Stored before the flow starts, because the dialog is expected to come up showing these
    // values.
    Options::ExportToiTunesPlaylist("Stored list");
    Options::AddID3Tag(true);
    Options::AddAlbumCoverToID3Tag(true);
    TrackExportFlow flow(host);
    // The empty second argument means that no playlist name is given, so the editor shows the
    // stored name and edits go back to the option.
    flow.start({track("One")}, "");
    ASSERT_TRUE(pumpUntil([&] { return flow.getDialog() != nullptr && flow.getDialog()->isShowing(); }));
    auto& dialog = *flow.getDialog();
    orvane_test::PeerInput input(dialog);

    auto* folder = findChild<juce::ToggleButton>(dialog, "Folder");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->getToggleState());
    EXPECT_FALSE(folder->isEnabled()) << "the file is always written";

    // Pairs a toggle's label with a reader for the option it should change, so one loop can check
    // them all.
    struct ToggleCase
    {
        const char* text;
        std::function<bool()> setting;
    };
    const ToggleCase toggles[] = {
        {"Add to playlist", [] { return Options::ExportToiTunes(); }},
        {"Add ID3 Tag to file", [] { return Options::AddID3Tag(); }},
        {"Add Album Cover to ID3 Tag", [] { return Options::AddAlbumCoverToID3Tag(); }}};
    for (const auto& c : toggles)
    {
        auto* toggle = findChild<juce::ToggleButton>(dialog, c.text);
        ASSERT_NE(toggle, nullptr) << c.text;
        // The option starts as false for the playlist and true for the other two, so the test
        // compares with the value before the click. The second click restores it, which leaves
        // tagging on again when the cover toggle has its turn.
        const bool before = c.setting();
        input.click(*toggle);
        EXPECT_EQ(c.setting(), !before) << c.text;
        input.click(*toggle);
        EXPECT_EQ(c.setting(), before) << c.text;
    }

    auto* editor = findChild<juce::TextEditor>(dialog, {});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(), "Stored list");
    input.click(*editor);
    editor->grabKeyboardFocus(); // no window manager hands the focus over under Xvfb
    // Selecting everything makes the typed text replace "Stored list" rather than extend it.
    editor->selectAll();
    input.type("Road trip");
    pumpFor(50); // the editor tells its listeners through a message
    EXPECT_EQ(Options::ExportToiTunesPlaylist(), "Road trip")
        << "an empty name given: the stored one is edited";

    auto* templates = findChild<juce::ComboBox>(dialog, {});
    ASSERT_NE(templates, nullptr);
    templates->setSelectedItemIndex(4); // as the popup's choice does, notifying asynchronously
    pumpFor(50);
    EXPECT_EQ(Options::ExportFilenameTemplate(), 4);

    // The loop left this option at false, so a single click turns it on for the run.
    input.click(*findChild<juce::ToggleButton>(dialog, "Add to playlist"));
    ASSERT_TRUE(Options::ExportToiTunes());
    orvane_test::writeScreenshot(dialog, "export-dialog-light");
    auto* exportButton = findChild<juce::Button>(dialog, "Export Button");
    ASSERT_NE(exportButton, nullptr);
    input.click(*exportButton);
    // From here on the test asks the flow for the run and no longer uses the dialog reference,
    // since the dialog may be gone after the export click.
    ASSERT_TRUE(pumpUntil([&] { return flow.getRun() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return flow.getRun()->getPanel().getFinishText().isNotEmpty(); }, 30000));
    // Template 4 places the file in a folder named after the artist, "A/One.mp3", where template 0
    // would have given "A - One.mp3".
    EXPECT_TRUE(exportFolder.getChildFile("A/One.mp3").existsAsFile()) << "the chosen template is used";
    EXPECT_TRUE(flow.getRun()->getPanel().getFinishText().contains("Road trip"));
}

TEST_F(TrackExportRunTest, OpenShowsTheFolderAndEndsTheDialogWithoutExporting)
{
    juce::StringArray launched;
    // Records the arguments instead of starting a program, and returns true as a successful launch
    // would. It refers to the local list above, so it is removed again at the end of the test.
    DesktopLauncher::setRunner(
        [&](const juce::StringArray& args)
        {
            launched.addArray(args);
            return true;
        });
    Options::HomePageUrl("https://maker.example");
    TrackExportFlow flow(host);
    flow.start({track("One")}, "Given");
    ASSERT_TRUE(pumpUntil([&] { return flow.getDialog() != nullptr && flow.getDialog()->isShowing(); }));
    orvane_test::PeerInput input(*flow.getDialog());
    auto* editor = findChild<juce::TextEditor>(*flow.getDialog(), {});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(), "Given");
    editor->grabKeyboardFocus();
    input.type("x");
    pumpFor(50);
    // A name passed to start() can still be edited, but the change stays in the dialog. With an
    // empty name, as in the test before, the same typing would reach the stored option.
    EXPECT_EQ(flow.getDialog()->getPlaylistName(), "Givenx");
    EXPECT_NE(Options::ExportToiTunesPlaylist(), "Givenx") << "a given name is for this export only";

    input.click(*findChild<juce::Button>(*flow.getDialog(), "Legal information"));
    EXPECT_TRUE(launched.contains("https://maker.example/en/legal")) << launched.joinIntoString(" ");

    input.click(*findChild<juce::Button>(*flow.getDialog(), "Export Folder Open Button"));
    EXPECT_TRUE(launched.contains(exportFolder.getFullPathName())) << launched.joinIntoString(" ");
    EXPECT_TRUE(pumpUntil([&] { return flow.getDialog() == nullptr; }));
    // Leaves time for a run to appear by mistake after the dialog has closed, so that the two
    // checks below mean something.
    pumpFor(200);
    EXPECT_EQ(flow.getRun(), nullptr);
    EXPECT_TRUE(exportFolder.findChildFiles(juce::File::findFiles, true, "*").isEmpty());
    DesktopLauncher::setRunner(nullptr);
}

TEST_F(TrackExportRunTest, AnExportFolderThatCannotBeWrittenIsRefused)
{
    SettingsExportPanel page("");
    // A regular file stands where the folder should be, so nothing can be written into it. The
    // refusal must return false and leave the option as it was.
    ASSERT_TRUE(temp.getChild("plain").replaceWithText("x"));
    EXPECT_FALSE(page.useExportFolder(temp.getChild("plain")));
    EXPECT_EQ(Options::ExportDirectory(), exportFolder);
    orvane_test::closeEveryModalWindow();
    // This folder does not exist yet. Accepting it must create it as well as store it.
    EXPECT_TRUE(page.useExportFolder(temp.getChild("Elsewhere")));
    EXPECT_EQ(Options::ExportDirectory(), temp.getChild("Elsewhere"));
    EXPECT_TRUE(temp.getChild("Elsewhere").isDirectory());
}

TEST_F(TrackExportRunTest, ScreenshotsInBothPalettes)
{
    const auto target = exportFolder.getChildFile("A - One.mp3");
    ASSERT_TRUE(target.replaceWithText("mine"));
    const auto source = sources->getChild("tone.mp3");
    // Declared outside the loop because it becomes the default look and feel. The last line of the
    // test puts the light one back before this object is destroyed.
    oc::OVLookAndFeel dark;
    for (auto* theme : std::initializer_list<juce::LookAndFeel*>{&orvane_test::lightTheme(), &dark})
    {
        juce::LookAndFeel::setDefaultLookAndFeel(theme);
        const juce::String suffix = theme == &dark ? "-dark" : "-light";
        {
            // Each panel has its own block, so it is gone before the next one opens and before the
            // default theme changes. The screen is declared after the panel and is therefore
            // destroyed first.
            OverwriteConflictPanel overwrite(source, target);
            orvane_test::OnScreen screen(overwrite, overwrite.getWidth(), overwrite.getHeight());
            pumpFor(50);
            EXPECT_GE(overwrite.getHeight(), 300);
            orvane_test::writeScreenshot(overwrite, "export-overwrite" + suffix);
        }
        {
            ErrorConflictPanel error(source, target);
            orvane_test::OnScreen screen(error, error.getWidth(), error.getHeight());
            pumpFor(50);
            orvane_test::writeScreenshot(error, "export-error" + suffix);
        }
        {
            ExportSettingsDialog dialog({}, "");
            orvane_test::OnScreen screen(dialog, 545, 500);
            pumpFor(50);
            orvane_test::writeScreenshot(dialog, "export-dialog" + suffix);
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}
} // namespace
