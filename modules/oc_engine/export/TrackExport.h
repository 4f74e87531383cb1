#pragma once

#include <oc_data/tracks/ITrackRef.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace oc
{
/** Exports recorded tracks, one at a time, as tagged audio files in the export folder.

    The export dialog drives it on its own worker: for each reference `getCurrentTrackRef`,
    `getExportFilename` for the display, `exportTrack`, then `next`. Conflicts and copy failures come back
    as results so that the dialog can ask the user and call again. [[ one worker thread ]] */
class TrackExport : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackExport>;
    using TrackRefs = std::vector<juce::ReferenceCountedObjectPtr<ITrackRef>>;

    /** Results of `exportTrack`. */
    enum Result
    {
        copyFailed = 0,
        targetExists = 1,
        done = 2
    };

    /** What a `done` of the last `exportTrack` stood for: the export dialog counts these apart. */
    enum class Handled
    {
        exported,     ///< the file was written
        keptExisting, ///< the user kept the file already there
        notFinished   ///< the recording is still being written or live; passed over
    };

    static Ptr New(const TrackRefs& refs, bool addToiTunes, const juce::String& iTunesPlaylistName,
                   bool keepFile, const juce::File& folder, int namingScheme, bool writeTags,
                   bool embedArtwork);

    /** The file a reference is exported to under a naming scheme (0-10), index counting from 0. Creates the
        artist and album folders the scheme asks for. Names from tags are made legal file names, so the
        result always lies inside folder. */
    static juce::File getExportFilename(const juce::File& folder, int namingScheme,
                                        juce::ReferenceCountedObjectPtr<ITrackRef> ref, int index);

    ~TrackExport() override = default;

    virtual juce::ReferenceCountedObjectPtr<ITrackRef> getCurrentTrackRef() = 0;
    virtual int getCurrentIndex() const = 0;
    /** Advances; false once the index has passed the last reference. */
    virtual bool next() = 0;
    virtual int count() = 0;
    /** Exports the current reference; the choices are or-ed with the "for all" flags. */
    virtual int exportTrack(bool overwrite, bool keepBoth, bool keepExisting) = 0;
    virtual void setIgnoreErrorsForAll(bool value) = 0;
    virtual bool getIgnoreErrorsForAll() = 0;
    virtual void setOverwriteForAll(bool value) = 0;
    virtual void setKeepExistingForAll(bool value) = 0;
    virtual void setKeepBothForAll(bool value) = 0;
    /** Meaningful after `exportTrack` answered `done`. */
    virtual Handled getLastHandled() const = 0;
    /** A flag the copy looks at between chunks: once it is set the copy stops, its temporary file goes
        and `exportTrack` answers `copyFailed`. Null for none; the flag must outlive the exporter. */
    virtual void setAbortFlag(const std::atomic<bool>* flag) = 0;
};
} // namespace oc
