/*
 * Surrounds a stream recorder with controlled input and readable output. A tone programme is
 * encoded to MP3 with ffmpeg, a local web API server is told to answer station lookups with a
 * chosen stream URL, and the global options are set for the test. Events coming back are flattened
 * to text behind a mutex, so the test thread can poll them while another thread appends.
 * CaptureSettings and StreamDirectory change process-wide options in their constructors and
 * restore them in their destructors, so they have to outlive the capture that reads them.
 */
#pragma once

#include "RecordingLibrary.h"

#include <common/FixtureServer.h>
#include <common/TempFolder.h>
#include <oc_basics/http/OCHttp.h>
#include <oc_basics/http/OCHttpRequest.h>
#include <oc_basics/settings/Options.h>
#include <oc_engine/recording/IShoutcastStreamer.h>

#include <kt_concurrent/threads/ManualCallQueue.h>

#include <gtest/gtest.h>

#include <mutex>

namespace orvane_test
{
/** Notes every capture event as one line ("new <file>", "finished <file>", "message <text>" ...). */
class StreamerEvents : public oc::IShoutcastStreamer::Listener
{
public:
    void onShoutcastStreamerStarted(juce::String) override { add("started"); }
    void onShoutcastStreamerConnected(juce::String, juce::String name, juce::String, juce::String, int br,
                                      int metaint) override
    {
        add("connected " + name + " " + juce::String(br) + " " + juce::String(metaint));
    }
    void onShoutcastStreamerNewMedia(juce::String, oc::TrackMedia::Ptr media) override
    {
        add("new " + media->getFile().getFileName());
    }
    void onShoutcastStreamerMediaFinished(juce::String, oc::TrackMedia::Ptr media) override
    {
        add("finished " + media->getFile().getFileName());
    }
    void onShoutcastStreamerFinished(juce::String) override { add("end"); }
    void onShoutcastStreamerMessage(juce::String, juce::String text) override { add("message " + text); }

    juce::StringArray lines() const
    {
        // The lock is held while the return value is copied, so the caller gets a snapshot that
        // later events cannot change.
        const std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    int count(const juce::String& prefix) const
    {
        int n = 0;
        // Works on a snapshot from lines(), which takes the lock itself. Locking here too would
        // lock a non-recursive mutex twice.
        for (const auto& line : lines())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    void add(const juce::String& line)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        log.add(line);
    }
    mutable std::mutex mutex;
    juce::StringArray log;
};

/** The settings a capture reads, at known values for one test, with the storage folder in a temp folder. */
struct CaptureSettings
{
    // The initialisers read the old values before the body overwrites them; the destructor depends
    // on that order.
    explicit CaptureSettings(const juce::File& storage, bool removePartial = true)
        : oldStorage(oc::Options::StorageDirectory()), oldRemovePartial(oc::Options::RemovePartialMedias())
    {
        oc::Options::StorageDirectory(storage);
        oc::Options::RemovePartialMedias(removePartial);
    }
    ~CaptureSettings()
    {
        oc::Options::StorageDirectory(oldStorage);
        oc::Options::RemovePartialMedias(oldRemovePartial);
    }
    juce::File oldStorage;
    bool oldRemovePartial;
};

/** One song of a generated programme: a tone of its own, its length, and the silence after it. */
struct ToneSong
{
    // The volume is the factor given to ffmpeg's volume filter. A silenceAfter of 0 adds no silent
    // input at all.
    double frequency, seconds, volume, silenceAfter;
};

/** Encodes the songs one after the other as 128 kbit/s CBR MP3 without a header frame, as a station
    sends it; returns the file. */
inline juce::File makeProgramme(const TempFolder& folder, const juce::String& name,
                                const std::vector<ToneSong>& songs)
{
    const auto out = folder.getChild(name + ".mp3");
    juce::StringArray args{"ffmpeg", "-v", "error", "-y"};
    juce::String graph;
    // Counts ffmpeg inputs, not songs, because a song followed by silence takes two. The single
    // song {300, 4, 0.5, 0} gives one input and the graph
    // "[0:a]volume=0.5[s0];[s0]concat=n=1:v=0:a=1,...".
    int inputs = 0;
    for (const auto& s : songs)
    {
        args.addArray(juce::StringArray{"-f", "lavfi", "-i",
                                        "sine=frequency=" + juce::String(s.frequency) +
                                            ":sample_rate=44100:duration=" + juce::String(s.seconds)});
        graph << "[" << inputs << ":a]volume=" << juce::String(s.volume) << "[s" << inputs << "];";
        ++inputs;
        if (s.silenceAfter > 0)
        {
            args.addArray(juce::StringArray{"-f", "lavfi", "-i",
                                            "anullsrc=r=44100:cl=mono:d=" + juce::String(s.silenceAfter)});
            graph << "[" << inputs << ":a]anull[s" << inputs << "];";
            ++inputs;
        }
    }
    // The labels are listed in input order, which is what makes concat play each silence right
    // after its song.
    for (int i = 0; i < inputs; ++i)
        graph << "[s" << i << "]";
    graph << "concat=n=" << inputs << ":v=0:a=1,aformat=sample_rates=44100:channel_layouts=stereo[out]";
    args.addArray(juce::StringArray{"-filter_complex", graph, "-map", "[out]", "-c:a", "libmp3lame", "-b:a",
                                    "128k", "-write_xing", "0", "-f", "mp3", out.getFullPathName()});
    juce::String output;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value. After a failed encode the path is still returned, perhaps without a usable
    // file behind it.
    EXPECT_EQ(runProcess(args, &output), 0) << output;
    return out;
}
/** The web API stand-in answering the stream list of every station with the given streams. */
struct StreamDirectory
{
    explicit StreamDirectory(const juce::String& streamUrl)
        : oldHome(oc::Options::HomePageUrl()),
          server("webapi/webapi_server.py",
                 juce::StringArray{"--data",
                                   fixturesDir().getChildFile("webapi/stations.json").getFullPathName()},
                 120.0)
    {
        oc::OCHttp::Init();
        oc::Options::HomePageUrl(server.url(""));
        auto* stream = new juce::DynamicObject();
        stream->setProperty("id", 7);
        // The same number as the server ID the recorder tests give their radio.
        stream->setProperty("rid", 101);
        stream->setProperty("url", streamUrl);
        stream->setProperty("ac", true);
        stream->setProperty("fmt", 1);
        stream->setProperty("br", 128);
        auto* answer = new juce::DynamicObject();
        answer->setProperty("s", true);
        answer->setProperty("m", "");
        answer->setProperty("streams", juce::Array<juce::var>{juce::var(stream)});
        auto* control = new juce::DynamicObject();
        control->setProperty("path", "/api/streams/getbystationid");
        control->setProperty("mode", "raw");
        control->setProperty("status", 200);
        // The answer is serialised first and embedded as a string, so the control message is JSON
        // that carries JSON text in its body.
        control->setProperty("body", juce::JSON::toString(juce::var(answer), true));
        oc::OCHttpRequest request;
        request.SetUrl(server.url("/_control"));
        request.SetRequestMethod(oc::OCHttp::ePOST);
        request.SetPostFields(juce::JSON::toString(juce::var(control), true));
        request.Perform();
    }
    // The destructor body runs before the members are destroyed, so the option stops pointing at
    // the server before the server goes away.
    ~StreamDirectory() { oc::Options::HomePageUrl(oldHome); }

    juce::String oldHome;
    FixtureServer server;
};
} // namespace orvane_test
