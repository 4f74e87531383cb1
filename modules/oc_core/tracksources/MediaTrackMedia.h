#pragma once

#include <oc_core/entities/Media.h>

#include <oc_data/media/ITrackMedia.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
/** A recorded song of the mobile layer as the desktop's playback stream reads a medium: the file, the cut
    points and the format of one oc::Media. The media's cut points are read when the stream asks; the
    mobile layer plays only finished recordings, so no change events are sent. */
class MediaTrackMedia : public ITrackMedia
{
public:
    explicit MediaTrackMedia(Media::Ptr media);

    const Media::Ptr& media() const { return recorded; }

    void addListener(Listener* listener, kt::CallQueue& queue) override;
    void removeListener(Listener* listener) override {}
    juce::int64 getTrackMediaID() const override { return recorded->MediaID(); }
    juce::File getFile() const override { return recorded->AbsoluteFilename(); }
    juce::String getFilename() const override { return recorded->Filename(); }
    juce::String getContentType() const override { return recorded->ContentType(); }
    juce::int64 getStreamTag() const override { return recorded->StreamTag(); }
    juce::int64 getStreamInOffset() const override { return 0; }
    juce::int64 getPrimeOffset() const override { return recorded->PrimeOffset(); }
    juce::int64 getInOffset() const override { return recorded->InOffset(); }
    juce::int64 getOutOffset() const override { return recorded->OutOffset(); }
    juce::int64 getInSample() const override { return recorded->InSample(); }
    juce::int64 getOutSample() const override { return recorded->OutSample(); }
    juce::int64 getLengthInFrames() const override { return recorded->LengthInFrames(); }
    juce::int64 getFileSize() const override { return recorded->FileSize(); }
    bool getTrimmed() const override { return false; }
    int getPlayStatus() const override { return 0; }
    juce::String getComments() const override { return {}; }
    bool getAddedToPlaylist() const override { return true; }
    juce::Time getCreated() const override { return {}; }
    bool getWritingHasFinished() const override { return recorded->WritingHasFinished(); }
    double getLengthInSeconds() const override { return recorded->LengthInSeconds(); }
    bool getIsLiveStreaming() override { return false; }
    bool markedForDeletion() override { return recorded->MarkedForDeletion(); }
    bool shouldBeDeleted() override { return recorded->Deletable(); }
    juce::ReferenceCountedObjectPtr<Radio> getFeed() const override { return nullptr; }
    ITrack* getITrack() const override { return nullptr; }
    juce::ReferenceCountedObjectPtr<IFileReader> createReader() override { return recorded->CreateReader(); }
    /** The mobile layer never writes through a playback medium. */
    juce::ReferenceCountedObjectPtr<IFileWriter> createWriter() override { return nullptr; }

private:
    Media::Ptr recorded;
};
} // namespace oc
