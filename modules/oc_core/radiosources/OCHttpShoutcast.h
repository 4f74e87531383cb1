#pragma once

#include <oc_basics/files/FileWriter.h>
#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/http/OCHttp.h>

#include <juce_core/juce_core.h>

#include <vector>

namespace oc
{
/** Reads an internet-radio stream in the ICY (SHOUTcast) form: asks for in-band metadata, splits the
    body into audio bytes and metadata blocks, parses each block into artist, title and stream URL, and
    hands both to a subclass through the Parsed... hooks.

    The body may be cut anywhere by the network; the parser keeps its place across callbacks, so a
    metadata block or an audio interval split over several callbacks comes out the same.

    One object serves one connection attempt and runs inside `Perform` on the capture thread; every
    hook and getter is [[ any_thread ]] only in the sense of "the thread performing the transfer".
*/
class OCHttpShoutcast : public OCHttp, public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<OCHttpShoutcast>;

    explicit OCHttpShoutcast(kt::ThreadWithCallQueue* thread);
    ~OCHttpShoutcast() override;

    /** Also writes the raw body (audio and metadata) to a file in the storage folder, for diagnosis. */
    void SetDumpStream(bool dump) { dumpStream = dump; }
    bool DumpStream() const { return dumpStream; }
    void SetArtistTitleMetadataInverted(bool inverted) { artistTitleInverted = inverted; }
    bool ArtistTitleMetadataInverted() const { return artistTitleInverted; }

    FeedFormat::FeedFormatType Format() const { return FeedFormat::GetType(ContentType()); }
    bool HeadersReceived() const { return headersReceived; }

    juce::String IcyName() const { return ResponseHeader("icy-name"); }
    juce::String IcyUrl() const { return ResponseHeader("icy-url"); }
    juce::String IcyGenre() const { return ResponseHeader("icy-genre"); }
    /** The announced bitrate in kbit/s; 0 when absent or not in 1 .. 100000. */
    int IcyBr() const;
    /** Audio bytes between two metadata blocks; 0 (pure audio) when absent or not in 1 .. 2^31 - 1. */
    juce::int64 IcyMetaint() const;

    const juce::String& Metadata() const { return metadata; }
    const juce::String& MetadataArtist() const { return artist; }
    const juce::String& MetadataTitle() const { return title; }
    const juce::String& MetadataStreamUrl() const { return streamUrl; }
    /** Parses Metadata() again into artist, title and stream URL (after the inverted flag changed). */
    void ParseMetadata();

    /** Feeds a stored stream through the same parser without a network, in 4096-byte pieces. */
    void Simulate(const juce::File& file, const juce::String& contentType, const juce::String& charset,
                  int metaint, int bitrate);

protected:
    void StartingImpl() override;
    size_t ReadImpl(void* buffer, size_t size, size_t count) override;
    size_t WriteImpl(void* data, size_t size, size_t count) override;
    int ProgressImpl(double downloadTotal, double downloaded, double uploadTotal, double uploaded) override;
    void FinishedImpl() override;

    /** The transfer is starting. */
    virtual void ParsedStartingImpl() = 0;
    /** The response headers are known (the first body bytes arrived); false aborts the transfer. */
    virtual bool ParsedConnectedImpl() = 0;
    /** n audio bytes; false aborts the transfer. */
    virtual bool ParsedWriteImpl(void* data, size_t n) = 0;
    /** A metadata block was read and parsed into Metadata...(); false aborts the transfer. */
    virtual bool ParsedMetadataReceivedImpl() = 0;
    /** The transfer ended, for whatever reason. */
    virtual void ParsedFinishedImpl() = 0;

private:
    enum ParseState
    {
        readingAudio = 0,
        readingLength = 1,
        readingMetadata = 2
    };

    /** The dump file's name for the current headers: a legal file name, whatever the server sent. */
    juce::String DumpFileName() const;
    juce::String metaintHeader() const;
    void connect();
    void openDumpFile();
    bool finishMetadataBlock();
    /** The body parser; returns len when everything was taken, anything else aborts the transfer. */
    size_t Parse(void* data, size_t len);

    juce::int64 metaint = 0;
    juce::int32 audioBytesLeft = -1;
    juce::int64 metadataBytesLeft = 0;
    ParseState state = readingAudio;
    bool dumpStream = false;
    FileWriter::Ptr dumpWriter;
    bool headersReceived = false;
    bool artistTitleInverted = false;
    std::vector<char> metadataBuffer;
    juce::String metadata, artist, title, streamUrl;

    JUCE_DECLARE_NON_COPYABLE(OCHttpShoutcast)
};
} // namespace oc
