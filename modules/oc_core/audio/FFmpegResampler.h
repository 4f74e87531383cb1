#pragma once

#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_core/audio/IGaplessDecoder.h>
#include <oc_core/audio/IResampler.h>

namespace oc
{
/** The resampler on libswresample: planar float in, planar float out at the output rate. */
class FFmpegResampler : public IResampler
{
public:
    /** Throws OrvaException when no context can be allocated. The source is not owned. */
    static IResampler::Ptr New(IGaplessDecoder* source, AudioBufferPoolTemplate<OrvaAudioBlock>& pool,
                               int channels, int rate);
};
} // namespace oc
