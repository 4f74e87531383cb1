/*
 * Gives the playback UI tests their audio side: a device type with named virtual outputs, stream
 * doubles, and a fixture that plays real files through the core's mixer. Stream reports reach
 * their listeners through a call queue, so a test has to pump messages before it reads what a
 * watcher collected. The fixture renders tones with ffmpeg, places them where the database expects
 * recordings and describes a looping station for the ICY test server. Playback helpers need an
 * open core, and TearDown silences the mixer before the base class takes the core down.
 */
#include "PlaybackUiFixture.h"

#include "../waveform/WaveformMedia.h"

#include <oc_core/audio/AudioDeviceTypeRegistry.h>
#include <oc_core/audio/IAudioMixer.h>

#include <oc_basics/settings/Options.h>

#include <sqlite3.h>

namespace orvane_test
{
//==================================================================================================
NamedOutputsType::NamedOutputsType(std::vector<Output> o, std::shared_ptr<std::atomic<int>> c,
                                   oc::VirtualAudioIODevice::Setup s)
    : juce::AudioIODeviceType(typeName), outputs(std::move(o)), created(std::move(c)), setup(std::move(s))
{
}

// There are no inputs. Output names keep the order of the outputs list, which getIndexOfDevice
// relies on for its index.
juce::StringArray NamedOutputsType::getDeviceNames(bool wantInputNames) const
{
    juce::StringArray names;
    if (!wantInputNames)
        for (const auto& output : outputs)
            names.add(output.name);
    return names;
}

// Gives -1 for inputs, for a null device and for a name that is not listed.
int NamedOutputsType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    return asInput || device == nullptr ? -1 : getDeviceNames(false).indexOf(device->getName());
}

// The first exact match wins if a name occurs twice. The pointer refers into the outputs list and
// is null for an unknown name.
const NamedOutputsType::Output* NamedOutputsType::find(const juce::String& name) const
{
    for (const auto& output : outputs)
        if (output.name == name)
            return &output;
    return nullptr;
}

juce::AudioIODevice* NamedOutputsType::createDevice(const juce::String& outputName, const juce::String&)
{
    const auto* output = find(outputName);
    if (output == nullptr)
        return nullptr;
    // Counts devices handed out, including those set up to fail with an open error; an unknown
    // name has already returned null uncounted.
    ++*created;
    // Works on a copy, so one output's open error and transport type do not carry over to the next
    // device.
    auto deviceSetup = setup;
    deviceSetup.openError = output->openError;
    deviceSetup.transportType = output->facts.transportType;
    auto* device = new oc::VirtualAudioIODevice(outputName, typeName, deviceSetup);
    device->setFacts(output->facts);
    return device;
}

std::uint32_t NamedOutputsType::getOutputTransportType(const juce::String& outputName)
{
    const auto* output = find(outputName);
    return output != nullptr ? output->facts.transportType : oc::IOutputDeviceExtension::transportUnknown;
}

// Registers a factory and returns the counter. Every type object the factory makes shares that
// counter, so the test sees one total however many type objects exist, and shared ownership keeps
// it valid after they are gone.
std::shared_ptr<std::atomic<int>> NamedOutputsType::install(std::vector<Output> outputs,
                                                            oc::VirtualAudioIODevice::Setup setup)
{
    auto created = std::make_shared<std::atomic<int>>(0);
    oc::AudioDeviceTypeRegistry::set(typeName, [outputs, created, setup]
                                     { return std::make_unique<NamedOutputsType>(outputs, created, setup); });
    return created;
}

//==================================================================================================
StreamWatcher::StreamWatcher(oc::IAudioStream2::Ptr s, kt::GuiCallQueue& q) : stream(s), queue(q)
{
    stream->addListener(this, &queue);
}

// Leaves the stream first so nothing new is queued, then flushes so that calls queued earlier are
// dealt with while the watcher still exists.
StreamWatcher::~StreamWatcher()
{
    stream->removeListener(this);
    queue.flush();
}

void StreamWatcher::OnPlayPos(oc::IAudioStream2::Ptr, juce::int64 frame)
{
    positions.push_back(frame);
}

// A length above zero is the sign that PlaybackUiFixture::play() waits for.
void StreamWatcher::OnPrepared(oc::IAudioStream2::Ptr, juce::int64 in, juce::int64 out, juce::int64 frames,
                               long rate)
{
    inSample = in;
    outSample = out;
    length = frames;
    sampleRate = rate;
}

