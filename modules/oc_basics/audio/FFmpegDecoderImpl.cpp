#include <oc_basics/audio/AdtsSync.h>
#include <oc_basics/audio/FFmpegDecoderImpl.h>
#include <oc_basics/exceptions/OrvaException.h>
#include <oc_basics/tracer/CTracer.h>

#include <kt_concurrent/threads/InterruptibleThread.h>

#include <algorithm>
#include <cstring>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

namespace oc
{
Decoder::Ptr FFmpegDecoder::Create(IFileReader::Ptr reader)
{
    return new FFmpegDecoderImpl(std::move(reader));
}

FFmpegDecoderImpl::FFmpegDecoderImpl(IFileReader::Ptr r) : reader(std::move(r)), index(IFrameIndex::New())
{
    resampler = swr_alloc();
    if (resampler == nullptr)
        throw OrvaException(__FILE__, __LINE__, "Can't allocate FFmepg resampling context.");
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (frame == nullptr || packet == nullptr)
    {
        // The destructor does not run for a constructor that throws.
        av_packet_free(&packet);
        av_frame_free(&frame);
        swr_free(&resampler);
        throw OrvaException(__FILE__, __LINE__, "Can't allocate FFmpeg packet or frame");
    }
}

FFmpegDecoderImpl::~FFmpegDecoderImpl()
{
    releaseFormat();
    av_packet_free(&packet);
    av_frame_free(&frame);
    swr_free(&resampler);
    av_free(output);
}

void FFmpegDecoderImpl::releaseFormat()
{
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    // With our own I/O context FFmpeg leaves it, and the buffer it may have replaced, to us.
    if (io != nullptr)
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    dropSearched();
    streamIndex = -1;
    opened = false;
    unusable = false;
}

void FFmpegDecoderImpl::dropSearched()
{
    searched.clear();
    searchedHandedOut = 0;
}

bool FFmpegDecoderImpl::shouldStopWaiting()
{
    return juce::Thread::currentThreadShouldExit();
}

bool FFmpegDecoderImpl::takeInterrupt()
{
    auto* thread = kt::InterruptibleThread::getCurrentThread();
    if (thread == nullptr || !thread->interruptionPoint())
        return false;
    // Raised again so that the worker's own loop still learns that a call is waiting.
    thread->interrupt();
    return true;
}

int FFmpegDecoderImpl::ReadFunc(void* opaque, juce::uint8* buffer, int size)
{
    auto* self = static_cast<FFmpegDecoderImpl*>(opaque);
    if (self->reader == nullptr || size <= 0)
        return AVERROR_EOF;
    if (self->searchedHandedOut < self->searched.size())
    {
        const size_t n = std::min((size_t) size, self->searched.size() - self->searchedHandedOut);
        std::memcpy(buffer, self->searched.data() + self->searchedHandedOut, n);
        self->searchedHandedOut += n;
        return (int) n;
    }
    return self->readInput(buffer, size);
}

int FFmpegDecoderImpl::readInput(juce::uint8* buffer, int size)
{
    for (;;)
    {
        const size_t n = reader->Read(buffer, (size_t) size);
        if (n > 0)
            return (int) n;
        if (reader->EOS())
            return AVERROR_EOF;
        // The file is still being recorded. Stop waiting when our thread is told to stop, or joining it
        // would hang until the recording ends.
        if (shouldStopWaiting())
        {
            stopped = true;
            return AVERROR_EXIT;
        }
        // An interrupt (a call waiting for the thread) ends the wait wherever the reader stands, or a
        // stalled station would hold its worker's queue. A packet cut short by it is dropped and read
        // again when decoding goes on (see Scan); a search for the first frame goes on where it stood
        // (see resumeSetup). While the demuxer opens the input only a stop ends the wait.
        if ((opened || searchingFirstFrame) && takeInterrupt())
        {
            if (opened)
            {
                interrupted = true;
                interruptedAt = reader->Position();
            }
            return AVERROR(EAGAIN);
        }
        juce::Thread::sleep(growingFileWaitMs);
    }
}

juce::int64 FFmpegDecoderImpl::findFirstTrustedFrame(bool resuming)
{
    // The bytes are read, not sought past, so that a live ring (which cannot seek) works alike; those
    // from the trusted frame on are handed to the demuxer before the reader's next ones.
    if (!resuming)
    {
        searched.clear();
        searchedHandedOut = 0;
        searchedFrom = reader->Position();
    }
    const juce::ScopedValueSetter<bool> searching(searchingFirstFrame, true);
    bool ended = false;
    for (;;)
    {
        const size_t kept = searched.size();
        searched.resize(kept + ioBufferSize);
        const int n = readInput(searched.data() + kept, ioBufferSize);
        searched.resize(kept + (size_t) std::max(0, n));
        if (n == AVERROR_EXIT)
            return -1;
        if (n == AVERROR(EAGAIN))
            return searchInterrupted;
        ended = n <= 0;

        const auto result = AdtsSync::find(searched.data(), searched.size(), ended);
        // Whatever lies before the result's position is settled: not the start of a trustworthy frame.
        searched.erase(searched.begin(), searched.begin() + (std::ptrdiff_t) result.position);
        searchedFrom += (juce::int64) result.position;
        if (result.verdict != AdtsSync::Verdict::needMore)
            return searchedFrom;
        if (searchedFrom >= syncSearchLimit)
        {
            // No ADTS stream this far in: the demuxer gets the input from here and judges it itself.
            CTracer::Instance().Write(CTracer::WARNING, "FFmpegDecoder: no ADTS frame found to start from");
            return searchedFrom;
        }
    }
}

int FFmpegDecoderImpl::RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    // The name comes from the input and may hold credentials: it is not logged.
    CTracer::Instance().Write(CTracer::WARNING,
                              "FFmpegDecoder: refused to open a resource named in the input");
    return AVERROR(EPERM);
}

