/*
 * Sends FFmpeg's log lines to the tracer once Init has installed the callback.
 */
#include <oc_basics/audio/FFmpegCommon.h>
#include <oc_basics/tracer/CTracer.h>

extern "C"
{
#include <libavutil/log.h>
}

#include <cstdio>

namespace oc
{
void FFmpegCommon::Init()
{
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&FFmpegCommon::Log);
}

void FFmpegCommon::Log(void*, int level, const char* format, va_list args)
{
    // Larger levels are less severe: at AV_LOG_ERROR (16), a warning (24) is dropped.
    if (level > av_log_get_level())
        return;
    char line[1024];
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(line, sizeof(line), format, args);
    CTracer::Instance().Write(CTracer::INFO, "%s", line);
}

void FFmpegCommon::Cleanup()
{
}
} // namespace oc
