#pragma once

#include <oc_core/mobile/ArtistImageProvider.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

#include <juce_events/juce_events.h>

namespace oc
{
namespace SlideshowMode
{
/** 0 while a new media waits for its first automatic picture, 1 once pictures are shown. */
using eSlideshowMode = int;
} // namespace SlideshowMode

/** Drives the artist slideshow of the mobile now-playing screen: asks its image provider for photos of the
    playing media's artist, collects them as they arrive and steps through them on a timer: the first one
    second after loading ended, then one every six seconds. Lives on the message thread. */
class SlideshowController : public juce::Timer, public ArtistImageProvider::Listener
{
public:
    class Listener
    {
    public:
        virtual void OnSlideshowChanged(oc::Media::Ptr media) = 0;
        virtual void OnSlideshowModeChanged(oc::Media::Ptr media, SlideshowMode::eSlideshowMode mode) = 0;
        virtual void OnCurrentImageIndexChanged(oc::Media::Ptr media, int index) = 0;
        virtual void OnNewImage(oc::Media::Ptr media, ArtistImage::Ptr image) = 0;
        virtual void OnImageLoadFinished(oc::Media::Ptr media) = 0;

    protected:
        ~Listener() = default;
    };

    static constexpr int normalIntervalMs = 6000;
    static constexpr int firstPictureDelayMs = 1000;

    SlideshowController(kt::GuiCallQueue* uiQueue, juce::ThreadPool& pool);
    ~SlideshowController() override;

    /** Ends the provider; the hub calls it at shut-down. */
    void Close();

    void ShowSlideshow(oc::Media::Ptr media);
    void PauseSlideshow();
    void ResumeSlideshow(int intervalMs);
    void StartSlideshowTimer();
    void SetCurrentImageIndex(int index);
    void SetCurrentImageIndex(int index, int intervalMs);
    void SwitchSlideshowMode(SlideshowMode::eSlideshowMode mode);

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    const std::vector<ArtistImage::Ptr>& Images() const { return images; }
    ArtistImage::Ptr CurrentImage() const;
    int CurrentImageIndex() const { return currentImageIndex; }
    oc::Media::Ptr Media() const { return media; }
    SlideshowMode::eSlideshowMode CurrentSlideshowMode() const { return mode; }
    bool Paused() const { return paused; }
    /** The landscape or portrait copy of a picture; a nonexistent file for an index out of range. */
    juce::File FileForIndex(int index, bool landscape) const;

    void timerCallback() override;
    void OnArtistImage(oc::Media::Ptr media, ArtistImage::Ptr image) override;
    void OnArtistImageLoadFinished(oc::Media::Ptr media) override;

private:
    void requestImages();
    void enterShowingMode();

    kt::GuiCallQueue* uiQueue;
    ArtistImageProvider imageProvider;
    int currentImageIndex = -1;
    bool paused = false;
    bool imagesRequested = false;
    bool loadFinished = false;
    SlideshowMode::eSlideshowMode mode = 0;
    int intervalMs = normalIntervalMs;
    oc::Media::Ptr media;
    std::vector<ArtistImage::Ptr> images;
    kt::Listeners<Listener> listeners;
    bool closed = false;
};
} // namespace oc
