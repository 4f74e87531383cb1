#include "../entities/MobileDatabase.h"
#include "MessageLoop.h"

#include <oc_core/mobile/SlideshowController.h>

#include <gtest/gtest.h>

namespace
{
using orvane_test::pumpMessagesFor;
using orvane_test::pumpMessagesUntil;

/** The controller's events as short texts, in order. */
class SlideshowEvents : public oc::SlideshowController::Listener
{
public:
    void OnSlideshowChanged(oc::Media::Ptr m) override { events.add("changed " + (m ? m->Title() : "none")); }
    void OnSlideshowModeChanged(oc::Media::Ptr, int mode) override
    {
        events.add("mode " + juce::String(mode));
    }
    void OnCurrentImageIndexChanged(oc::Media::Ptr, int index) override
    {
        events.add("index " + juce::String(index));
    }
    void OnNewImage(oc::Media::Ptr, oc::ArtistImage::Ptr) override { events.add("image"); }
    void OnImageLoadFinished(oc::Media::Ptr m) override { events.add("loaded " + m->Title()); }

    juce::String since(int first) const { return events.joinIntoString("|", first); }

    juce::StringArray events;
};

class Slideshow : public ::testing::Test
{
protected:
    Slideshow() { controller.AddListener(&events); }
    ~Slideshow() override
    {
        controller.RemoveListener(&events);
        controller.Close();
    }

    /** A media whose artist was searched before and has no stored photos: the provider answers it with
        "loading finished" alone, a quarter second after the request. */
    oc::Media::Ptr searchedMedia(const juce::String& title)
    {
        auto media = database.media("Die Testfelder", title);
        media->MediaArtist()->ImageSearchPerformed(true);
        return media;
    }

    bool awaitEvent(const juce::String& text)
    {
        return pumpMessagesUntil([&] { return events.events.contains(text); });
    }

    orvane_test::MobileDatabase database;
    kt::GuiCallQueue uiQueue;
    juce::ThreadPool pool{1};
    oc::SlideshowController controller{&uiQueue, pool};
    SlideshowEvents events;
};

TEST_F(Slideshow, FirstPictureOneSecondAfterLoadingThenEverySixSeconds)
{
    const auto media = searchedMedia("Song A");
    controller.ShowSlideshow(media);
    for (int i = 0; i < 3; ++i)
        controller.OnArtistImage(media, new oc::ArtistImage());
    // A picture for another media is dropped.
    controller.OnArtistImage(searchedMedia("Other"), new oc::ArtistImage());
    EXPECT_EQ(3u, controller.Images().size());
    EXPECT_FALSE(controller.isTimerRunning()) << "pictures alone start nothing";

    ASSERT_TRUE(awaitEvent("loaded Song A"));
    EXPECT_TRUE(controller.isTimerRunning());
    EXPECT_EQ(oc::SlideshowController::firstPictureDelayMs, controller.getTimerInterval());

    ASSERT_TRUE(awaitEvent("index 0"));
    EXPECT_EQ("changed Song A|image|image|image|loaded Song A|index 0|mode 1", events.since(0));
    EXPECT_EQ(oc::SlideshowController::normalIntervalMs, controller.getTimerInterval());
    EXPECT_EQ(1, controller.CurrentSlideshowMode());

    // The following ticks cycle through the pictures.
    for (int i = 0; i < 3; ++i)
        controller.timerCallback();
    EXPECT_EQ("index 1|index 2|index 0", events.since(7));

    // Paused, the ticks show nothing; resumed, the timer runs again at the given period.
    controller.PauseSlideshow();
    EXPECT_FALSE(controller.isTimerRunning());
    controller.timerCallback();
    EXPECT_EQ(10, events.events.size());
    controller.ResumeSlideshow(4000);
    EXPECT_TRUE(controller.isTimerRunning());
    EXPECT_EQ(4000, controller.getTimerInterval());

    // The user's choice restarts the period; choosing the picture shown changes nothing.
    controller.SetCurrentImageIndex(2, 5000);
    controller.SetCurrentImageIndex(2);
    EXPECT_EQ("index 2", events.since(10));
    EXPECT_EQ(5000, controller.getTimerInterval());
    EXPECT_EQ(controller.Images()[2]->AbsoluteLandscapePath(), controller.FileForIndex(2, true));
    EXPECT_EQ(controller.Images()[2]->AbsolutePortraitPath(), controller.FileForIndex(2, false));
    EXPECT_EQ(juce::File(), controller.FileForIndex(3, false));
    EXPECT_EQ(juce::File(), controller.FileForIndex(-1, true));
}

TEST_F(Slideshow, PausedShowingRequestsOnResumeAndArtistlessMediaNever)
{
    controller.PauseSlideshow();
    controller.ShowSlideshow(searchedMedia("Song A"));
    pumpMessagesFor(700);
    EXPECT_EQ("changed Song A", events.since(0)) << "nothing is requested while paused";
    controller.ResumeSlideshow(6000);
    ASSERT_TRUE(awaitEvent("loaded Song A"));
    EXPECT_FALSE(controller.isTimerRunning()) << "no pictures, no timer";

    oc::Media::Ptr unstored = database.media("Die Testfelder", "Unstored");
    unstored->MediaArtist(new oc::Artist());
    controller.ShowSlideshow(unstored);
    controller.ShowSlideshow(nullptr);
    pumpMessagesFor(700);
    EXPECT_EQ(4, events.events.size()) << events.since(0);
    EXPECT_EQ(-1, controller.CurrentImageIndex());
    EXPECT_EQ(0, controller.CurrentSlideshowMode());
}
} // namespace
