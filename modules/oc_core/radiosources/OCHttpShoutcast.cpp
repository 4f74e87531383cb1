/*
 * Splits a SHOUTcast stream into audio and song titles while it arrives: a fixed number of audio
 * bytes, one length byte, a metadata block, then audio again. WriteImpl() keeps exceptions away
 * from libcurl and passes each chunk to Parse(), whose state and countdowns live in members
 * because a chunk may end anywhere. The first chunk triggers connect(), which takes the interval
 * from the response headers. The Parsed...Impl hooks receive the results, and those for
 * connection, audio and metadata can end the transfer by returning false. Simulate() sends a file
 * down the same path without a network.
 */
#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <oc_basics/files/FileReader.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_basics/tracer/CTracer.h>
#include <oc_core/radiosources/detail/IcyRequest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace oc
{
namespace
{
constexpr size_t simulateChunkSize = 4096;
} // namespace

OCHttpShoutcast::OCHttpShoutcast(kt::ThreadWithCallQueue* thread) : OCHttp(thread)
{
    SetConnectTimeout(10);
    SetReceiveTimeout(10);
    detail::IcyRequest::Configure(*this);
}

OCHttpShoutcast::~OCHttpShoutcast()
{
    // Covers an object destroyed before FinishedImpl() has closed the dump.
    if (dumpWriter != nullptr)
        dumpWriter->Close();
}

juce::String OCHttpShoutcast::metaintHeader() const
{
    // Some servers write the name with a blank instead of the dash.
    return (ResponseHeaderExists("icy-metaint") ? ResponseHeader("icy-metaint")
                                                : ResponseHeader("icy metaint"))
        .trim();
}

int OCHttpShoutcast::IcyBr() const
{
    return detail::IcyRequest::Bitrate(ResponseHeader("icy-br"));
}

juce::int64 OCHttpShoutcast::IcyMetaint() const
{
    const auto text = metaintHeader();
    // Anything but a plain count of 1 .. 2^31 - 1 bytes cannot be an interval: a negative or huge value
    // would wrap the audio countdown and make the parser take audio for metadata.
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 10)
        return 0;
    // Ten digits at most always fit into 64 bits, so the range test sees the true number:
    // 2147483647 is accepted, 9999999999 is read whole and refused.
    const auto value = text.getLargeIntValue();
    if (value < 1 || value > std::numeric_limits<juce::int32>::max())
        return 0;
    return value;
}

void OCHttpShoutcast::ParseMetadata()
{
    StringUtils::parseShoutcastMetadata(metadata, artistTitleInverted, artist, title, streamUrl);
}

juce::String OCHttpShoutcast::DumpFileName() const
{
    // The name carries the interval and the bit rate, the two header values Simulate() must be
    // given to replay a dump, which itself holds body bytes only.
    return juce::File::createLegalFileName(IcyName() + "_MetaInt" + juce::String(IcyMetaint()) + "_Br" +
                                           juce::String(IcyBr()) + ".mp3");
}

void OCHttpShoutcast::openDumpFile()
{
    const auto folder = Options::StorageDirectory();
    auto file = folder.getChildFile(DumpFileName());
    // The name comes from the server; whatever it holds, the dump stays directly inside the storage folder.
    if (file.getParentDirectory() != folder)
        file = folder.getChildFile("_" + DumpFileName());
    file.deleteFile();
    dumpWriter = new FileWriter(file);
    // A dump that cannot be opened leaves dumpWriter null, which Parse() and FinishedImpl() take
    // as no dump; the stream goes on without it.
    try
    {
        if (!dumpWriter->Open())
            dumpWriter = nullptr;
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Could not open the stream dump %s: %s",
                                  file.getFullPathName().toRawUTF8(), e.what());
        dumpWriter = nullptr;
    }
}

void OCHttpShoutcast::connect()
{
    headersReceived = true;
    if (dumpStream)
        openDumpFile();

    metaint = IcyMetaint();
    // The cast loses nothing, as IcyMetaint() returns at most 2^31 - 1.
    audioBytesLeft = (juce::int32) metaint;
    if (metaint == 0)
    {
        if (metaintHeader().isNotEmpty())
            CTracer::Instance().Write(CTracer::WARNING, "Invalid metadata interval '%s' for stream %s",
                                      metaintHeader().toRawUTF8(), UrlForLog(Url()).toRawUTF8());
        CTracer::Instance().Write(CTracer::STANDARD, "Metadata interval is 0 for stream %s",
                                  UrlForLog(Url()).toRawUTF8());
        // A negative count marks a stream without metadata: Parse() then neither counts down nor
        // leaves the audio state, and every byte goes out as audio.
        audioBytesLeft = -1;
    }
}

bool OCHttpShoutcast::finishMetadataBlock()
{
    // The block is padded with zero bytes; the text ends at the first one.
    const auto end = std::find(metadataBuffer.begin(), metadataBuffer.end(), '\0');
    // A length byte of 2 announces 32 bytes; a text of 20 bytes followed by 12 zeros gives a
    // length of 20. Without a zero byte the whole block is text.
    const auto length = (size_t) (end - metadataBuffer.begin());
    // Many older stations send their titles in Latin-1; dropping them would merge every song with an
    // accented letter into the recording before it.
    metadata = StringUtils::fromUTF8OrWindows1252(metadataBuffer.data(), length);
    ParseMetadata();
    return ParsedMetadataReceivedImpl();
}

