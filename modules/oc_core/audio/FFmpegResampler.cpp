#include <oc_basics/exceptions/OrvaException.h>
#include <oc_core/audio/FFmpegResampler.h>

extern "C"
{
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

namespace oc
{
namespace
{
class FFmpegResamplerImpl : public FFmpegResampler
{
public:
    FFmpegResamplerImpl(IGaplessDecoder* s, AudioBufferPoolTemplate<OrvaAudioBlock>& p, int channels,
                        int rate)
        : source(s), pool(p), outputChannels(channels), outputRate(rate), input(pool.acquireBuffer(2, 1184))
    {
        context = swr_alloc();
        if (context == nullptr)
        {
            pool.releaseBuffer(input);
            throw OrvaException(__FILE__, __LINE__, "Can't allocate FFmepg resampling context.");
        }
    }

    ~FFmpegResamplerImpl() override
    {
        swr_free(&context);
        pool.releaseBuffer(input);
    }

    void UpdateSampleRate(float rate) override
    {
        if ((int) rate == outputRate)
            return;
        outputRate = (int) rate;
        swr_free(&context);
        initialised = false;
        context = swr_alloc();
        if (context == nullptr)
            throw OrvaException(__FILE__, __LINE__, "Can't allocate FFmepg resampling context.");
    }

    int OutputRate() const override { return outputRate; }

    bool Prepare(int maxInputFrames, int outputCapacity) override
    {
        if (!initialised)
        {
            if (!source->FormatDetected())
                return false;
            configure();
        }
        // libswresample grows its buffers on the first conversion of each size: convert blocks of
        // silence now, and the first real block meets a converter that has all it needs. The silence it
        // keeps as filter history only delays the start by the filter's half length (well under 1 ms).
        // The input block is filled on the audio thread: its pages are mapped here, on the first write.
        input->TouchStorage();
        OrvaAudioBlock silence(2, maxInputFrames), scratch(outputChannels, outputCapacity);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear(silence.Channel(ch), maxInputFrames);
        const float* in[2] = {silence.Channel(0), silence.Channel(1)};
        // Twice: the second conversion meets the filter history the first left behind, as every later one.
        for (int pass = 0; pass < 2; ++pass)
            swr_convert(context, reinterpret_cast<uint8_t**>(const_cast<float**>(scratch.Channels())),
                        outputCapacity, reinterpret_cast<const uint8_t**>(in), maxInputFrames);
        return true;
    }

    void Read(OrvaAudioBlock& block) override
    {
        block.Reset();
        source->Read(*input);
        int converted = 0;
        const int fill = input->Fill();
        if (fill > 0 && !initialised && !failed)
        {
            // Only a medium whose format appeared after the stream was prepared gets here. An exception
            // must not leave the audio thread: a converter that cannot be made plays silence.
            try
            {
                configure();
            }
            catch (const OrvaException&)
            {
                failed = true;
            }
        }
        if (fill > 0 && initialised)
        {
            const juce::int64 delay = swr_get_delay(context, sourceRate);
            const int needed = (int) av_rescale_rnd(delay + fill, outputRate, sourceRate, AV_ROUND_UP);
            if (block.Capacity() < needed || block.NumberOfChannels() != outputChannels)
                block.Resize(outputChannels, needed);

            // A mono input has one plane; swr reads as many planes as its input layout says.
            const float* in[2] = {input->Channel(0),
                                  input->NumberOfChannels() > 1 ? input->Channel(1) : input->Channel(0)};
            converted =
                swr_convert(context, reinterpret_cast<uint8_t**>(const_cast<float**>(block.Channels())),
                            block.Capacity(), reinterpret_cast<const uint8_t**>(in), fill);
            if (converted < 0)
                converted = 0;
        }
        // An empty input (nothing decoded yet, or the end marker) still passes its positions on.
        block.Update(input->StartFrame(), converted, input->InputStart(), input->InputEnd(), input->Tag());
    }

    bool ContinueFrom(IResampler& previous) override
    {
        auto* other = dynamic_cast<FFmpegResamplerImpl*>(&previous);
        if (other == nullptr || other == this || !other->initialised || other->outputRate != outputRate
            || other->outputChannels != outputChannels || other->monoInput != isMonoInput()
            || other->sourceRate != rateOfSource())
            return false;
        // The previous resampler is dropped with its stream; it gets this one's state in exchange.
        std::swap(context, other->context);
        std::swap(initialised, other->initialised);
        std::swap(sourceRate, other->sourceRate);
        std::swap(monoInput, other->monoInput);
        return true;
    }

private:
    bool isMonoInput() const
    {
        // The block's own channel count guards against a source that has not reported its format yet.
        return (source->FormatDetected() && source->NumberOfChannels() == 1) || input->NumberOfChannels() == 1;
    }

    int rateOfSource() const { return source->FormatDetected() ? source->SampleRate() : outputRate; }

    void configure()
    {
        monoInput = isMonoInput();
        AVChannelLayout inLayout, outLayout;
        av_channel_layout_default(&inLayout, monoInput ? 1 : 2);
        av_channel_layout_default(&outLayout, outputChannels);
        sourceRate = rateOfSource();
        const int result = swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_FLTP, outputRate,
                                               &inLayout, AV_SAMPLE_FMT_FLTP, sourceRate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        if (result < 0 || swr_init(context) < 0)
            throw OrvaException(__FILE__, __LINE__, "Failed to initialize FFmpeg resampling context");
        initialised = true;
    }

    IGaplessDecoder* source;
    AudioBufferPoolTemplate<OrvaAudioBlock>& pool;
    int outputChannels;
    int outputRate;
    int sourceRate = 44100;
    bool monoInput = false;
    OrvaAudioBlock* input;
    SwrContext* context = nullptr;
    bool initialised = false;
    bool failed = false;
};
} // namespace

IResampler::Ptr FFmpegResampler::New(IGaplessDecoder* source, AudioBufferPoolTemplate<OrvaAudioBlock>& pool,
                                     int channels, int rate)
{
    return new FFmpegResamplerImpl(source, pool, channels, rate);
}
} // namespace oc