int64_t FFmpegDecoderImpl::SeekFunc(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<FFmpegDecoderImpl*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0)
        return -1; // the size of a growing file is not known
    // The demuxer's position is the reader's, less what the frame search read that it has not had yet.
    const juce::int64 unread = (juce::int64)(self->searched.size() - self->searchedHandedOut);
    switch (whence & ~AVSEEK_FORCE)
    {
        case SEEK_SET:
            self->dropSearched();
            return self->reader->Seek(offset);
        case SEEK_CUR:
            self->dropSearched();
            return self->reader->Seek(offset + self->reader->Position() - unread);
        case SEEK_END:
            return -1;
        default:
            // An exception must not unwind through FFmpeg's C frames, so this is reported as a failed seek.
            CTracer::Instance().Write(CTracer::ERROR, "FFmpegDecoder unknown whence parameter");
            return AVERROR(EINVAL);
    }
}

bool FFmpegDecoderImpl::setup()
{
    setupInterrupted = false;
    releaseFormat();
    return open(false);
}

bool FFmpegDecoderImpl::resumeSetup()
{
    if (!setupInterrupted)
        return true;
    setupInterrupted = false;
    return open(true);
}

bool FFmpegDecoderImpl::open(bool resuming)
{
    auto fail = [this](const char* message)
    {
        CTracer::Instance().Write(CTracer::ERROR, "%s", message);
        releaseFormat();
        return false;
    };

    if (reader == nullptr)
        return fail("FFmpegDecoder::setup Could not open input");
    // A recording rarely starts on a frame: the demuxer would take a false sync word in the rest of the
    // cut frame for a header and decode noise from there.
    const juce::int64 firstFrame = findFirstTrustedFrame(resuming);
    if (firstFrame == searchInterrupted)
    {
        // A call is waiting for this thread: setup gives way and the next Scan, Decode or Seek goes on
        // searching with the bytes read so far.
        setupInterrupted = true;
        return false;
    }
    if (firstFrame < 0)
        return fail("FFmpegDecoder::setup Could not open input");
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
    io = ioBuffer != nullptr
             ? avio_alloc_context(ioBuffer, ioBufferSize, 0, this, &FFmpegDecoderImpl::ReadFunc, nullptr,
                                  &FFmpegDecoderImpl::SeekFunc)
             : nullptr;
    format = avformat_alloc_context();
    if (io == nullptr || format == nullptr)
    {
        if (io == nullptr)
            av_free(ioBuffer);
        return fail("FFmpegDecoder::setup Could not open input");
    }
    // Packet positions then count from the input's start, skipped bytes included.
    io->pos = firstFrame;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->probesize = probeSize;
    // The bytes come from a station: FFmpeg must not guess a container from them (a playlist or
    // manifest format would fetch the URLs named inside) nor open anything itself.
    format->io_open = &FFmpegDecoderImpl::RefuseOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const AVInputFormat* adts = av_find_input_format("aac");
    if (adts == nullptr)
    {
        av_dict_free(&options);
        return fail("FFmpegDecoder::setup Could not open input");
    }

    // On failure FFmpeg frees the format context itself and leaves the pointer null.
    const int openResult = avformat_open_input(&format, nullptr, adts, &options);
    av_dict_free(&options);
    if (openResult < 0)
        return fail("FFmpegDecoder::setup Could not open input");
    if (avformat_find_stream_info(format, nullptr) < 0)
        return fail("FFmpegDecoder::setup Could not find stream information");

    int audioStream = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            audioStream = (int) i;
            break;
        }
    if (audioStream < 0)
        return fail("FFmpegDecoder::setup Could not find any audio stream");

    const AVCodecParameters* parameters = format->streams[audioStream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr)
        return fail("FFmpegDecoder::setup Decoder not found");
    codec = avcodec_alloc_context3(decoder);
    if (codec == nullptr || avcodec_parameters_to_context(codec, parameters) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0)
        return fail("FFmpegDecoder::setup Could not open codec");

    streamIndex = audioStream;
    opened = true;
    return true;
}

