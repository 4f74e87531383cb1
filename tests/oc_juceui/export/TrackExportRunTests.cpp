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
} // namespace