//==================================================================================================
ScriptedStream::ScriptedStream(juce::int64 i, juce::int64 o, juce::int64 l, long r)
    : in(i), out(o), length(l), rate(r)
{
}

// Reports the scripted values to the new listener alone, through its queue, so a listener that
// joins late is told as well. The queue must not be null, as it is dereferenced here.
void ScriptedStream::addListener(Listener* listener, kt::CallQueue* queue)
{
    listeners.add(listener, *queue);
    listeners.queue1(listener, &Listener::OnPrepared, Ptr(this), in, out, length, rate);
}

void ScriptedStream::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

// Queues the position for all registered listeners, unlike the report in addListener, which goes
// to one.
void ScriptedStream::announcePosition(juce::int64 frame)
{
    listeners.queue(&Listener::OnPlayPos, Ptr(this), frame);
}

//==================================================================================================
class CountingStream::Forwarder : public oc::IAudioStream2::Listener
{
public:
    Forwarder(CountingStream& o, Listener& t) : outer(o), target(t) {}

    // Each call passes the outer stream in place of the inner one, so a listener that compares
    // streams sees the one it registered with.
    void OnPlay(oc::IAudioStream2::Ptr, bool playing) override { target.OnPlay(&outer, playing); }
    void OnPlayPos(oc::IAudioStream2::Ptr, juce::int64 frame) override { target.OnPlayPos(&outer, frame); }
    void OnPrepared(oc::IAudioStream2::Ptr, juce::int64 i, juce::int64 o, juce::int64 l, long r) override
    {
        target.OnPrepared(&outer, i, o, l, r);
    }
    void OnEnvelopesPrepared(oc::IAudioStream2::Ptr, oc::IEnvelopeIndex::Ptr index) override
    {
        target.OnEnvelopesPrepared(&outer, index);
    }

    CountingStream& outer;
    Listener& target;
};

CountingStream::CountingStream(oc::IAudioStream2::Ptr i) : inner(std::move(i))
{
}

// The inner stream may outlive this wrapper, so it must not keep pointers to forwarders that are
// freed with it.
CountingStream::~CountingStream()
{
    for (auto& forwarder : forwarders)
        inner->removeListener(forwarder.get());
}

// Noted before it is passed on, so the seek is already in the list if the inner stream reacts at
// once.
void CountingStream::setPlayPos(juce::int64 frame)
{
    seeks.push_back(frame);
    inner->setPlayPos(frame);
}

// Every registration gets a forwarder of its own, held by pointer so its address stays the same
// when the vector grows. A listener added twice has two forwarders, and removeListener detaches
// both.
void CountingStream::addListener(Listener* listener, kt::CallQueue* queue)
{
    forwarders.push_back(std::make_unique<Forwarder>(*this, *listener));
    inner->addListener(forwarders.back().get(), queue);
}

void CountingStream::removeListener(Listener* listener)
{
    // The forwarder stays allocated: calls queued before the removal may still reach it.
    for (auto& forwarder : forwarders)
        if (&forwarder->target == listener)
            inner->removeListener(forwarder.get());
}

//==================================================================================================
PlaybackUiFixture::PlaybackUiFixture()
    : capturing(
          []
          {
              oc::VirtualAudioIODevice::Setup setup;
              setup.defaultSampleRate = 44100.0;
              // Room for 176400 frames, four seconds at the default rate.
              setup.captureCapacityFrames = 44100 * 4;
              return setup;
          }())
{
}

void PlaybackUiFixture::SetUp()
{
    CoreViewFixture::SetUp();
    lightTheme();
}

void PlaybackUiFixture::TearDown()
{
    // A test that never opened the core has no mixer to silence.
    if (coreView != nullptr)
    {
        mixer().SetCurrentSource(nullptr, 0.0f, 0.0f);
        mixer().SetPlay(false);
        pumpFor(50);
    }
    CoreViewFixture::TearDown();
}

// Null without a device manager, without an open device, or when the open device is of another
// class.
oc::VirtualAudioIODevice* PlaybackUiFixture::virtualDevice()
{
    auto* manager = mixer().getDeviceManager();
    return manager != nullptr ? dynamic_cast<oc::VirtualAudioIODevice*>(manager->getCurrentAudioDevice())
                              : nullptr;
}