juce::int64 FFmpegDecoderImpl::toFrame(juce::int64 timestamp, long rate) const
{
    const AVStream* stream = format->streams[streamIndex];
    const juce::int64 start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return av_rescale_rnd(timestamp - start, (juce::int64) stream->time_base.num * rate,
                          stream->time_base.den, AV_ROUND_DOWN);
}

void FFmpegDecoderImpl::setupResampling()
{
    // Mono and stereo map directly; larger layouts are described as they are so that they are mixed down
    // rather than cut to their first two channels.
    AVChannelLayout inLayout;
    if (sourceChannels > 2 && codec->ch_layout.nb_channels == sourceChannels)
        av_channel_layout_copy(&inLayout, &codec->ch_layout);
    else
        av_channel_layout_default(&inLayout, sourceChannels == 1 ? 1 : 2);
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;

    swr_close(resampler);
    const int result = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, (int) sourceSampleRate,
                                           &inLayout, codec->sample_fmt, (int) sourceSampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (result < 0 || swr_init(resampler) < 0)
        throw OrvaException(__FILE__, __LINE__, "Failed to initialize FFmpeg resampling context");
}

bool FFmpegDecoderImpl::endOfUsableAudio()
{
    // Input without a sample rate or channel count (a stray frame header, say) has nothing that could
    // be resampled or placed in time: it ends the audio like the end of the file, instead of failing.
    if (!unusable)
        CTracer::Instance().Write(CTracer::WARNING,
                                  "FFmpegDecoder: no sample rate or channels, decoding ends");
    unusable = true;
    av_packet_unref(packet);
    packetPending = false;
    atEnd = false;
    return false;
}

bool FFmpegDecoderImpl::Scan()
{
    av_packet_unref(packet);
    packetPending = false;
    atEnd = false;
    if (!resumeSetup() || format == nullptr || streamIndex < 0 || stopped || unusable)
        return false;
    if (interrupted)
    {
        // The last read gave up, maybe inside a packet. Whatever part of it the demuxer holds goes; a
        // reader that can go back reads it again from its start, a live ring (which cannot) loses it
        // and the demuxer finds the next frame.
        interrupted = false;
        io->eof_reached = 0;
        io->error = 0;
        avformat_flush(format);
        if (interruptedAt > lastPacketEnd)
            avio_seek(io, lastPacketEnd, SEEK_SET);
    }

    for (;;)
    {
        const int result = av_read_frame(format, packet);
        if (interrupted)
        {
            // Whatever came back was read across the interrupt and may be cut short.
            av_packet_unref(packet);
            return false;
        }
        if (result == AVERROR_EOF)
        {
            // The closing entry marks where the last frame's bytes end, so the index also gives the length.
            if (index->Empty() || index->Back().InputOffset() != currentInputEnd)
                index->Append(Frame(currentInputEnd, currentFrame));
            atEnd = true;
            return false;
        }
        if (result < 0)
            return false;
        if (packet->stream_index != streamIndex)
        {
            av_packet_unref(packet);
            continue;
        }
        break;
    }

    if (!formatDetected)
    {
        if (codec->sample_fmt < AV_SAMPLE_FMT_U8 || codec->sample_fmt > AV_SAMPLE_FMT_DBLP)
            throw OrvaException(__FILE__, __LINE__, "FFmpegDecoder::setup Unknown sample format %d",
                                (int) codec->sample_fmt);
        if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
            return endOfUsableAudio();
        sourceChannels = codec->ch_layout.nb_channels;
        sourceSampleRate = codec->sample_rate;
        setupResampling();
        formatDetected = true;
    }

    const juce::int64 timestamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (timestamp != AV_NOPTS_VALUE)
        currentFrame = toFrame(timestamp, sourceSampleRate);
    currentInputStart = packet->pos;
    currentInputEnd = packet->pos + packet->size;
    lastPacketEnd = currentInputEnd;
    index->Append(Frame(currentInputStart, currentFrame));
    packetPending = true;
    return true;
}

