/*
 * Runs an audio callback without hardware: open fixes the format and allocates the buffers, start
 * launches a thread, and run loops over injected requests, pacing and one rendered block until
 * stop joins the thread. Callers reach the running thread through atomics, two wake-up events and
 * a small lock around the pending requests, while the settable device facts sit behind a lock of
 * their own. A device has to be opened before start does anything. The type class at the end
 * creates such devices from one stored setup.
 */
#include <oc_core/audio/VirtualAudioIODevice.h>

#include <thread>

namespace oc
{
// The later initialisers read the member setup, not s, which has been moved from by then. This
// relies on setup being declared before them in the class.
VirtualAudioIODevice::VirtualAudioIODevice(const juce::String& name, const juce::String& typeName, Setup s)
    : juce::AudioIODevice(name, typeName), juce::Thread("Virtual Audio Device"), setup(std::move(s)),
      sampleRate(setup.defaultSampleRate), bufferSize(setup.defaultBufferSize), pacing(setup.pacing)
{
    facts.transportType = setup.transportType;
}

VirtualAudioIODevice::~VirtualAudioIODevice()
{
    // The render thread uses the members, so it must be joined before they are destroyed.
    close();
}

juce::StringArray VirtualAudioIODevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < setup.numOutputChannels; ++i)
        names.add("Output " + juce::String(i + 1));
    return names;
}

juce::String VirtualAudioIODevice::open(const juce::BigInteger&, const juce::BigInteger& outputChannels,
                                        double rate, int bufferSizeSamples)
{
    // Reopening first ends a running thread, because the buffers resized below are the ones it
    // renders into.
    close();
    if (setup.openError.isNotEmpty())
    {
        lastError = setup.openError;
        return lastError;
    }
    lastError = {};
    // Zero or negative means "use the default": open with rate 0 and size 0 on a default setup
    // gives 48000 Hz and 512 frames.
    sampleRate = rate > 0 ? rate : setup.defaultSampleRate;
    bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : setup.defaultBufferSize;
    activeOutputs = outputChannels;
    // Drops requested channels the device does not have. With 2 outputs and bits 0 to 3 set, the
    // highest bit is 3, so 4 bits from bit 2 on are cleared and channels 0 and 1 remain. An empty
    // mask has highest bit -1 and clears nothing.
    activeOutputs.setRange(setup.numOutputChannels, juce::jmax(0, activeOutputs.getHighestBit() + 1), false);
    numOutputs = activeOutputs.countNumberOfSetBits();
    // Both buffers keep at least one channel even when no output is active; numOutputs then stays
    // 0 and is what the callback is told.
    outputBuffer.setSize(juce::jmax(1, numOutputs), bufferSize);
    capture.setSize(juce::jmax(1, numOutputs), juce::jmax(1, setup.captureCapacityFrames));
    capturedFrames = 0;
    opened = true;
    return {};
}

void VirtualAudioIODevice::close()
{
    stop();
    opened = false;
}

void VirtualAudioIODevice::start(juce::AudioIODeviceCallback* newCallback)
{
    if (!opened || newCallback == nullptr)
        return;
    if (callback != nullptr)
        stop();
    callback = newCallback;
    // Both counters restart before the thread exists, so stepped pacing begins with no blocks
    // owed.
    blocksRendered = 0;
    blocksAllowed = 0;
    callback->audioDeviceAboutToStart(this);
    startThread(juce::Thread::Priority::highest);
}

void VirtualAudioIODevice::stop()
{
    if (callback == nullptr)
        return;
    signalThreadShouldExit();
    // The exit flag is already set when the thread wakes. The event ends a stepped wait and notify
    // ends a real-time wait; without them the join would last until the wait ran out.
    stepRequested.signal();
    notify();
    stopThread(-1);
    // The thread is joined, so no block can follow audioDeviceStopped. The pointer is cleared
    // before the call, so a nested stop returns at once.
    std::exchange(callback, nullptr)->audioDeviceStopped();
}

void VirtualAudioIODevice::setPacing(Pacing newPacing)
{
    pacing = newPacing;
    stepRequested.signal();
    notify();
}

bool VirtualAudioIODevice::renderBlocks(int n, int timeoutMs)
{
    if (!isThreadRunning())
        return false;
    // Counts from whichever counter is ahead. If free running rendered 50 blocks while 3 were
    // allowed, asking for 2 gives 52; counting from 3 would give 5, already passed, and nothing
    // would be rendered.
    const auto target = juce::jmax(blocksAllowed.load(), blocksRendered.load()) + n;
    blocksAllowed = target;
    stepRequested.signal();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (blocksRendered.load() < target)
    {
        if (juce::Time::getMillisecondCounter() > end || !isThreadRunning())
            return false;
        stepDone.wait(10);
    }
    return true;
}