// Starts the recording on the mixer and returns once the stream has reported its length. The
// watcher joins before the mixer gets the source, so the report cannot be missed, and it is gone
// again on return. A timeout marks the test as failed but still returns the stream.
oc::IAudioStream2::Ptr PlaybackUiFixture::play(oc::ITrackRef::Ptr ref)
{
    auto stream = oc::IAudioStream2::New(ref, coreView->getBufferPool()->getPool(), 1.0f);
    StreamWatcher watcher(stream, *coreView);
    mixer().SetCurrentSource(oc::IAudioSource::New(stream, nullptr), 0.0f, 0.0f);
    mixer().SetPlay(true);
    EXPECT_TRUE(waitFor([&] { return watcher.length > 0; })) << "the stream was never prepared";
    return stream;
}

// Renders a stereo 440 Hz tone at 128 kbit/s, so 30 seconds take about 480000 bytes. The name
// depends only on the length: a second call with the same length overwrites the same file. ffmpeg
// must be on the path.
juce::File PlaybackUiFixture::toneMp3(int seconds)
{
    auto target = temp.getChild("media").getChildFile("tone-" + juce::String(seconds) + ".mp3");
    target.getParentDirectory().createDirectory();
    juce::String output;
    EXPECT_EQ(runProcess({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "aevalsrc=0.8*sin(2*PI*440*t):s=44100:d=" + juce::String(seconds), "-ac", "2",
                          "-c:a", "libmp3lame", "-b:a", "128k", target.getFullPathName()},
                         &output),
              0)
        << output;
    return target;
}

juce::File PlaybackUiFixture::minutesOfMp3(int minutes)
{
    // A copy of its own per recording: a side file that an earlier stream left beside a shared copy
    // would make this one a different case (an already scanned recording).
    static int copies = 0;
    // The counter is static and runs on across tests, so a number is not used twice in one
    // process.
    auto copy = temp.getChild("media").getChildFile("recording-" + juce::String(++copies) + ".mp3");
    copy.getParentDirectory().createDirectory();
    longBurstMp3(minutes).copyFileTo(copy);
    return copy;
}
} // namespace orvane_test

namespace orvane_test
{
// Puts a 30 second tone under the file name stored for the medium, then makes the row agree with
// that file. The medium must exist, since its name decides where the tone goes.
void PlaybackUiFixture::giveRealRecording(juce::int64 medium)
{
    sqlite3_stmt* stmt = nullptr;
    seed().db->Prepare("SELECT Filename FROM TrackMedia WHERE TrackMediaID = " + juce::String(medium), &stmt);
    juce::String name;
    // The text belongs to the statement, so it is copied into a String before Finalize releases
    // it.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        name = juce::String::fromUTF8((const char*) sqlite3_column_text(stmt, 0));
    seed().db->Finalize(&stmt);
    auto file = oc::Options::StorageDirectory().getChildFile(name);
    toneMp3(30).copyFileTo(file);
    const auto size = juce::String(file.getSize());
    // Both byte fields take the size of the copied file. The length of 1300000 frames stays just
    // below the tone's 30 * 44100 = 1323000, so the row does not promise more audio than was
    // rendered.
    seed().db->ExecNonQuery(
        "UPDATE TrackMedia SET OutOffset = " + size + ", FileSize = " + size +
        ", OutSample = 1300000, LengthInFrames = 1300000 WHERE TrackMediaID = " + juce::String(medium));
}

// Describes one route, "/stream", which is the path a test must ask the server for. Each object is
// reference counted and is owned by the var it is stored in, so none is deleted here.
juce::var PlaybackUiFixture::loopStationConfig()
{
    auto* route = new juce::DynamicObject();
    auto* audio = new juce::DynamicObject();
    audio->setProperty("file", toneMp3(60).getFullPathName());
    route->setProperty("audio", audio);
    // At the tone's 128 kbit/s, or 16000 bytes a second, a metadata block follows every half
    // second of audio.
    route->setProperty("metaint", 8000);
    auto* title = new juce::DynamicObject();
    title->setProperty("at", 0);
    title->setProperty("text", "StreamTitle='Loop Artist - Loop Song';");
    route->setProperty("titles", juce::Array<juce::var>{juce::var(title)});
    route->setProperty("rate", 32000);
    auto* routes = new juce::DynamicObject();
    routes->setProperty("/stream", route);
    auto* config = new juce::DynamicObject();
    config->setProperty("routes", routes);
    config->setProperty("lifetime", 120);
    return juce::var(config);
}
} // namespace orvane_test
