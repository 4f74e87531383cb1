#pragma once

#include <oc_basics/http/OCHttp.h>
#include <oc_data/radio/RadioStream.h>

#include <juce_core/juce_core.h>

namespace oc
{
/** Tells whether a station address is an audio stream or a playlist document, reading no more than it
    needs: an audio stream is dropped at its first body bytes, a document is read whole (up to 16 KiB) so
    that the playlist parser can take the stream URLs from `Response()`.

    One object per probe, performed on the calling (capture) thread.
*/
class OCHttpAnalyzer : public OCHttp
{
public:
    OCHttpAnalyzer();
    /** A probe that the thread's interruption point can abort. */
    explicit OCHttpAnalyzer(kt::ThreadWithCallQueue* thread);
    ~OCHttpAnalyzer() override = default;

    bool WasConnected() const { return connected; }
    bool IsAudio() const { return audio; }
    bool IsPlaylist() const { return playlist; }
    /** The body read so far, as UTF-8 when it is valid UTF-8, else as Windows-1252 (Latin-1). */
    juce::String Response() const;

    /** A stream record for a probed audio stream, filled from its ICY headers. */
    RadioStream createStream() const;

    /** Documents of unclear type longer than this are taken for a stream. */
    static constexpr juce::int32 maxDocumentBytes = 16384;

protected:
    void StartingImpl() override {}
    size_t ReadImpl(void* buffer, size_t size, size_t count) override;
    size_t WriteImpl(void* data, size_t size, size_t count) override;
    int ProgressImpl(double, double, double, double) override { return 0; }
    void FinishedImpl() override;

private:
    bool connected = false;
    bool playlist = false;
    bool audio = false;
    juce::MemoryBlock body;
    juce::int32 totalBytes = 0;

    JUCE_DECLARE_NON_COPYABLE(OCHttpAnalyzer)
};
} // namespace oc
