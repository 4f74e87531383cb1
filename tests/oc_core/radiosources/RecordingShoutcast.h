#pragma once

#include <oc_core/radiosources/OCHttpShoutcast.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <vector>

namespace orvane_test
{
/** A stream reader that keeps everything its hooks receive, and can refuse at chosen points. */
class RecordingShoutcast : public oc::OCHttpShoutcast
{
public:
    struct Block
    {
        juce::String metadata, artist, title, url;
        size_t audioOffset = 0;
    };

    explicit RecordingShoutcast(kt::ThreadWithCallQueue* thread = nullptr) : OCHttpShoutcast(thread) {}

    /** Passes bytes to the parser as libcurl would; returns what the parser answered. */
    size_t feed(const void* data, size_t n) { return WriteImpl(const_cast<void*>(data), 1, n); }
    size_t feed(const std::vector<juce::uint8>& bytes) { return feed(bytes.data(), bytes.size()); }

    std::vector<juce::uint8> audio;
    std::vector<Block> blocks;
    int started = 0, connected = 0, finished = 0;
    bool acceptConnection = true;
    size_t refuseAudioAfter = std::numeric_limits<size_t>::max();
    size_t refuseMetadataAfter = std::numeric_limits<size_t>::max();
    /** Audio bytes after which the audio hook throws, as a writer on a full disk would. */
    size_t throwAfter = std::numeric_limits<size_t>::max();
    /** Set from another thread to end a running transfer at the next audio bytes. */
    std::atomic<bool> stopRequested{false};
    std::atomic<size_t> audioCount{0};

protected:
    void ParsedStartingImpl() override { ++started; }
    bool ParsedConnectedImpl() override
    {
        ++connected;
        return acceptConnection;
    }
    bool ParsedWriteImpl(void* data, size_t n) override
    {
        auto* p = static_cast<juce::uint8*>(data);
        audio.insert(audio.end(), p, p + n);
        audioCount = audio.size();
        if (audio.size() > throwAfter)
            throw std::runtime_error("disk full");
        return audio.size() <= refuseAudioAfter && !stopRequested;
    }
    bool ParsedMetadataReceivedImpl() override
    {
        blocks.push_back({Metadata(), MetadataArtist(), MetadataTitle(), MetadataStreamUrl(), audio.size()});
        return blocks.size() <= refuseMetadataAfter;
    }
    void ParsedFinishedImpl() override { ++finished; }
};

/** An ICY body: audio with a metadata block after every metaint bytes; block i holds metas[i] (an
    empty entry gives a zero length byte; missing entries too). */
inline std::vector<juce::uint8> makeIcyBody(const std::vector<juce::uint8>& audio, size_t metaint,
                                            const std::vector<std::string>& metas)
{
    std::vector<juce::uint8> body;
    size_t block = 0;
    for (size_t pos = 0; pos < audio.size(); pos += metaint)
    {
        const auto n = std::min(metaint, audio.size() - pos);
        body.insert(body.end(), audio.begin() + (long) pos, audio.begin() + (long) (pos + n));
        if (n < metaint)
            break;
        const std::string meta = block < metas.size() ? metas[block] : std::string();
        ++block;
        const auto units = (meta.size() + 15) / 16;
        body.push_back((juce::uint8) units);
        body.insert(body.end(), meta.begin(), meta.end());
        body.insert(body.end(), units * 16 - meta.size(), 0);
    }
    return body;
}

inline std::vector<juce::uint8> makeAudio(size_t n, juce::int64 seed)
{
    juce::Random random(seed);
    std::vector<juce::uint8> out(n);
    for (auto& b : out)
        b = (juce::uint8) random.nextInt(256);
    return out;
}
} // namespace orvane_test