int VirtualAudioIODevice::getNumCapturedFrames() const
{
    // A forgotten capture reads as empty at once, not only from the render thread's next block on: a
    // test that clears and then waits for new frames would otherwise see the old ones.
    return clearPending.load() ? 0 : capturedFrames.load(std::memory_order_acquire);
}

juce::AudioBuffer<float> VirtualAudioIODevice::getCapture() const
{
    const int frames = getNumCapturedFrames();
    // Raw samples only: the buffer's own "is clear" flag is the render thread's to write.
    juce::AudioBuffer<float> copy(capture.getNumChannels(), frames);
    for (int c = 0; c < capture.getNumChannels(); ++c)
        juce::FloatVectorOperations::copy(copy.getWritePointer(c), capture.getReadPointer(c), frames);
    return copy;
}

void VirtualAudioIODevice::clearCapture()
{
    // While the thread runs, a block in progress may still store its old count plus n over a zero
    // written here, so the reset is left to that thread.
    if (isThreadRunning())
        clearPending = true;
    else
        capturedFrames = 0;
}

void VirtualAudioIODevice::injectError(const juce::String& message)
{
    const juce::SpinLock::ScopedLockType sl(requestLock);
    pendingErrors.add(message);
    requestPending = true;
}

void VirtualAudioIODevice::injectSampleRateChange(double newRate)
{
    const juce::SpinLock::ScopedLockType sl(requestLock);
    // Errors queue up, but a second rate injected before the next block replaces the first.
    pendingRate = newRate;
    requestPending = true;
}

void VirtualAudioIODevice::handleRequests()
{
    // The count is reset before the request is taken down, so a reader never sees the old count after it.
    if (clearPending.load())
    {
        capturedFrames = 0;
        clearPending = false;
    }
    // The flag is lowered before the requests are taken, so one that arrives later raises it
    // again. One that slips in between is taken now, and the next pass finds nothing to do.
    if (!requestPending.exchange(false))
        return;
    juce::StringArray errors;
    double rate = 0.0;
    {
        // The lock covers just the swap; the callbacks below run outside it and may inject further
        // requests without deadlock.
        const juce::SpinLock::ScopedLockType sl(requestLock);
        std::swap(errors, pendingErrors);
        rate = std::exchange(pendingRate, 0.0);
    }
    for (const auto& error : errors)
        callback->audioDeviceError(error);
    if (rate > 0.0)
    {
        callback->audioDeviceStopped();
        sampleRate = rate;
        callback->audioDeviceAboutToStart(this);
    }
}

void VirtualAudioIODevice::run()
{
    double next = juce::Time::getMillisecondCounterHiRes();
    while (!threadShouldExit())
    {
        handleRequests();
        switch (pacing.load())
        {
            case Pacing::realTime:
            {
                // 512 frames at 48000 Hz last about 10.67 ms, or 2.67 ms at speed 4. The floor of
                // 0.01 keeps a zero speed from dividing by zero.
                const double blockMs = 1000.0 * bufferSize / sampleRate.load() / juce::jmax(0.01, setup.speed);
                const double now = juce::Time::getMillisecondCounterHiRes();
                // Limits how much lost time is made up. With 10 ms blocks, now at 1000 and next at
                // 700, the new deadline is 900 rather than 710, so a long stall is not followed by
                // an equally long burst.
                next = juce::jlimit(now - 10 * blockMs, now + blockMs, next + blockMs);
                // The wait is cut to whole milliseconds, but next keeps the fraction, so the
                // rounding does not add up over many blocks.
                if (next > now)
                    wait((int) (next - now));
                break;
            }
            case Pacing::freeRunning:
                std::this_thread::yield();
                // Keeps the deadline current, so a switch to real time starts from now and not
                // with a backlog.
                next = juce::Time::getMillisecondCounterHiRes();
                break;
            case Pacing::stepped:
                next = juce::Time::getMillisecondCounterHiRes();
                if (blocksRendered.load() >= blocksAllowed.load())
                {
                    // The bounded wait and the continue bring the loop back to handleRequests, so
                    // injected errors arrive even when no block is asked for.
                    stepRequested.wait(20);
                    continue;
                }
                break;
        }
        if (threadShouldExit())
            break;
        renderOneBlock();
        stepDone.signal();
    }
}

