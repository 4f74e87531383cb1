/*
 * Checks FileCopy on real files. The first test copies generated content within the temp folder's
 * file system and, where /dev/shm exists, to a folder there, then compares bytes, permission bits
 * and modification time. The second test covers refusals: an existing target stays untouched, and
 * a failed copy leaves no target behind.
 */
#include "common/TempFolder.h"

#include <oc_engine/storage/FileCopy.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using namespace oc;
using orvane_test::TempFolder;

// Seeded with the size, so a given size yields the same bytes on each run and a failure can be
// reproduced.
juce::MemoryBlock randomBytes(size_t size)
{
    juce::MemoryBlock block(size);
    juce::Random(int(size)).fillBitsRandomly(block.getData(), block.getSize());
    return block;
}

/** The same file system and another one (a tmpfs), for sizes around the copy's own step sizes. */
TEST(FileCopyTest, CopiesEveryByteModeAndTimeOnAndAcrossFileSystems)
{
    TempFolder here;
    const juce::File devShm("/dev/shm");
    // The copies keep the source's file name, so even the local target needs a subfolder;
    // otherwise source and target would be the same path.
    juce::Array<juce::File> targets{here.getChild("same")};
    if (devShm.isDirectory())
    {
        // The process ID keeps test processes running at the same time out of each other's folder.
        targets.add(devShm.getChildFile("orvane-filecopy-test-" + juce::String(getpid())));
        targets.getLast().createDirectory();
    }
    // Gives 0, 1, 1,048,579 and 16,777,233 bytes: empty, minimal, and just past 1 MiB and 16 MiB,
    // so a short last piece is covered.
    for (const size_t size : {size_t(0), size_t(1), size_t(1u << 20) + 3, size_t(8u << 20) * 2 + 17})
        for (const auto& folder : targets)
        {
            SCOPED_TRACE(folder.getFullPathName() + " " + juce::String((juce::int64) size));
            folder.createDirectory();
            const auto from = here.getChild("source-" + juce::String((juce::int64) size));
            const auto bytes = randomBytes(size);
            // JUCE deletes the file when asked to write no bytes.
            ASSERT_TRUE(size > 0 ? from.replaceWithData(bytes.getData(), bytes.getSize()) : from.create().wasOk());
            ::chmod(from.getFullPathName().toRawUTF8(), 0640);
            // Set after the content is written, since writing would renew the time. JUCE counts
            // months from 0, so this is 2 February 2020, 03:04.
            from.setLastModificationTime(juce::Time(2020, 1, 2, 3, 4));
            const auto to = folder.getChildFile(from.getFileName());
            juce::String error;
            ASSERT_TRUE(FileCopy::copy(from, to, error)) << error;
            juce::MemoryBlock copied;
            ASSERT_TRUE(to.loadFileAsData(copied));
            EXPECT_TRUE(copied == bytes);
            struct stat info
            {
            };
            ::stat(to.getFullPathName().toRawUTF8(), &info);
            // The mask drops the file type bits that st_mode also carries.
            EXPECT_EQ(info.st_mode & 0777, 0640u);
            EXPECT_EQ(to.getLastModificationTime(), from.getLastModificationTime());
            EXPECT_TRUE(FileCopy::syncFileSystem(to, error)) << error;
        }
    // Starts at 1 because entry 0 lies inside the temp folder; the one under /dev/shm has to be
    // removed here.
    for (int i = 1; i < targets.size(); ++i)
        targets[i].deleteRecursively();
}

TEST(FileCopyTest, NeverReplacesATargetAndLeavesNothingBehindAFailure)
{
    TempFolder folder;
    const auto from = folder.getChild("from.mp3");
    ASSERT_TRUE(from.replaceWithText("new"));
    const auto existing = folder.getChild("existing.mp3");
    ASSERT_TRUE(existing.replaceWithText("the user's file"));
    juce::String error;
    EXPECT_FALSE(FileCopy::copy(from, existing, error));
    EXPECT_EQ(existing.loadFileAsString(), "the user's file");

    // A missing source has to fail with a message and without creating the target.
    EXPECT_FALSE(FileCopy::copy(folder.getChild("missing.mp3"), folder.getChild("to.mp3"), error));
    EXPECT_TRUE(error.isNotEmpty());
    EXPECT_FALSE(folder.getChild("to.mp3").exists());

    // A folder cannot be read as a file: the target made for it goes again.
    const auto directory = folder.getChild("dir");
    directory.createDirectory();
    EXPECT_FALSE(FileCopy::copy(directory, folder.getChild("copy-of-dir"), error));
    EXPECT_FALSE(folder.getChild("copy-of-dir").exists());
}
} // namespace
