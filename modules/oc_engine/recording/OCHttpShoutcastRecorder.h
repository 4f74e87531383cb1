#pragma once

#include <oc_engine/public/ILibrary.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <oc_basics/http/ReceiveBatching.h>
#include <oc_core/radiosources/OCHttpShoutcast.h>
#include <oc_data/radio/RadioStream.h>

#include <kt_concurrent/listeners/Listeners.h>

namespace oc
{
/** One connection of the recorder: writes the stream into a track medium per song and, after each title
    change, moves the cut to the real boundary between the songs.

    After a title change both media take the same bytes until enough audio after the change is on disk;
    then end-point detection finds the boundary in a search window around the change, the old medium ends
    there and the new one begins at the same byte of the stream. Stream-in offsets count bytes from the
    start of the connection, so consecutive media join exactly.

    Runs inside `Perform` on the capture thread; nothing in it is shared with another thread except
    through the library's operations and the listener list.
*/
class OCHttpShoutcastRecorder : public OCHttpShoutcast
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OCHttpShoutcastRecorder>;
    using StreamerListeners = kt::Listeners<IShoutcastStreamer::Listener>;

    /** folder: where the media files go (empty: the storage folder); the listener list must outlive the
        connection. */
    OCHttpShoutcastRecorder(kt::ThreadWithCallQueue* thread, ILibrary::Ptr library, Radio::Ptr radio,
                            TrackList::Ptr trackList, const juce::String& folder, bool split,
                            bool dumpSearchWindows, StreamerListeners& listeners);
    ~OCHttpShoutcastRecorder() override;

    void setRecordingParameters(const RadioStream& stream);
    void setRecordingParameters(int searchWindowLength, int searchWindowOffset, int prePadding, int postPadding,
                                int loudnessFrameWindowSize, int loudnessAnalyzeWindowSize);

    /** Stream bytes of ms milliseconds at icy-br kbit/s, counting a kbit as 1024 bits; a bitrate below 1
        counts as 128. */
    static juce::int64 Bytes(int ms, int icyBr);
    /** The stream is read in batches of this much audio: a station sends a frame at a time, and waking
        for each one cost more than everything else the recorder does. */
    static constexpr int readBatchMs = 500;
    juce::int64 SearchWindowBytes(int br) const { return Bytes(searchWindowLength, br); }
    juce::int64 SearchOffsetBytes(int br) const { return Bytes(searchWindowOffset, br); }
    juce::int64 PrePaddingBytes(int br) const { return Bytes(prePadding, br); }
    juce::int64 PostPaddingBytes(int br) const { return Bytes(postPadding, br); }

protected:
    void ParsedStartingImpl() override;
    bool ParsedConnectedImpl() override;
    bool ParsedWriteImpl(void* data, size_t n) override;
    bool ParsedMetadataReceivedImpl() override;
    void ParsedFinishedImpl() override;
    int ProgressImpl(double downloadTotal, double downloaded, double uploadTotal, double uploaded) override;

private:
    /** One medium being written, with its writer and the bytes it holds. */
    struct Recording
    {
        TrackMedia::Ptr media;
        juce::ReferenceCountedObjectPtr<IFileWriter> writer;
        juce::int64 size = 0;
        bool registered = false;

        bool write(const void* data, size_t n);
    };

    void message(const juce::String& text);
    TrackMedia::Ptr CreateRecordingTrack();
    bool TitleHasChanged() const;
    void registerMedia(Recording& recording, int primeFrames, juce::int64 begin);
    /** Cuts the pending split inside [begin, end) of the previous file. */
    void CalculateEndpoint(juce::int64 begin, juce::int64 end);
    /** The detection's cut in the previous file; the title change when it finds none or fails. */
    juce::int64 detectEndpoint(juce::int64 begin, juce::int64 end);
    void dumpSearchWindow(juce::int64 begin, juce::int64 end);
    void finish(Recording& recording);
    int bitrate() const;

    ILibrary::Ptr library;
    Radio::Ptr radio;
    TrackList::Ptr trackList;
    bool split;
    bool dumpSearchWindows;
    juce::File folder;
    StreamerListeners& listeners;

    int searchWindowLength = RadioStream::defaultSearchWindowLength;
    int searchWindowOffset = 0;
    int prePadding = 0;
    int postPadding = 0;
    int loudnessFrameWindowSize = RadioStream::defaultLoudnessFrameWindowSize;
    int loudnessAnalyzeWindowSize = RadioStream::defaultLoudnessAnalyzeWindowSize;

    ReceiveBatching batching;
    Recording current, previous;
    juce::uint64 totalBytes = 0;
    bool waitingForFirstMetadata = true;
    bool splitPending = false;
    juce::int64 changePosition = 0;
    juce::String artist, title;
    juce::int64 streamTag = 0;

    JUCE_DECLARE_NON_COPYABLE(OCHttpShoutcastRecorder)
};
} // namespace oc