void VirtualAudioIODevice::renderOneBlock()
{
    // A channel the callback leaves untouched is silent instead of repeating the previous block.
    outputBuffer.clear();
    callback->audioDeviceIOCallbackWithContext(nullptr, 0, outputBuffer.getArrayOfWritePointers(), numOutputs,
                                               bufferSize, {});
    const int done = capturedFrames.load(std::memory_order_relaxed);
    // Capture stops when full: with room for 1000 frames and blocks of 512, the first block stores
    // 512, the second 488 and later ones none.
    const int n = juce::jmin(bufferSize, setup.captureCapacityFrames - done);
    if (n > 0)
    {
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::copy(capture.getWritePointer(c, done), outputBuffer.getReadPointer(c), n);
        // Publishes the count after the samples. It pairs with the acquire load in
        // getNumCapturedFrames, so a reader that sees the count also sees the samples.
        capturedFrames.store(done + n, std::memory_order_release);
    }
    // Counted last, so when renderBlocks returns true the captured frames of its blocks are in
    // place.
    ++blocksRendered;
}

//==================================================================================================
void VirtualAudioIODevice::setFacts(const Facts& newFacts)
{
    const juce::ScopedLock sl(factsLock);
    facts = newFacts;
}

VirtualAudioIODevice::Facts VirtualAudioIODevice::getFacts() const
{
    const juce::ScopedLock sl(factsLock);
    return facts;
}

std::uint32_t VirtualAudioIODevice::getTransportType()
{
    const juce::ScopedLock sl(factsLock);
    return opened ? facts.transportType : transportUnknown;
}

void VirtualAudioIODevice::getDataSourceIDs(bool input, juce::Array<unsigned int>& ids, juce::StringArray& names)
{
    const juce::ScopedLock sl(factsLock);
    const auto& sourceIDs = input ? facts.inputSourceIDs : facts.outputSourceIDs;
    const auto& sourceNames = input ? facts.inputSourceNames : facts.outputSourceNames;
    ids.addArray(sourceIDs);
    for (auto id : ids)
    {
        const int i = sourceIDs.indexOf(id);
        // An index past the end of sourceNames reads as an empty string, so a short name list
        // still yields one name per ID.
        names.add(i >= 0 ? sourceNames[i] : juce::String());
    }
}

void VirtualAudioIODevice::selectDataSourcesForOutput(const juce::Array<unsigned int>& ids)
{
    // An empty list leaves the current selection as it is.
    if (ids.isEmpty())
        return;
    const juce::ScopedLock sl(factsLock);
    facts.selectedOutputSources = ids;
}

bool VirtualAudioIODevice::isDataSourceActive(unsigned int id)
{
    const juce::ScopedLock sl(factsLock);
    return facts.selectedOutputSources.contains(id);
}

juce::String VirtualAudioIODevice::getTransportTypeName()
{
    return nameOfTransportType(getTransportType());
}

float VirtualAudioIODevice::getGain()
{
    const juce::ScopedLock sl(factsLock);
    return facts.gain;
}

bool VirtualAudioIODevice::setGain(float gain)
{
    const juce::ScopedLock sl(factsLock);
    facts.gain = juce::jlimit(0.0f, 1.0f, gain);
    // Like a device with per-channel volumes only: the value is taken, but not as one master volume.
    return facts.hasMasterGain;
}

//==================================================================================================
VirtualAudioIODeviceType::VirtualAudioIODeviceType(VirtualAudioIODevice::Setup s)
    : juce::AudioIODeviceType(typeName), setup(std::move(s))
{
}

juce::StringArray VirtualAudioIODeviceType::getDeviceNames(bool wantInputNames) const
{
    if (wantInputNames)
        return {};
    return {deviceName};
}

int VirtualAudioIODeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    return !asInput && dynamic_cast<VirtualAudioIODevice*>(device) != nullptr ? 0 : -1;
}

juce::AudioIODevice* VirtualAudioIODeviceType::createDevice(const juce::String& outputDeviceName,
                                                            const juce::String& inputDeviceName)
{
    // An empty output name stands for the one device unless an input name is given alone. The
    // caller owns the returned device.
    if (outputDeviceName.isNotEmpty() && outputDeviceName != deviceName)
        return nullptr;
    if (outputDeviceName.isEmpty() && inputDeviceName.isNotEmpty())
        return nullptr;
    return new VirtualAudioIODevice(deviceName, typeName, setup);
}
std::uint32_t VirtualAudioIODeviceType::getOutputTransportType(const juce::String& outputDeviceName)
{
    return getDeviceNames(false).contains(outputDeviceName) ? setup.transportType : IOutputDeviceExtension::transportUnknown;
}
} // namespace oc
