#pragma once

#include <oc_engine/export/ExportTagWriter.h>
#include <oc_engine/export/TrackExport.h>
#include <oc_engine/export/iTunesBridge.h>

namespace oc
{
/** The exporter of one batch; see TrackExport. */
class TrackExportImpl : public TrackExport
{
public:
    TrackExportImpl(const TrackRefs& refs, bool addToiTunes, const juce::String& iTunesPlaylistName,
                    bool keepFile, const juce::File& folder, int namingScheme, bool writeTags,
                    bool embedArtwork);

    juce::ReferenceCountedObjectPtr<ITrackRef> getCurrentTrackRef() override;
    int getCurrentIndex() const override { return currentIndex; }
    bool next() override;
    int count() override { return (int) trackRefs.size(); }
    int exportTrack(bool overwrite, bool keepBoth, bool keepExisting) override;
    void setIgnoreErrorsForAll(bool value) override { ignoreErrorsForAll = value; }
    bool getIgnoreErrorsForAll() override { return ignoreErrorsForAll; }
    void setOverwriteForAll(bool value) override { overwriteForAll = value; }
    void setKeepExistingForAll(bool value) override { keepExistingForAll = value; }
    void setKeepBothForAll(bool value) override { keepBothForAll = value; }
    Handled getLastHandled() const override { return lastHandled; }
    void setAbortFlag(const std::atomic<bool>* flag) override { abortFlag = flag; }

private:
    /** Copies the medium's recorded range into target, tagged, through a temporary file beside it that
        replaces target (when it exists) only once it is complete. */
    bool writeFile(ITrackRef& ref, ITrackMedia& media, const juce::File& target);
    bool aborted() const;
    /** The tag texts, and the album cover when withCover and the settings ask for it. */
    ExportTags tagsFor(ITrackRef& ref, ITrackMedia& media, bool withCover) const;

    TrackRefs trackRefs;
    bool addToiTunes;
    juce::String iTunesPlaylistName;
    bool keepFile;
    juce::File targetFolder;
    int namingScheme;
    bool writeTags;
    bool embedArtwork;
    int currentIndex;
    bool ignoreErrorsForAll = false;
    bool overwriteForAll = false;
    bool keepExistingForAll = false;
    bool keepBothForAll = false;
    Handled lastHandled = Handled::exported;
    const std::atomic<bool>* abortFlag = nullptr;
    iTunesBridge bridge;
};
} // namespace oc
