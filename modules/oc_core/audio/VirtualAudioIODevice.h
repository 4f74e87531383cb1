#pragma once

#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_core/audio/IOutputDeviceTypeExtension.h>

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace oc
{
/** An output device without hardware, for tests and headless runs: it runs the device callback on a thread
    of its own, paced to real time, as fast as the callback allows, or one block at a time when a test steps
    it. It keeps what was rendered and can act out a device's faults (an open that fails, a device error, a
    change of sample rate). Its output-device facts are settable.
*/
class VirtualAudioIODevice : public juce::AudioIODevice, public IOutputDeviceExtension, private juce::Thread
{
public:
    enum class Pacing
    {
        realTime,    ///< one block per block duration (divided by the setup's speed), as a sound card asks
        freeRunning, ///< the next block as soon as the last returned
        stepped      ///< only the blocks that renderBlocks asks for
    };

    /** What a device is made with; the type hands every device it creates a copy. */
    struct Setup
    {
        Pacing pacing = Pacing::realTime;
        int numOutputChannels = 2;
        juce::Array<double> sampleRates{44100.0, 48000.0};
        double defaultSampleRate = 48000.0;
        int defaultBufferSize = 512;
        /** Real-time pacing runs this many times faster than real time. */
        double speed = 1.0;
        /** Frames per channel kept of the output; 0 keeps nothing. Taken before the device starts. */
        int captureCapacityFrames = 0;
        /** When not empty, open fails with this text. */
        juce::String openError;
        /** The transport code the device starts with, which its type also reports without creating it. */
        std::uint32_t transportType = 0;
    };

    VirtualAudioIODevice(const juce::String& name, const juce::String& typeName, Setup setup);
    ~VirtualAudioIODevice() override;

    //==============================================================================================
    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return setup.sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override { return {64, 128, 256, 441, 480, 512, 1024, 2048}; }
    int getDefaultBufferSize() override { return setup.defaultBufferSize; }
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return isThreadRunning(); }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate.load(); }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    //==============================================================================================
    /** [[ any_thread ]] Changes how blocks are paced from the next block on. */
    void setPacing(Pacing pacing);
    /** [[ any_thread ]] Whether it asks for blocks as a sound card does: in real time, at real speed. Only
        then may its callback raise the thread to a real-time priority; faster, it would take a processor. */
    bool pacesLikeASoundCard() const { return pacing.load() == Pacing::realTime && setup.speed <= 1.0; }
    /** [[ any_thread ]] In stepped pacing: renders n more blocks and waits until they are done (false on
        time-out or when the device is not running). */
    bool renderBlocks(int n, int timeoutMs = 10000);
    /** [[ any_thread ]] Blocks rendered since the device started. */
    juce::int64 getBlocksRendered() const { return blocksRendered.load(); }
    /** [[ any_thread ]] Frames captured so far (at most the capture capacity); none once cleared. */
    int getNumCapturedFrames() const;
    /** [[ any_thread ]] A copy of the captured output. Safe while rendering: only frames already written
        are copied. */
    juce::AudioBuffer<float> getCapture() const;
    /** [[ any_thread ]] Forgets the captured output: it reads as empty at once, and a running device
        captures again from its next block. */
    void clearCapture();

    /** [[ any_thread ]] Before the next block, the callback hears audioDeviceError(message). */
    void injectError(const juce::String& message);
    /** [[ any_thread ]] Before the next block, the device restarts at another rate, as a device does when
        its rate is changed from outside: the callback hears audioDeviceStopped, then
        audioDeviceAboutToStart. */
    void injectSampleRateChange(double newRate);

    //==============================================================================================
    // Settable output-device facts.
    struct Facts
    {
        std::uint32_t transportType = transportUnknown;
        juce::Array<unsigned int> outputSourceIDs;
        juce::StringArray outputSourceNames;
        juce::Array<unsigned int> inputSourceIDs;
        juce::StringArray inputSourceNames;
        juce::Array<unsigned int> selectedOutputSources;
        float gain = 0.0f;
        bool hasMasterGain = true;
    };
    void setFacts(const Facts& facts);
    Facts getFacts() const;

    std::uint32_t getTransportType() override;
    void getDataSourceIDs(bool input, juce::Array<unsigned int>& ids, juce::StringArray& names) override;
    void selectDataSourcesForOutput(const juce::Array<unsigned int>& ids) override;
    bool isDataSourceActive(unsigned int id) override;
    juce::String getTransportTypeName() override;
    float getGain() override;
    bool setGain(float gain) override;

private:
    void run() override;
    void renderOneBlock();
    void handleRequests();

    const Setup setup;
    bool opened = false;
    juce::String lastError;
    std::atomic<double> sampleRate{48000.0};
    int bufferSize = 512;
    int numOutputs = 2;
    juce::BigInteger activeOutputs;

    juce::AudioIODeviceCallback* callback = nullptr;
    std::atomic<Pacing> pacing;
    juce::AudioBuffer<float> outputBuffer;
    juce::AudioBuffer<float> capture;
    std::atomic<int> capturedFrames{0};
    std::atomic<juce::int64> blocksRendered{0};
    std::atomic<juce::int64> blocksAllowed{0};
    juce::WaitableEvent stepRequested, stepDone;

    juce::SpinLock requestLock;
    juce::StringArray pendingErrors;
    double pendingRate = 0.0;
    std::atomic<bool> requestPending{false};
    std::atomic<bool> clearPending{false};

    mutable juce::CriticalSection factsLock;
    Facts facts;
};

/** The "Virtual" device type: one output device, "Virtual Output". */
class VirtualAudioIODeviceType : public juce::AudioIODeviceType, public IOutputDeviceTypeExtension
{
public:
    static constexpr const char* typeName = "Virtual";
    static constexpr const char* deviceName = "Virtual Output";

    explicit VirtualAudioIODeviceType(VirtualAudioIODevice::Setup setup = {});

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;
    std::uint32_t getOutputTransportType(const juce::String& outputDeviceName) override;

private:
    const VirtualAudioIODevice::Setup setup;
};
} // namespace oc
