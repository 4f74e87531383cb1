/*
 * Checks how a storage folder move requested in the options is carried out, and which export
 * folder comes back when the stored one cannot be used. The move test writes a small library and
 * the request into the options, installs its own folder chooser, then answers the alerts in the
 * order they appear while pumping messages until the callback reports. Options, temp folder and
 * chooser are state shared with the tested code, so the fixture's members and TearDown bound them
 * to one test.
 */
#include "../dialogs/DialogTestSupport.h"
#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>

#include <oc_juceui/general/StorageFolderSetup.h>

#include <oc_basics/settings/Options.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace oc;
using orvane_test::pumpUntil;

struct MoveRequestCase
{
    const char* name;
    const char* button;     ///< the answer to "Select new media folder"
    const char* chosen;     ///< the folder the chooser answers, relative to the temp folder
    bool moved;             ///< the storage setting follows the move
    const char* failureBox; ///< the warning box expected before the end, or null
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const MoveRequestCase& c, std::ostream* out) { *out << c.name; }
};

class StorageFolderSetupTest : public ::testing::TestWithParam<MoveRequestCase>
{
protected:
    void SetUp() override { orvane_test::lightTheme(); }
    // The chooser is held statically and its lambda captures locals of the test body by reference,
    // so it has to be dropped once that body has ended.
    void TearDown() override { StorageFolderSetup::setFolderChooser(nullptr); }

    orvane_test::ScopedOptions options;
    orvane_test::TempFolder temp;
};

/** Clicks a button of the alert of that title once it is in front. */
bool answerAlert(const juce::String& title, const juce::String& button)
{
    // The condition itself stores the alert it found, so the pointer is set whenever the wait
    // succeeds. A timeout and a missing button both give false, which the caller asserts on.
    juce::AlertWindow* alert = nullptr;
    if (!pumpUntil([&] { return (alert = orvane_test::findAlert(title)) != nullptr; }, 20000))
        return false;
    auto* target = orvane_test::findButton(*alert, button);
    if (target == nullptr)
        return false;
    orvane_test::PeerInput(*alert).click(*target);
    return true;
}

TEST_P(StorageFolderSetupTest, ARequestedMoveRunsAtStartAndKeepsTheLibraryWhateverHappens)
{
    const auto& param = GetParam();
    const auto oldFolder = temp.getChild("old");
    // Each file's content is its own relative path, so the checks at the end notice a lost file as
    // well as a swapped one.
    for (auto path : {"medias/r1.mp3", "albums/1.jpg"})
    {
        oldFolder.getChildFile(path).getParentDirectory().createDirectory();
        ASSERT_TRUE(oldFolder.getChildFile(path).replaceWithText(path));
    }
    Options::StorageDirectory(oldFolder);
    Options::MoveStorage(true);
    StorageFolderSetup::setFolderChooser(
        [&](const juce::String&, const juce::File&, auto chosen)
        {
            // The browser answers only folders that exist.
            temp.getChild(param.chosen).createDirectory();
            chosen(temp.getChild(param.chosen));
        });

    // Empty until the callback runs, which keeps "not answered yet" apart from an answer of false.
    std::optional<bool> usable;
    StorageFolderSetup::secureStorageFolder([&](bool ok) { usable = ok; });
    ASSERT_TRUE(answerAlert("Select new media folder", param.button));
    if (param.failureBox != nullptr)
        ASSERT_TRUE(answerAlert(param.failureBox, "OK"));
    ASSERT_TRUE(pumpUntil([&] { return usable.has_value(); }, 20000));

    EXPECT_TRUE(*usable);
    EXPECT_FALSE(Options::MoveStorage()) << "the request is used up";
    // In the nested case the chosen folder old/medias/inner lies inside the library being moved,
    // so the library is expected back in old, with the setting still pointing there.
    const auto expected = param.moved ? temp.getChild(param.chosen) : oldFolder;
    EXPECT_EQ(Options::StorageDirectory(), expected);
    EXPECT_EQ(expected.getChildFile("medias/r1.mp3").loadFileAsString(), "medias/r1.mp3");
    EXPECT_EQ(expected.getChildFile("albums/1.jpg").loadFileAsString(), "albums/1.jpg");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StorageFolderSetupTest,
    ::testing::Values(MoveRequestCase{"MovedToANewFolder", "Select folder", "new", true, nullptr},
                      MoveRequestCase{"KeptWhereItWas", "Keep existing", "new", false, nullptr},
                      MoveRequestCase{"NestedFolderRefused", "Select folder", "old/medias/inner", false,
                                      "File copying failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// "file" is a regular file, so "file/below" can never become a directory. The music folder is
// redirected into the temp folder, which makes the expected default Music/Orvane there, and the
// stored setting must change along with the returned folder.
TEST(StorageFolderSetupExport, AnUnusableExportFolderFallsBackToTheDefault)
{
    orvane_test::TempFolder temp;
    orvane_test::ScopedEnv music("XDG_MUSIC_DIR", temp.getChild("Music").getFullPathName());
    orvane_test::ScopedOptions options;
    ASSERT_TRUE(temp.getChild("file").replaceWithText("x"));
    Options::ExportDirectory(temp.getChild("file/below"));
    const auto folder = StorageFolderSetup::secureExportFolder();
    EXPECT_EQ(folder, temp.getChild("Music/Orvane"));
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(Options::ExportDirectory(), Options::DefaultExportDirectory());
}
} // namespace
