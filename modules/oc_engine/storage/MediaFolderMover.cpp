#include "MediaFolderMover.h"

#include <oc_basics/tracer/CTracer.h>
#include <oc_engine/storage/FileCopy.h>
#include <oc_engine/storage/FolderAccess.h>
#include <oc_engine/storage/ParallelRun.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace oc
{
namespace
{
namespace fs = std::filesystem;

// Copies and deletions run on a few threads; more gained nothing in measurements.
constexpr int copyThreads = 4;
constexpr int deleteThreads = 4;

const juce::StringArray& statusKeys()
{
    static const juce::StringArray keys{"Moving media folder desc", "Moving album folder desc",
                                        "Moving artist folder desc", "Moving radio folder desc"};
    return keys;
}

/** The canonical path of a folder that may not exist yet: symbolic links and ".." resolved. */
fs::path canonicalPath(const juce::File& folder)
{
    std::error_code error;
    auto path = fs::weakly_canonical(fs::path(folder.getFullPathName().toStdString()), error);
    if (error)
        path = fs::path(folder.getFullPathName().toStdString()).lexically_normal();
    // A trailing separator would make "/a/b/" and "/a/b" differ.
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        path = path.parent_path();
    return path;
}

bool isInside(const fs::path& inner, const fs::path& outer)
{
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o)
            return false;
    return i != inner.end();
}

/** The nearest folder of the path that exists, so a new folder not yet made can be asked about. */
juce::File nearestExisting(juce::File folder)
{
    while (!folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    return folder;
}

} // namespace

/** One file placed in the new folder, so that a failure can take it back. */
struct MediaFolderMover::Placement
{
    juce::File from, to;
};

const juce::StringArray& MediaFolderMover::subfolderNames()
{
    static const juce::StringArray names{"medias", "albums", "artists", "radios"};
    return names;
}

MediaFolderMover::MediaFolderMover(const juce::File& from, const juce::File& to, juce::int64 minimumRemaining)
    : oldFolder(from), newFolder(to), minimumRemainingBytes(minimumRemaining)
{
}

juce::Array<juce::File> MediaFolderMover::filesToMove() const
{
    juce::Array<juce::File> files;
    for (const auto& name : subfolderNames())
    {
        const auto folder = oldFolder.getChildFile(name);
        if (folder.isDirectory())
            files.addArray(folder.findChildFiles(juce::File::findFiles, true, "*"));
    }
    return files;
}

bool MediaFolderMover::sameFileSystem() const
{
    struct stat oldInfo
    {
    }, newInfo{};
    const auto newExisting = nearestExisting(newFolder);
    if (::stat(oldFolder.getFullPathName().toRawUTF8(), &oldInfo) != 0 ||
        ::stat(newExisting.getFullPathName().toRawUTF8(), &newInfo) != 0)
        return false;
    return oldInfo.st_dev == newInfo.st_dev;
}

MediaFolderMover::Result MediaFolderMover::check() const
{
    Result result;
    const auto oldPath = canonicalPath(oldFolder);
    const auto newPath = canonicalPath(newFolder);
    // JUCE answers a move onto the same path with success; deleting the "old" folder after it would
    // then delete the library itself.
    if (oldPath == newPath)
    {
        result.outcome = Outcome::sameFolder;
        return result;
    }
    if (isInside(newPath, oldPath) || isInside(oldPath, newPath))
    {
        result.outcome = Outcome::nestedFolder;
        return result;
    }
    if (!FolderAccess::ensureWritable(newFolder))
    {
        result.outcome = Outcome::folderNotWritable;
        return result;
    }
    if (!sameFileSystem())
    {
        for (const auto& file : filesToMove())
            result.bytesNeeded += file.getSize();
        result.bytesFree = newFolder.getBytesFreeOnVolume();
        if (result.bytesFree < result.bytesNeeded + minimumRemainingBytes)
        {
            result.outcome = Outcome::notEnoughSpace;
            return result;
        }
    }
    result.outcome = Outcome::moved;
    return result;
}

MediaFolderMover::Result MediaFolderMover::run(const ProgressCallback& progress)
{
    auto result = check();
    if (!result.succeeded())
        return result;

    const bool renaming = sameFileSystem();
    const auto files = filesToMove();
    const int count = files.size();
    juce::int64 totalBytes = 0;
    for (const auto& file : files)
        totalBytes += file.getSize();
    const auto statusOf = [&](int index)
    {
        const auto subfolder =
            files[index].getRelativePathFrom(oldFolder).upToFirstOccurrenceOf("/", false, false);
        return statusKeys()[subfolderNames().indexOf(subfolder)];
    };

    // Folders are made here, before the files are placed in parallel.
    std::vector<juce::File> targets;
    std::vector<char> parentMade;
    targets.reserve((size_t) count);
    parentMade.reserve((size_t) count);
    std::map<juce::String, bool> folderMade;
    for (const auto& file : files)
    {
        targets.push_back(newFolder.getChildFile(file.getRelativePathFrom(oldFolder)));
        const auto parent = targets.back().getParentDirectory();
        const auto made = folderMade.find(parent.getFullPathName());
        parentMade.push_back(made != folderMade.end()
                                 ? made->second
                                 : (folderMade[parent.getFullPathName()] = parent.createDirectory().wasOk()));
    }

    // A copy into memory-backed or fast storage is bound by memory bandwidth, which one thread does not
    // use up; a rename is a journal update and gains nothing from threads.
    std::vector<char> placedOk((size_t) count, 0);
    std::atomic<juce::int64> bytesDone{0};
    juce::String currentStatus = count > 0 ? statusOf(0) : juce::String();
    if (progress && count > 0)
        progress(currentStatus, 0.0);
    ParallelRun::forEach(
        count, renaming ? 1 : copyThreads,
        [&](int i)
        {
            const auto& file = files[i];
            const auto& target = targets[(size_t) i];
            bool ok = parentMade[(size_t) i] && !target.exists();
            if (ok && renaming)
            {
                std::error_code error;
                fs::rename(fs::path(file.getFullPathName().toStdString()),
                           fs::path(target.getFullPathName().toStdString()), error);
                ok = !error;
            }
            else if (ok)
            {
                juce::String error;
                ok = FileCopy::copy(file, target, error); // a half-written copy is removed by it
                if (!ok)
                    CTracer::Instance().Write(CTracer::ERROR, "Media folder move: %s: %s",
                                              file.getRelativePathFrom(oldFolder).toRawUTF8(),
                                              error.toRawUTF8());
            }
            placedOk[(size_t) i] = ok;
            if (ok)
                bytesDone += renaming ? file.getSize() : target.getSize();
        },
        [&](int lastFinished)
        {
            if (progress)
                progress(currentStatus = statusOf(lastFinished),
                         totalBytes > 0 ? (double) bytesDone / (double) totalBytes : 1.0);
        });

    std::vector<Placement> placed;
    placed.reserve((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        if (placedOk[(size_t) i])
            placed.push_back({files[i], targets[(size_t) i]});
        else
            result.filesLeft.add(files[i].getRelativePathFrom(oldFolder));
    }

    // The originals go only once their copies are on the disk, written out in one go rather than per file.
    if (!renaming && result.filesLeft.isEmpty())
    {
        juce::String error;
        if (!FileCopy::syncFileSystem(newFolder, error))
        {
            CTracer::Instance().Write(CTracer::ERROR, "Media folder move: %s", error.toRawUTF8());
            for (const auto& placement : placed)
                result.filesLeft.add(placement.from.getRelativePathFrom(oldFolder));
        }
    }

    if (!result.filesLeft.isEmpty())
    {
        // Everything goes back where the library expects it; the old setting stays valid.
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        {
            if (renaming ? !it->to.moveFileTo(it->from) : !it->to.deleteFile())
                CTracer::Instance().Write(CTracer::ERROR, "Media folder move: could not take back %s",
                                          it->to.getFullPathName().toRawUTF8());
        }
        for (const auto& name : subfolderNames())
            removeEmptyFolders(newFolder.getChildFile(name));
        result.outcome = Outcome::filesNotMoved;
        return result;
    }

    // Unlinking drops each file's cached pages and frees its blocks: as slow as the copy itself for large
    // recordings, and it spreads over threads as well.
    if (!renaming)
        ParallelRun::forEach((int) placed.size(), deleteThreads,
                             [&](int i)
                             {
                                 if (!placed[(size_t) i].from.deleteFile())
                                     CTracer::Instance().Write(
                                         CTracer::WARNING, "Media folder move: old copy kept: %s",
                                         placed[(size_t) i].from.getFullPathName().toRawUTF8());
                             });
    for (const auto& name : subfolderNames())
        removeEmptyFolders(oldFolder.getChildFile(name));
    if (progress)
        progress(currentStatus, 1.0);
    result.outcome = Outcome::moved;
    return result;
}

void MediaFolderMover::removeEmptyFolders(const juce::File& folder) const
{
    if (!folder.isDirectory() || folder.isSymbolicLink())
        return;
    for (const auto& child : folder.findChildFiles(juce::File::findDirectories, false, "*"))
        removeEmptyFolders(child);
    // Only an empty folder goes: rmdir refuses anything else, so nothing left in it can be lost.
    std::error_code error;
    fs::remove(fs::path(folder.getFullPathName().toStdString()), error);
}
} // namespace oc
