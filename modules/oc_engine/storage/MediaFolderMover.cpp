#include "MediaFolderMover.h"

#include <oc_basics/tracer/CTracer.h>
#include <oc_engine/storage/FileCopy.h>
#include <oc_engine/storage/FolderAccess.h>

#include <filesystem>
#include <sys/stat.h>

namespace oc
{
namespace
{
namespace fs = std::filesystem;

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
    juce::int64 totalBytes = 0;
    for (const auto& file : files)
        totalBytes += file.getSize();

    std::vector<Placement> placed;
    placed.reserve((size_t) files.size());
    juce::int64 bytesDone = 0;
    juce::String currentStatus;
    for (const auto& file : files)
    {
        const auto relative = file.getRelativePathFrom(oldFolder);
        const auto subfolder = relative.upToFirstOccurrenceOf("/", false, false);
        const auto status = statusKeys()[subfolderNames().indexOf(subfolder)];
        if (progress && status != currentStatus)
            progress(currentStatus = status, totalBytes > 0 ? (double) bytesDone / (double) totalBytes : 0.0);

        const auto target = newFolder.getChildFile(relative);
        bool ok = !target.exists() && target.getParentDirectory().createDirectory().wasOk();
        if (ok)
        {
            if (renaming)
            {
                std::error_code error;
                fs::rename(fs::path(file.getFullPathName().toStdString()),
                           fs::path(target.getFullPathName().toStdString()), error);
                ok = !error;
            }
            else
            {
                juce::String error;
                ok = FileCopy::copy(file, target, error); // a half-written copy is removed by it
                if (!ok)
                    CTracer::Instance().Write(CTracer::ERROR, "Media folder move: %s: %s",
                                              relative.toRawUTF8(), error.toRawUTF8());
            }
        }
        if (!ok)
        {
            result.filesLeft.add(relative);
            continue;
        }
        placed.push_back({file, target});
        bytesDone += renaming ? file.getSize() : target.getSize();
        if (progress)
            progress(status, totalBytes > 0 ? (double) bytesDone / (double) totalBytes : 1.0);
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

    if (!renaming)
        for (const auto& placement : placed)
            if (!placement.from.deleteFile())
                CTracer::Instance().Write(CTracer::WARNING, "Media folder move: old copy kept: %s",
                                          placement.from.getFullPathName().toRawUTF8());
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
