#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace oc
{
/** Moves the recordings and images of the storage folder ("medias", "albums", "artists", "radios") into
    a new storage folder, all or nothing.

    Files are first placed in the new folder (renamed on the same file system, copied across file
    systems on a few threads); only when every file has arrived and the copies are written out are the
    copied originals deleted (on a few threads as well) and the emptied old subfolders removed. When any file cannot be placed, the files placed so far go back (or their copies
    are deleted) and the old folder stays as it was, so the storage setting can stay unchanged and the
    library keeps finding everything. [[ any_thread; one move at a time ]] */
class MediaFolderMover
{
public:
    /** Why a move was refused before anything was touched, or how it ended. */
    enum class Outcome
    {
        moved,
        sameFolder,        ///< the new folder is the old one (compared on canonical paths)
        nestedFolder,      ///< one folder lies inside the other
        folderNotWritable, ///< the new folder cannot be created or written
        notEnoughSpace,    ///< a copy across file systems would not leave the free space to keep
        filesNotMoved      ///< a file could not be placed; everything went back
    };

    struct Result
    {
        Outcome outcome = Outcome::filesNotMoved;
        /** Paths relative to the old storage folder of the files that could not be placed. */
        juce::StringArray filesLeft;
        /** Bytes the move needed and bytes free on the new volume, when space was the reason. */
        juce::int64 bytesNeeded = 0;
        juce::int64 bytesFree = 0;

        bool succeeded() const { return outcome == Outcome::moved; }
    };

    /** Called with the status key of the subfolder being moved and the share done, 0-1, on the thread
        that called run(). */
    using ProgressCallback = std::function<void(const juce::String& statusKey, double progress)>;

    /** The subfolders of a storage folder that hold the library's files, with their status keys. */
    static const juce::StringArray& subfolderNames();

    /** minimumRemainingBytes: the free space a copy across file systems must leave on the new volume. */
    MediaFolderMover(const juce::File& oldFolder, const juce::File& newFolder,
                     juce::int64 minimumRemainingBytes);

    /** Checks that the move may start (same, nested, writable, space); moved means it may. */
    Result check() const;

    /** Checks, then moves. */
    Result run(const ProgressCallback& progress = {});

private:
    struct Placement;

    juce::Array<juce::File> filesToMove() const;
    bool sameFileSystem() const;
    void removeEmptyFolders(const juce::File& folder) const;

    juce::File oldFolder, newFolder;
    juce::int64 minimumRemainingBytes;
};
} // namespace oc
