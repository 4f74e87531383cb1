/*
 * Checks that FFmpeg errors and the decoder factory's complaint about an unknown content type
 * reach the process-wide trace log. The fixture points the shared tracer at a file in a temporary
 * folder and each test provokes a message. Reading the text back closes the log file first, so
 * log() has to follow the last message a test expects.
 */
#include <oc_basics/audio/Decoder.h>
#include <oc_basics/audio/FFmpegCommon.h>
#include <oc_basics/files/MemoryReader.h>
#include <oc_basics/tracer/CTracer.h>

#include <common/TempFolder.h>
#include <gtest/gtest.h>

extern "C"
{
#include <libavutil/log.h>
}

namespace
{
/** Points the process tracer at a temporary log for one test and switches it off again afterwards. */
class AudioLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& tracer = oc::CTracer::Instance();
        tracer.SetTraceFile(temp.getChild("Orvane.log"));
        tracer.SetTraceLevel(oc::CTracer::INFO);
    }
    void TearDown() override
    {
        // Tracer and av_log callback are both global to the process, so they are reset here for
        // whichever test runs next.
        oc::CTracer::Instance().SetTraceLevel(oc::CTracer::NONE);
        av_log_set_callback(av_log_default_callback);
    }
    juce::String log()
    {
        oc::CTracer::Instance().CloseTraceFile();
        return temp.getChild("Orvane.log").loadFileAsString();
    }
    orvane_test::TempFolder temp;
};
} // namespace

TEST_F(AudioLogTest, FFmpegErrorsGoToOurLogAndLesserMessagesDoNot)
{
    oc::FFmpegCommon::Init();
    EXPECT_EQ(av_log_get_level(), AV_LOG_ERROR);
    av_log(nullptr, AV_LOG_ERROR, "demuxer trouble %d\n", 7);
    av_log(nullptr, AV_LOG_WARNING, "only a warning\n");
    oc::FFmpegCommon::Cleanup();
    const auto text = log();
    EXPECT_TRUE(text.contains("demuxer trouble 7"));
    EXPECT_FALSE(text.contains("only a warning"));
}

TEST_F(AudioLogTest, UnknownContentTypeIsLogged)
{
    EXPECT_EQ(oc::Decoder::Create("audio/ogg", oc::MemoryReader::Create({})), nullptr);
    EXPECT_TRUE(log().contains("Unknown decoder type audio/ogg"));
}
