/*
 * Moves a small storage folder to different kinds of places and checks that the result is all or
 * nothing. fillStorage() creates the files, contentsOf() turns a folder into a comparable map, and
 * the parameterised test compares the maps from before and after MediaFolderMover::run(). Separate
 * tests cover the free-space limit and FolderAccess. Cases that need a second file system use
 * /dev/shm and are skipped where it is absent or on the same device as the temp folder.
 */
#include "common/TempFolder.h"

#include <oc_engine/storage/FolderAccess.h>
#include <oc_engine/storage/MediaFolderMover.h>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <thread>

namespace
{
using namespace oc;
using orvane_test::TempFolder;

/** Relative path -> content of every file below a folder. */
std::map<juce::String, juce::String> contentsOf(const juce::File& folder)
{
    std::map<juce::String, juce::String> contents;
    // Relative keys let the old and new folder be compared directly. Only files are listed, so
    // empty folders left behind do not show up in the map.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*"))
        contents[file.getRelativePathFrom(folder)] = file.loadFileAsString();
    return contents;
}

/** A storage folder holding recordings and the three kinds of images, plus a file that is not the
    library's and must stay. */
void fillStorage(const juce::File& storage)
{
    // The recording of 4000 times 11 characters is 44,000 bytes, which makes it by far the largest
    // file; the space test relies on that for its lower bound.
    const std::map<juce::String, juce::String> files{
        {"medias/radio1_20260101.mp3", juce::String::repeatedString("mp3-frames ", 4000)},
        {"medias/sub/radio2_20260102.aac", "aac-frames"},
        {"albums/17.jpg", "album-cover"},
        {"artists/4", "artist-picture"},
        {"radios/9.png", "radio-logo"},
    };
    for (const auto& [path, text] : files)
    {
        const auto file = storage.getChildFile(path);
        // A failing ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(file.replaceWithText(text));
    }
    ASSERT_TRUE(storage.getChildFile("orvane.db").replaceWithText("database"));
}

// Compares device numbers, since a path under /dev/shm alone does not prove a different file
// system. If either path cannot be queried the answer is false, and the callers then skip.
bool onDifferentFileSystems(const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second{};
    return ::stat(a.getFullPathName().toRawUTF8(), &first) == 0 &&
           ::stat(b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev != second.st_dev;
}

/** Where the new storage folder goes, relative to the old one or to another file system. */
enum class Target
{
    sibling,
    otherFileSystem,
    same,
    sameThroughDots,
    inside,
    parentOfOld,
    blockedByFile,
    otherFileSystemBlockedByFile
};

// One row of the table at the end. The name serves as the test name suffix and as the trace text.
struct MoveCase
{
    // gtest finds this by argument-dependent lookup and prints the name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    Target target;
    MediaFolderMover::Outcome expected;
};

class MediaFolderMoverTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MediaFolderMoverTest, MovesEverythingOrNothing)
{
    const auto& param = GetParam();
    TempFolder temp;
    std::unique_ptr<TempFolder> shm;
    const auto oldFolder = temp.getChild("parent/storage");
    fillStorage(oldFolder);
    // Taken before the move, as the reference for both outcomes: success compares the new folder
    // with it, failure the old one.
    const auto before = contentsOf(oldFolder);

