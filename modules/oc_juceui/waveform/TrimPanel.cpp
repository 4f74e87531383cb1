/*
 * Builds the trim dialog around a private preview mixer and takes the main output out of use for
 * the panel's lifetime. The constructor saves the main device's state, stops that device, opens
 * the same setup for the preview, and feeds one thumbnail and image to the overview and to two
 * zoomed views. The overview's markers hold the range: the zoomed views move them through
 * callbacks, and each change decides again whether Apply is enabled. The destructor undoes this in
 * order: listeners and the waveform thread first, then the views, the preview device, and last the
 * main output and its playback.
 */
#include <oc_juceui/waveform/TrimPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_core/audio/IOutputDeviceExtension.h>
#include <oc_engine/core/CoreView.h>

namespace oc
{
namespace
{
constexpr int playPauseCommand = 0x202000;
constexpr int framesPerRecord = 512;
constexpr double minimumZoom = 0.5, maximumZoom = 1.25;

OVLookAndFeelBase& theme(juce::Component& c)
{
    // The cast is to a reference, so a look and feel of another type throws std::bad_cast instead
    // of giving null.
    return dynamic_cast<OVLookAndFeelBase&>(c.getLookAndFeel());
}
} // namespace

/** Shows the thumbnail's failure once it is known: it may only show up after the file was read. */
struct TrimPanel::FailureWatch : juce::Timer
{
    explicit FailureWatch(TrimPanel& p) : panel(p) { startTimer(100); }
    // Polls every 100 ms until the thumbnail is finished. The constructor also calls it once
    // directly, so a track that failed at once shows its message without a delay, and the timer
    // ends there.
    void timerCallback() override
    {
        if (panel.thumbnail->hasFailed())
        {
            panel.messageLabel.setText(Resources::Translate(panel.thumbnail->getFailureReason()),
                                       juce::dontSendNotification);
            panel.messageLabel.setVisible(true);
            panel.updateApply();
        }
        if (panel.thumbnail->isFinished())
            stopTimer();
    }
    TrimPanel& panel;
};

TrimPanel::TrimPanel(CoreView& cv, ITrackRef::Ptr ref) : coreView(cv), trackRef(std::move(ref))
{
    auto& core = coreView.getCore();
    auto* transport = core.getTransport();
    // Read before the main mixer is paused below; the destructor uses it to decide whether
    // playback goes on.
    wasPlaying =
        transport != nullptr && transport->getPlaybackOnPlay() && transport->getCurrentStream() != nullptr;
    // Must come before StopDevice(): it asks the current device which of its data sources are
    // active.
    saveMainOutput();
    if (auto* mainMixer = core.getIMixer())
    {
        mainMixer->SetPlay(false);
        mainMixer->StopDevice();
    }

    trimMixer = IAudioMixer::New();
    if (hasMainDevice)
    {
        if (auto* dm = trimMixer->getDeviceManager())
        {
            // The setup goes first, because the data sources are selected on the device that this
            // setup makes current.
            dm->setAudioDeviceSetup(savedSetup, true);
            IOutputDeviceExtension::forDevice(dm->getCurrentAudioDevice())
                ->selectDataSourcesForOutput(savedActiveSources);
        }
    }

    // The main mixer tells a new listener its volume and mute state at once, but through the message
    // thread's queue: the preview stays silent until that state arrives, or a muted output would sound
    // for the first blocks.
    if (auto* mainMixer = core.getIMixer())
    {
        trimMixer->SetVolume(Options::Volume(), true);
        mainMixer->AddListener(this, &coreView);
        listeningToMainMixer = true;
    }

    stream = IAudioStream2::New(trackRef, coreView.getBufferPool()->getPool(), 0.0f);
    source = IAudioSource::New(stream, nullptr);
    // The thumbnail and the image must get the same record size. At 44100 Hz a record of 512
    // frames lasts about 11.6 ms.
    thumbnail = WaveFormThumbnail::New(trackRef, waveformThread, framesPerRecord);
    image = std::make_unique<AudioThumbnailImage>(waveformThread, thumbnail, framesPerRecord);
    overview =
        std::make_unique<PositionableWaveComponent>(coreView, trimMixer, stream, *image, waveformThread);
    addAndMakeVisible(*overview);
    auto& markers = overview->getMarkers();

    const double storedZoom = Options::TrimZoomFactor();
    // A stored zoom outside the slider's range (0 would divide by zero) starts at the nearest end of it.
    const double zoom =
        std::isfinite(storedZoom) ? juce::jlimit(minimumZoom, maximumZoom, storedZoom) : minimumZoom;

    beginView = std::make_unique<DraggableWaveComponent>(coreView, trimMixer, stream, *image);
    beginView->setValueToListenTo(markers.getBeginValue());
    // The callbacks hold a reference to the markers inside the overview, so they may only run
    // while the overview exists. moveBeginTo() returns a value to the view, which is passed on
    // unchanged.
    beginView->onPositionDragged = [&markers](juce::int64 f) { return markers.moveBeginTo(f); };
    beginView->onPlayFrom = [&markers](juce::int64 f) { markers.playFrom(f); };
    // referTo() makes the panel's value share the marker's source, so a change on either side
    // shows on the other and no copy has to be kept in step.
    begin.referTo(markers.getBeginValue());
    addAndMakeVisible(*beginView);

    endView = std::make_unique<DraggableWaveComponent>(coreView, trimMixer, stream, *image);
    endView->setValueToListenTo(markers.getEndValue());
    endView->setPlayPosOffset(-3.0);
    endView->onPositionDragged = [&markers](juce::int64 f) { return markers.moveEndTo(f); };
    endView->onPlayFrom = [&markers](juce::int64 f) { markers.playFrom(f); };
    end.referTo(markers.getEndValue());
    addAndMakeVisible(*endView);
    // Sets both zoomed views, so it can only run once both exist.
    setZoom(zoom);

    zoomSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    zoomSlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    zoomSlider.setRange(minimumZoom, maximumZoom, 0.0);
    // Set without a notification and before the listener is added, so opening the dialog does not
    // write the zoom option.
    zoomSlider.setValue(zoom, juce::dontSendNotification);
    zoomSlider.addListener(this);
    addAndMakeVisible(zoomSlider);

    auto& lf = theme(*this);
    for (auto* button : {&applyButton, &cancelButton})
    {
        lf.prepareSecondaryTextButton(*button, lf.getRegularTextFont());
        button->getLabel().setText(Resources::Translate(button == &applyButton ? "Apply" : "Cancel"),
                                   juce::dontSendNotification);
        button->sizeToFitContent();
        button->addListener(this);
        addAndMakeVisible(*button);
    }

    lf.prepareDialogHeaderLabel(headerLabel);
    headerLabel.setJustificationType(juce::Justification::centred);
    headerLabel.setText(trackRef != nullptr ? trackRef->getColumnString(6) : juce::String(),
                        juce::dontSendNotification);
    addAndMakeVisible(headerLabel);

    for (auto* label : {&zoomLabel, &messageLabel})
    {
        label->setFont(lf.getRegularTextFont());
        label->setColour(juce::Label::textColourId, juce::Colour(64, 64, 64));
        label->setMinimumHorizontalScale(1.0f);
        label->setBorderSize({});
        label->setJustificationType(juce::Justification::centred);
    }
    zoomLabel.setText(Resources::Translate("Zoom"), juce::dontSendNotification);
    addAndMakeVisible(zoomLabel);
    messageLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    // Added hidden; the failure watch makes it visible. It is added after the overview, whose
    // bounds it shares, and so lies on top of it.
    addChildComponent(messageLabel);

    markers.onRangeChanged = [this] { updateApply(); };
    // Gives the button its first state, because onRangeChanged only reports later changes.
    updateApply();
    failureWatch = std::make_unique<FailureWatch>(*this);
    failureWatch->timerCallback();

    // Started only when the thumbnail, the image and the views are in place, so no decoding runs
    // while they are being built.
    waveformThread.startThread(juce::Thread::Priority::low);

    if (source != nullptr)
        trimMixer->SetCurrentSource(source, 0.5f, 0.5f);
    trimMixer->SetPlay(true);

    if (auto* commands = coreView.getCommandManager())
    {
        // The old target is kept for the destructor. With null set, JUCE looks for the target of a
        // command starting from the focused component instead of a fixed object.
        savedCommandTarget = commands->getFirstCommandTarget(playPauseCommand);
        commands->setFirstCommandTarget(nullptr);
    }
}

TrimPanel::~TrimPanel()
{
    if (listeningToMainMixer)
    {
        if (auto* mainMixer = coreView.getCore().getIMixer())
            mainMixer->RemoveListener(this);
        listeningToMainMixer = false;
        coreView.flush();
    }
    // The watch reads the thumbnail and writes to the label and the Apply button, so it goes
    // before any of them.
    failureWatch.reset();
    // Every slice of the waveform work is short and checks for this request, so the thread ends at once;
    // it is waited for, never killed inside a decoder.
    waveformThread.signalThreadShouldExit();
    // Wakes the thread if it is waiting between two slices, so that it sees the exit request; -1
    // then waits without a time limit.
    waveformThread.notify();
    waveformThread.waitForThreadToExit(-1);

    // The views were built on a reference to the image and the image on the thumbnail, so they are
    // released in that order, after the thread has ended.
    overview.reset();
    beginView.reset();
    endView.reset();
    image.reset();
    if (trimMixer != nullptr)
    {
        // The preview lets go of its device before restoreMainOutput() opens the main one with the
        // same setup.
        trimMixer->SetPlay(false);
        trimMixer->SetCurrentSource(nullptr, 0.0f, 0.0f);
        trimMixer->StopDevice();
        trimMixer = nullptr;
    }

    if (auto* commands = coreView.getCommandManager())
        commands->setFirstCommandTarget(savedCommandTarget);
    restoreMainOutput();
    // Playback resumes only after the device and its data sources are back, so it is heard on the
    // output it had before.
    if (wasPlaying)
        if (auto* transport = coreView.getCore().getTransport())
            transport->setPlay(true);
    source = nullptr;
    stream = nullptr;
    thumbnail = nullptr;
}

// The first call also ends the mute that the constructor put on the preview.
void TrimPanel::OnVolumeChanged(float volume, bool mute)
{
    if (trimMixer != nullptr)
        trimMixer->SetVolume(volume, mute);
}

void TrimPanel::saveMainOutput()
{
    auto* mainMixer = coreView.getCore().getIMixer();
    auto* dm = mainMixer != nullptr ? mainMixer->getDeviceManager() : nullptr;
    if (dm == nullptr)
        return;
    // Set only when there is a device manager to read. Without it the constructor leaves the
    // preview's device setup alone and restoreMainOutput() does nothing.
    hasMainDevice = true;
    dm->getAudioDeviceSetup(savedSetup);
    // Only the sources that play now: selecting every source the device offers would switch on speakers
    // the user had switched off.
    auto extension = IOutputDeviceExtension::forDevice(dm->getCurrentAudioDevice());
    juce::Array<unsigned int> ids;
    juce::StringArray names;
    extension->getDataSourceIDs(false, ids, names);
    for (auto id : ids)
        if (extension->isDataSourceActive(id))
            savedActiveSources.add(id);
}

void TrimPanel::restoreMainOutput()
{
    auto* mainMixer = coreView.getCore().getIMixer();
    auto* dm = mainMixer != nullptr ? mainMixer->getDeviceManager() : nullptr;
    if (!hasMainDevice || dm == nullptr)
        return;
    dm->setAudioDeviceSetup(savedSetup, true);
    IOutputDeviceExtension::forDevice(dm->getCurrentAudioDevice())
        ->selectDataSourcesForOutput(savedActiveSources);
}

bool TrimPanel::hasChanges() const
{
    return overview->getMarkers().hasChanges();
}

bool TrimPanel::applyTo(ILibrary& library)
{
    auto& markers = overview->getMarkers();
    auto media = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
    // A track without a medium, an unmoved range and an invalid range all leave the library
    // untouched. Apply can be pressed with nothing moved, so this is where that case ends.
    if (media == nullptr || !markers.hasChanges() || !markers.isValidRange())
        return false;
    library.trimTrackMedia(media, markers.getBegin(), markers.getEnd());
    return true;
}

void TrimPanel::updateApply()
{
    const auto& markers = overview->getMarkers();
    // Doesn't ask whether the range changed: Apply stays enabled for an unmoved but valid range.
    applyButton.setEnabled(!thumbnail->hasFailed() && markers.isValidRange());
}

void TrimPanel::setZoom(double zoom)
{
    beginView->setHorizontalZoom((float) zoom);
    endView->setHorizontalZoom((float) zoom);
}

void TrimPanel::buttonClicked(juce::Button* button)
{
    int result;
    if (button == &applyButton)
        result = 1;
    else if (button == &cancelButton)
        result = 0;
    else
        return;
    // The result goes out both ways, to the modal state if the panel is modal and to onResult if
    // it is set. The callback comes last, and no member is used after it.
    if (isCurrentlyModal())
        exitModalState(result);
    if (onResult)
        onResult(result);
}

void TrimPanel::sliderValueChanged(juce::Slider* slider)
{
    if (slider != &zoomSlider)
        return;
    const double zoom = juce::jlimit(minimumZoom, maximumZoom, zoomSlider.getValue());
    setZoom(zoom);
    // Stored on every slider change, whether the dialog ends with Apply or Cancel; the next panel
    // starts from it.
    Options::TrimZoomFactor(zoom);
}

void TrimPanel::paint(juce::Graphics& g)
{
    g.fillAll(theme(*this).getDialogBackgroundColour());
    g.setColour(juce::Colours::black);
    g.drawRect(getLocalBounds(), 1);
}

void TrimPanel::resized()
{
    // With w 600 and a header of 20, the overview spans y 52 to 152 and the zoomed views 168 to
    // 268. They are 292 wide each, at x 0 and 308, which leaves a gap of 16.
    const int w = getWidth(), h = getHeight();
    const int header = (int) (headerLabel.getFont().getHeight() + 0.5f);
    headerLabel.setBounds(0, 16, w, header);
    overview->setBounds(0, header + 32, w, 100);
    messageLabel.setBounds(overview->getBounds());
    beginView->setBounds(0, header + 148, w / 2 - 8, 100);
    endView->setBounds(w / 2 + 8, header + 148, w / 2 - 8, 100);
    zoomLabel.setBounds(0, header + 264, w, 22);
    zoomSlider.setBounds((w - 200) / 2, header + 264 + 22, 200, 22);
    // Centres the two buttons and the 32 pixels between them as one group: widths of 80 and 100 in
    // 600 give ax 194, and Cancel starts at 306.
    const int ax = (w - applyButton.getWidth() - cancelButton.getWidth() - 32) / 2;
    const int y = h - applyButton.getHeight() - 16;
    applyButton.setTopLeftPosition(ax, y);
    cancelButton.setTopLeftPosition(ax + applyButton.getWidth() + 32, y);
}
} // namespace oc