bool FFmpegDecoderImpl::decodePending(juce::uint8** data, size_t* bytes)
{
    while (avcodec_receive_frame(codec, frame) == 0)
    {
        if (frame->nb_samples <= 0)
        {
            av_frame_unref(frame);
            continue;
        }
        if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0)
        {
            av_frame_unref(frame);
            endOfUsableAudio();
            return false;
        }
        if (frame->sample_rate != sourceSampleRate || frame->ch_layout.nb_channels != sourceChannels ||
            frame->format != codec->sample_fmt)
        {
            // HE-AAC may only reveal its real rate or channels once decoding runs.
            sourceSampleRate = frame->sample_rate;
            sourceChannels = frame->ch_layout.nb_channels;
            setupResampling();
        }

        const int needed = frame->nb_samples + (int) swr_get_delay(resampler, sourceSampleRate);
        if (needed > outputCapacity)
        {
            av_free(output);
            output = static_cast<float*>(av_malloc((size_t) needed * 2 * sizeof(float)));
            if (output == nullptr)
            {
                outputCapacity = 0;
                av_frame_unref(frame);
                throw OrvaException(__FILE__, __LINE__, "Can't allocate resample buffer");
            }
            outputCapacity = needed;
        }

        auto* out = reinterpret_cast<juce::uint8*>(output);
        const int converted = swr_convert(resampler, &out, outputCapacity,
                                          (const juce::uint8**) frame->extended_data, frame->nb_samples);
        const juce::int64 timestamp =
            frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
        if (timestamp != AV_NOPTS_VALUE)
            currentFrame = toFrame(timestamp, frame->sample_rate);
        if (frame->pkt_pos >= 0)
        {
            currentInputStart = frame->pkt_pos;
            currentInputEnd = frame->pkt_pos + frame->pkt_size;
        }
        av_frame_unref(frame);

        if (converted > 0)
        {
            *data = out;
            *bytes = (size_t) converted * 2 * sizeof(float);
            return true;
        }
    }
    return false;
}

bool FFmpegDecoderImpl::Decode(juce::uint8** data, size_t* bytes)
{
    *bytes = 0;
    if (!resumeSetup() || codec == nullptr || streamIndex < 0)
        return false;

    for (;;)
    {
        if (decodePending(data, bytes))
            return true;
        if (!packetPending && !Scan())
        {
            // At the real end, drain what the decoder still holds; after an interrupt decoding goes on later.
            if (atEnd && avcodec_send_packet(codec, nullptr) == 0 && decodePending(data, bytes))
                return true;
            return false;
        }
        const int sent = avcodec_send_packet(codec, packet);
        if (sent == AVERROR(EAGAIN))
            continue; // the decoder must give out frames first; the packet stays pending
        // A packet the decoder rejects is dropped; decoding goes on with the next one.
        av_packet_unref(packet);
        packetPending = false;
    }
}

juce::int64 FFmpegDecoderImpl::Seek(juce::int64 target)
{
    Frame at;
    if (!resumeSetup() || format == nullptr || streamIndex < 0 || !index->GetFrameByFrameOffset(target, at) ||
        index->Front().FrameOffset() > target)
        return currentFrame;

    // A stored index may be handed over before any packet was read: the rate then comes from the codec.
    const long rate = sourceSampleRate > 0 ? sourceSampleRate : codec->sample_rate;
    if (rate <= 0)
        return currentFrame;
    const AVStream* stream = format->streams[streamIndex];
    const juce::int64 start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const juce::int64 timestamp =
        start + av_rescale_rnd(target, stream->time_base.den, (juce::int64) rate * stream->time_base.num,
                               AV_ROUND_DOWN);
    if (av_seek_frame(format, streamIndex, timestamp, AVSEEK_FLAG_BACKWARD) < 0)
        return currentFrame;

    // The packet at the target only primes the position: it is read, and dropped with the decoder's state,
    // so decoding resumes with the packet after it.
    Scan();
    avcodec_flush_buffers(codec);
    av_packet_unref(packet);
    packetPending = false;
    return currentFrame;
}

juce::int64 FFmpegDecoderImpl::LengthInFrames()
{
    return index->Empty() ? 0 : index->Back().FrameOffset();
}

double FFmpegDecoderImpl::LengthInSeconds()
{
    return sourceSampleRate > 0 ? (double) LengthInFrames() / (double) sourceSampleRate : 0.0;
}

IFrameIndex::Ptr FFmpegDecoderImpl::FrameIndex()
{
    auto copy = IFrameIndex::New();
    if (!formatDetected)
        return copy;
    copy->Reserve((int) index->Size());
    for (size_t i = 0; i < index->Size(); ++i)
        copy->Append((*index)[(int) i]);
    return copy;
}

void FFmpegDecoderImpl::FrameIndex(IFrameIndex::Ptr stored)
{
    if (stored == nullptr)
        return;
    for (size_t i = 0; i < stored->Size(); ++i)
        index->Append((*stored)[(int) i]);
}
} // namespace oc
