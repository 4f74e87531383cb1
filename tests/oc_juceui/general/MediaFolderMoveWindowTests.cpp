/*
 * Runs a media folder move through its window, once to success and once into a failure that ends
 * in an alert box. The fixture fills an old folder with four small files; each test starts the
 * move and pumps the message loop until the result callback has run. The checks then compare the
 * reported result with what is on disk.
 */
#include "../dialogs/DialogTestSupport.h"
#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>

#include <oc_juceui/general/MediaFolderMoveWindow.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace oc;
using orvane_test::pumpUntil;

class MediaFolderMoveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvane_test::lightTheme();
        oldFolder = temp.getChild("old");
        for (auto path : {"medias/r1.mp3", "albums/17.jpg", "artists/4", "radios/9.png"})
        {
            oldFolder.getChildFile(path).getParentDirectory().createDirectory();
            // Each file holds its own relative path as text, so the content alone tells a test
            // that the right file arrived.
            ASSERT_TRUE(oldFolder.getChildFile(path).replaceWithText(path));
        }
    }

    std::optional<MediaFolderMover::Result> move(const juce::File& newFolder)
    {
        std::optional<MediaFolderMover::Result> result;
        MediaFolderMoveWindow::start(oldFolder, newFolder, 0, [&](const auto& r) { result = r; });
        return pumpUntil([&] { return result.has_value(); }, 20000) ? result : std::nullopt;
    }

    orvane_test::ScopedOptions options;
    orvane_test::TempFolder temp;
    juce::File oldFolder;
};

TEST_F(MediaFolderMoveWindowTest, ASuccessfulMoveReportsWithoutABox)
{
    const auto result = move(temp.getChild("new"));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(temp.getChild("new/radios/9.png").loadFileAsString(), "radios/9.png");
}

TEST_F(MediaFolderMoveWindowTest, AFailedMoveNamesTheFilesLeftAndKeepsEverything)
{
    const auto newFolder = temp.getChild("new");
    newFolder.createDirectory();
    // A plain file named radios stands where the move needs a folder, so radios/9.png has nowhere
    // to go while the other three files can still be copied.
    newFolder.getChildFile("radios").replaceWithText("in the way");

    std::optional<MediaFolderMover::Result> result;
    MediaFolderMoveWindow::start(oldFolder, newFolder, 0, [&](const auto& r) { result = r; });
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (alert = orvane_test::findAlert("File copying failed")) != nullptr; }, 20000));
    EXPECT_FALSE(result.has_value()) << "the caller hears of it once the box is closed";
    orvane_test::writeScreenshot(*alert, "media-folder-move-failed");
    auto* ok = orvane_test::findButton(*alert, "OK");
    ASSERT_NE(ok, nullptr);
    orvane_test::PeerInput(*alert).click(*ok);
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, MediaFolderMover::Outcome::filesNotMoved);
    EXPECT_EQ(result->filesLeft, juce::StringArray{"radios/9.png"});
    // This file had no obstacle, yet it must still be in the old folder: one file left behind
    // keeps the originals in place.
    EXPECT_EQ(oldFolder.getChildFile("medias/r1.mp3").loadFileAsString(), "medias/r1.mp3");
    EXPECT_TRUE(MediaFolderMoveWindow::describeFailure(*result).contains("radios/9.png"));
}
} // namespace
