/*
 * Runs a picture show for one media at a time. ShowSlideshow resets all state and requests
 * pictures; the provider's answers fill the list, and the end of loading starts the timer, whose
 * callback advances the index and tells the listeners. Pausing stops the timer and holds back
 * requests until ResumeSlideshow. The mode decides whether the end of loading may still start the
 * short first delay.
 */
#include <oc_core/mobile/SlideshowController.h>

namespace oc
{
SlideshowController::SlideshowController(kt::GuiCallQueue* queue, juce::ThreadPool& pool)
    : uiQueue(queue), imageProvider(pool)
{
    // Registered before the provider starts, so that no early event is missed.
    imageProvider.AddListener(this, uiQueue);
    imageProvider.Start();
}

SlideshowController::~SlideshowController()
{
    // Close flushes the queue, which may run handlers that start the timer again, so the timer is
    // stopped after it.
    Close();
    stopTimer();
}

void SlideshowController::Close()
{
    if (closed)
        return;
    closed = true;
    imageProvider.RemoveListener(this);
    imageProvider.Stop();
    // Provider events queued before the removal must not reach a destroyed controller.
    uiQueue->flush();
}

void SlideshowController::requestImages()
{
    // Without an artist, or with artist ID 0, nothing is requested and imagesRequested stays
    // false, so a later resume tries again.
    auto artist = media != nullptr ? media->MediaArtist() : nullptr;
    if (artist != nullptr && artist->ArtistID() != 0)
    {
        imagesRequested = true;
        imageProvider.GetImages(media);
    }
}

void SlideshowController::ShowSlideshow(oc::Media::Ptr newMedia)
{
    stopTimer();
    media = std::move(newMedia);
    images.clear();
    currentImageIndex = -1;
    imagesRequested = false;
    loadFinished = false;
    mode = 0;
    intervalMs = normalIntervalMs;
    listeners.call(&Listener::OnSlideshowChanged, media);
    // While paused the request is put off; ResumeSlideshow makes it up by testing imagesRequested.
    if (!paused)
        requestImages();
}

void SlideshowController::PauseSlideshow()
{
    stopTimer();
    paused = true;
}

void SlideshowController::ResumeSlideshow(int newIntervalMs)
{
    // The given interval holds for the first step only: after a resume with 2000, the next picture
    // comes after two seconds and timerCallback then returns to 6000.
    intervalMs = newIntervalMs;
    stopTimer();
    paused = false;
    if (!imagesRequested)
        requestImages();
    StartSlideshowTimer();
}

void SlideshowController::StartSlideshowTimer()
{
    // With no pictures yet the timer stays off; the end of loading starts it.
    if (images.empty())
        return;
    if (isTimerRunning() && getTimerInterval() != intervalMs)
        stopTimer();
    startTimer(intervalMs);
}

void SlideshowController::OnArtistImage(oc::Media::Ptr forMedia, ArtistImage::Ptr image)
{
    // Pictures for a media that ShowSlideshow has since replaced are dropped.
    if (forMedia != media)
        return;
    images.push_back(image);
    listeners.call(&Listener::OnNewImage, media, image);
}

void SlideshowController::OnArtistImageLoadFinished(oc::Media::Ptr forMedia)
{
    if (forMedia != media)
        return;
    listeners.call(&Listener::OnImageLoadFinished, media);
    loadFinished = true;
    // In mode 1 a picture has already been shown or chosen, so the end of loading must not cut its
    // time short with the one-second delay.
    if (mode == 0)
    {
        intervalMs = firstPictureDelayMs;
        if (!paused)
            StartSlideshowTimer();
    }
}

void SlideshowController::enterShowingMode()
{
    if (mode != 0)
        return;
    mode = 1;
    listeners.call(&Listener::OnSlideshowModeChanged, media, mode);
}

void SlideshowController::timerCallback()
{
    // A resume during loading can start the timer early; such ticks pass without effect until
    // loading has ended.
    if (paused || !loadFinished || images.empty())
        return;
    // Starting from -1, three pictures give 0, 1, 2 and then 0 again.
    currentImageIndex = (currentImageIndex + 1) % (int) images.size();
    listeners.call(&Listener::OnCurrentImageIndexChanged, media, currentImageIndex);
    enterShowingMode();
    if (getTimerInterval() != normalIntervalMs)
    {
        intervalMs = normalIntervalMs;
        StartSlideshowTimer();
    }
}

void SlideshowController::SetCurrentImageIndex(int index)
{
    SetCurrentImageIndex(index, intervalMs);
}

void SlideshowController::SetCurrentImageIndex(int index, int newIntervalMs)
{
    // Choosing a picture by hand enters mode 1 even if the index is unchanged.
    enterShowingMode();
    if (index == currentImageIndex)
        return;
    currentImageIndex = index;
    listeners.call(&Listener::OnCurrentImageIndexChanged, media, index);
    intervalMs = newIntervalMs;
    // Restarting the timer gives the chosen picture its full interval.
    stopTimer();
    if (!paused)
        StartSlideshowTimer();
}

void SlideshowController::SwitchSlideshowMode(SlideshowMode::eSlideshowMode newMode)
{
    mode = newMode;
    listeners.call(&Listener::OnSlideshowModeChanged, media, mode);
}

void SlideshowController::AddListener(Listener* listener)
{
    listeners.add(listener, *uiQueue);
}

void SlideshowController::RemoveListener(Listener* listener)
{
    listeners.remove(listener);
}

ArtistImage::Ptr SlideshowController::CurrentImage() const
{
    // The index is -1 before the first picture, and SetCurrentImageIndex stores its argument
    // unchecked, so the range is tested here.
    if (currentImageIndex >= 0 && currentImageIndex < (int) images.size())
        return images[(size_t) currentImageIndex];
    return nullptr;
}

juce::File SlideshowController::FileForIndex(int index, bool landscape) const
{
    if (index < 0 || index >= (int) images.size())
        return {};
    const auto& image = images[(size_t) index];
    return landscape ? image->AbsoluteLandscapePath() : image->AbsolutePortraitPath();
}
} // namespace oc