    juce::File newFolder;
    switch (param.target)
    {
        case Target::sibling:
            newFolder = temp.getChild("parent/new storage");
            break;
        case Target::otherFileSystem:
        case Target::otherFileSystemBlockedByFile:
        {
            const juce::File devShm("/dev/shm");
            if (!devShm.isDirectory() || !onDifferentFileSystems(devShm, temp.getFile()))
                GTEST_SKIP() << "no second file system at /dev/shm";
            // Picks a free name without creating the folder, so the mover has to create it except
            // in the blocked case.
            newFolder = devShm.getNonexistentChildFile("orvane-mover-test", "", false);
            if (param.target == Target::otherFileSystemBlockedByFile)
            {
                // One file fails while the others are copied in parallel, so copies must be taken back.
                ASSERT_TRUE(newFolder.createDirectory().wasOk());
                ASSERT_TRUE(newFolder.getChildFile("albums").replaceWithText("in the way"));
            }
            break;
        }
        case Target::same:
            newFolder = oldFolder;
            break;
        case Target::sameThroughDots:
            // Resolves to parent/storage, the old folder itself, by way of its medias subfolder.
            newFolder = juce::File(temp.getChild("parent/storage/medias").getFullPathName() + "/..");
            break;
        case Target::inside:
            // Lies inside one of the folders to be moved, so a move would have to put medias into
            // itself.
            newFolder = oldFolder.getChildFile("medias/newer");
            break;
        case Target::parentOfOld:
            // The reverse nesting: the old storage folder is a child of the target.
            newFolder = temp.getChild("parent");
            break;
        case Target::blockedByFile:
            // A regular file where a subfolder must go: creating it fails even for root.
            newFolder = temp.getChild("parent/new storage");
            ASSERT_TRUE(newFolder.createDirectory().wasOk());
            ASSERT_TRUE(newFolder.getChildFile("albums").replaceWithText("in the way"));
            break;
    }
    SCOPED_TRACE(param.name);

    std::vector<double> progressSeen;
    bool progressOnOtherThread = false;
    // The last argument is the free space to keep on the target; 0 keeps that limit out of these
    // cases.
    MediaFolderMover mover(oldFolder, newFolder, 0);
    // The init-capture stores the test thread's ID before run() starts, so the callback can
    // compare the thread it runs on with it.
    const auto result = mover.run(
        [&, caller = std::this_thread::get_id()](const juce::String&, double share)
        {
            // The move window's callers expect it where they called run().
            progressOnOtherThread = progressOnOtherThread || std::this_thread::get_id() != caller;
            progressSeen.push_back(share);
        });
    EXPECT_EQ(result.outcome, param.expected);
    EXPECT_FALSE(progressOnOtherThread);

    if (result.succeeded())
    {
        EXPECT_EQ(contentsOf(newFolder),
                  [&]
                  {
                      // The expected content is the old one without the database: the two
                      // recordings and the three images, under the same relative paths.
                      auto moved = before;
                      moved.erase("orvane.db");
                      return moved;
                  }());
        // The emptied subfolders have to go too, not just their files. contentsOf() would not
        // notice them, hence this separate check.
        for (const auto& name : MediaFolderMover::subfolderNames())
            EXPECT_FALSE(oldFolder.getChildFile(name).exists()) << name;
        // What is not the library's stays where it was.
        EXPECT_EQ(oldFolder.getChildFile("orvane.db").loadFileAsString(), "database");
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(progressSeen.empty());
        EXPECT_DOUBLE_EQ(progressSeen.back(), 1.0);
    }
    else
    {
        // Nothing lost, nothing half-moved: the old folder is exactly as before.
        EXPECT_EQ(contentsOf(oldFolder), before);
        if (param.target == Target::blockedByFile || param.target == Target::otherFileSystemBlockedByFile)
        {
            // The file named albums blocks only albums/17.jpg, so that is the only entry reported.
            // The other library files could have been moved, but must be back in the old folder
            // and are not listed.
            EXPECT_EQ(result.filesLeft, juce::StringArray{"albums/17.jpg"});
            // The blocking file is all that may remain: no copy of another file, and its own text
            // unchanged.
            EXPECT_EQ(contentsOf(newFolder),
                      (std::map<juce::String, juce::String>{{"albums", "in the way"}}));
        }
    }
    // These folders are outside the temp folder, so the test removes them itself.
    if (param.target == Target::otherFileSystem || param.target == Target::otherFileSystemBlockedByFile)
        newFolder.deleteRecursively();
}

// The lambda turns each row's name into the test name suffix. gtest requires these to be unique
// and made of letters, digits or underscores, so a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaFolderMoverTest,
    ::testing::Values(
        MoveCase{"SameFileSystem", Target::sibling, MediaFolderMover::Outcome::moved},
        MoveCase{"OtherFileSystem", Target::otherFileSystem, MediaFolderMover::Outcome::moved},
        MoveCase{"SameFolder", Target::same, MediaFolderMover::Outcome::sameFolder},
        MoveCase{"SameFolderSpeltDifferently", Target::sameThroughDots,
                 MediaFolderMover::Outcome::sameFolder},
        MoveCase{"InsideTheOldFolder", Target::inside, MediaFolderMover::Outcome::nestedFolder},
        MoveCase{"AroundTheOldFolder", Target::parentOfOld, MediaFolderMover::Outcome::nestedFolder},
        MoveCase{"SubfolderBlockedByAFile", Target::blockedByFile, MediaFolderMover::Outcome::filesNotMoved},
        MoveCase{"SubfolderBlockedByAFileOnOtherFileSystem", Target::otherFileSystemBlockedByFile,
                 MediaFolderMover::Outcome::filesNotMoved}),
    [](const auto& info) { return std::string(info.param.name); });