void OCHttpShoutcast::StartingImpl()
{
    ParsedStartingImpl();
}

size_t OCHttpShoutcast::ReadImpl(void*, size_t, size_t)
{
    return detail::IcyRequest::readAbort;
}

size_t OCHttpShoutcast::WriteImpl(void* data, size_t size, size_t count)
{
    const size_t len = size * count;
    // This runs inside libcurl's C callback, which an exception must not cross: a failing hook (a full
    // disk while recording) ends the transfer like a hook that answered false.
    try
    {
        return Parse(data, len);
    }
    catch (const std::exception& e)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Stream %s stopped: %s", UrlForLog(Url()).toRawUTF8(),
                                  e.what());
    }
    catch (...)
    {
        CTracer::Instance().Write(CTracer::ERROR, "Stream %s stopped by an unknown error",
                                  UrlForLog(Url()).toRawUTF8());
    }
    // Any count other than len tells libcurl to abort, so both kinds of exception end the transfer
    // here.
    return len + 1;
}

size_t OCHttpShoutcast::Parse(void* data, size_t len)
{
    if (!headersReceived)
    {
        // By the first body chunk the headers have arrived, so the interval is known before any
        // byte is split, and the hook can refuse the stream before it gets audio.
        connect();
        if (!ParsedConnectedImpl())
            return len + 1;
    }
    // The dump takes the chunk before it is split, with length bytes and metadata blocks still
    // inside.
    if (dumpWriter != nullptr && len > 0)
        dumpWriter->Write(data, len);
    // Here 0 equals len, so an empty chunk does not end the transfer.
    if (len == 0)
        return 0;

    auto* p = static_cast<char*>(data);
    size_t left = len;
    // Each pass takes what the current state can use. With an interval of 8,192, a first chunk of
    // 10,000 bytes may give 8,192 of audio, a length byte of 2, 32 of metadata and 1,775 of audio,
    // leaving 6,417 to count down in the next chunk.
    while (left > 0)
    {
        switch (state)
        {
            case readingAudio:
            {
                const size_t n = audioBytesLeft < 0 ? left : std::min(left, (size_t) audioBytesLeft);
                if (n > 0)
                {
                    if (!ParsedWriteImpl(p, n))
                        return len + 1;
                    p += n;
                    left -= n;
                }
                if (audioBytesLeft >= 0)
                {
                    // At 0 the next byte is a length byte, even when it only comes with the next
                    // chunk.
                    audioBytesLeft -= (juce::int32) n;
                    if (audioBytesLeft == 0)
                        state = readingLength;
                }
                break;
            }
            case readingLength:
                // The length byte counts units of 16. The cast to uint8 matters where char is
                // signed: 255 has to give 4,080 bytes, not a negative count.
                metadataBytesLeft = (juce::int64)(juce::uint8) *p * 16;
                metadataBuffer.clear();
                state = readingMetadata;
                ++p;
                --left;
                // A zero length byte has no block after it: the last title stands, no hook is
                // called, and a full interval of audio follows.
                if (metadataBytesLeft == 0)
                {
                    state = readingAudio;
                    audioBytesLeft = (juce::int32) metaint;
                }
                break;
            case readingMetadata:
            {
                // A block may be spread over several chunks; it is collected in metadataBuffer and
                // parsed only once its last byte is there.
                const size_t n = std::min(left, (size_t) metadataBytesLeft);
                metadataBuffer.insert(metadataBuffer.end(), p, p + n);
                p += n;
                left -= n;
                metadataBytesLeft -= (juce::int64) n;
                if (metadataBytesLeft == 0)
                {
                    // State and countdown are set for the coming audio before the hook runs.
                    state = readingAudio;
                    audioBytesLeft = (juce::int32) metaint;
                    if (!finishMetadataBlock())
                        return len + 1;
                }
                break;
            }
        }
    }
    return len;
}

int OCHttpShoutcast::ProgressImpl(double, double, double, double)
{
    return 0;
}

void OCHttpShoutcast::FinishedImpl()
{
    if (dumpWriter != nullptr)
    {
        // Closed before the hook below, so a subclass no longer finds the dump open.
        dumpWriter->Close();
        dumpWriter = nullptr;
    }
    ParsedFinishedImpl();
}

void OCHttpShoutcast::Simulate(const juce::File& file, const juce::String& contentType,
                               const juce::String& charset, int metaintValue, int bitrate)
{
    SetContentType(contentType);
    SetCharset(charset);
    // Both headers must be set before the first WriteImpl(), because connect() reads the interval
    // from them on the first chunk.
    ResonseHeader("icy-metaint", juce::String(metaintValue));
    ResonseHeader("icy-br", juce::String(bitrate));
    StartingImpl();
    auto reader = FileReader::Create(file);
    // When the file cannot be opened, the start and finish hooks still run as a pair, with no data
    // between them.
    if (reader != nullptr && reader->Open())
    {
        std::vector<juce::uint8> buffer(simulateChunkSize);
        while (!reader->EOS())
        {
            const auto n = reader->Read(buffer.data(), buffer.size());
            if (n == 0)
                break;
            // Stops as libcurl would: any count other than n means that a hook or an exception
            // ended the stream.
            if (WriteImpl(buffer.data(), 1, n) != n)
                break;
        }
    }
    FinishedImpl();
}
} // namespace oc