// Asks the mover to keep as much space free as there is right now. Any copy would go below that
// limit, so the move has to be refused before a file is written.
TEST(MediaFolderMoverSpace, RefusesACopyThatWouldNotLeaveTheFreeSpaceToKeep)
{
    const juce::File devShm("/dev/shm");
    TempFolder temp;
    if (!devShm.isDirectory() || !onDifferentFileSystems(devShm, temp.getFile()))
        GTEST_SKIP() << "no second file system at /dev/shm";
    fillStorage(temp.getChild("storage"));
    const auto before = contentsOf(temp.getChild("storage"));
    const auto newFolder = devShm.getNonexistentChildFile("orvane-mover-space", "", false);

    MediaFolderMover mover(temp.getChild("storage"), newFolder, devShm.getBytesFreeOnVolume());
    const auto result = mover.run();
    EXPECT_EQ(result.outcome, MediaFolderMover::Outcome::notEnoughSpace);
    // The five library files come to 44,045 bytes (44,000 + 10 + 11 + 14 + 10), so the reported
    // need has to lie above 40,000.
    EXPECT_GT(result.bytesNeeded, 40000);
    EXPECT_EQ(contentsOf(temp.getChild("storage")), before);
    // Also holds if the folder was not created, as the search then finds nothing.
    EXPECT_TRUE(newFolder.findChildFiles(juce::File::findFiles, true, "*").isEmpty());
    newFolder.deleteRecursively();
}

TEST(FolderAccessTest, AFolderIsUsableOnlyWhenItCanBeMadeAndWritten)
{
    TempFolder temp;
    EXPECT_TRUE(FolderAccess::ensureWritable(temp.getChild("made/on/demand")));
    EXPECT_TRUE(temp.getChild("made/on/demand").isDirectory());
    // The check for writability must not leave a file of its own in the folder.
    EXPECT_TRUE(temp.getChild("made/on/demand").findChildFiles(juce::File::findFiles, false, "*").isEmpty());

    ASSERT_TRUE(temp.getChild("plain").replaceWithText("x"));
    EXPECT_FALSE(FolderAccess::ensureWritable(temp.getChild("plain")));
    // A folder cannot be created below a regular file, whatever the user's permissions, so this
    // fails for root as well.
    EXPECT_FALSE(FolderAccess::ensureWritable(temp.getChild("plain/below")));

    // A stored export folder that is gone for good falls back to the default one.
    EXPECT_EQ(FolderAccess::usableExportFolder(temp.getChild("plain/below"), temp.getChild("Music/Orvane")),
              temp.getChild("Music/Orvane"));
    // The fallback did not exist beforehand, so it has to be created and not merely returned.
    EXPECT_TRUE(temp.getChild("Music/Orvane").isDirectory());
}
} // namespace
