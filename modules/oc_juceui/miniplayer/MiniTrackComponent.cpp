/*
 * Shows cover, title, artist and feed of the stream the mixer is playing. The mixer's callback
 * stores that stream in currentStream, and updateView reads the rest from it afresh, while the
 * library callbacks decide whether another updateView is due. The constructor registers with core
 * and mixer; the library follows when the core announces it. aboutToClose undoes all three
 * registrations, and the destructor calls it too.
 */
#include <oc_juceui/miniplayer/MiniTrackComponent.h>

#include <oc_juceui/controls/TrackRow.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>

#include <oc_data/radio/Radio.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
MiniTrackComponent::MiniTrackComponent(CoreView& cv) : coreView(cv), mixer(cv.getCore().getIMixer())
{
    auto& lf = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    const bool showArt = Options::ShowAlbumArtInNowPlaying();
    const bool placeholders = Options::ShowPlaceholdersForMissingAlbumCovers();

    albumArt.setImage(TrackRow::loadAlbumPicture(Resources::GetImagePlaceholder(0).thumbnail), 6.0f);
    albumArt.setInterceptsMouseClicks(false, false);
    addChildComponent(albumArt);
    // With album art on, either this picture or the logo below starts visible, depending on the
    // placeholder option; with it off, neither does.
    albumArt.setVisible(showArt && placeholders);

    auto logo = OVLookAndFeel::getIcons()->createLogoRectangle(juce::Colours::transparentBlack,
                                                               lf.getTitlebarSeparatorColour());
    albumArtPlaceholder.setImages(logo.get());
    albumArtPlaceholder.setEdgeIndent(0);
    albumArtPlaceholder.setInterceptsMouseClicks(false, false);
    addChildComponent(albumArtPlaceholder);
    albumArtPlaceholder.setVisible(showArt && !placeholders);

    for (auto* label : {&titleLabel, &artistLabel, &feedLabel})
    {
        lf.prepareLabel(*label, lf.getRegularTextFont(), lf.getPrimaryTextColor());
        addAndMakeVisible(*label);
    }

    coreView.getCore().addListener(this, coreView);
    listeningToCore = true;
    // The mixer may be null; the flag then stays false and aboutToClose does not touch it.
    if (mixer != nullptr)
    {
        mixer->AddListener(this, &coreView);
        listeningToMixer = true;
    }
}

MiniTrackComponent::~MiniTrackComponent()
{
    aboutToClose();
}

void MiniTrackComponent::aboutToClose()
{
    // Worked out before the flags are cleared. After an explicit close it is false, so the
    // destructor's second call neither removes listeners nor flushes.
    const bool wasListening = library != nullptr || listeningToMixer || listeningToCore;
    if (library != nullptr)
        library->removeListener(this);
    if (listeningToMixer)
        mixer->RemoveListener(this);
    if (listeningToCore)
        coreView.getCore().removeListener(this);
    listeningToMixer = listeningToCore = false;
    if (wasListening)
        coreView.flush();
    library = nullptr;
}

void MiniTrackComponent::updateView()
{
    ++updates;
    const bool showArt = Options::ShowAlbumArtInNowPlaying();
    const bool placeholders = Options::ShowPlaceholdersForMissingAlbumCovers();
    // Stream, reference and track can each be null; a gap anywhere ends in the branch that clears
    // the labels.
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    auto track = ref != nullptr ? ref->getITrack() : nullptr;
    if (track != nullptr)
    {
        // By the track, as in the lists, so one track always shows the same placeholder.
        const auto image = TrackRow::pictureOf(track, placeholders);
        albumArt.setImage(image, 6.0f);
        albumArt.setVisible(image.isValid() && showArt);
        // The logo fills in when art is on, placeholders are off and the track has no picture.
        // With art off, both pictures stay hidden.
        albumArtPlaceholder.setVisible(showArt && !placeholders && !image.isValid());
        titleLabel.setText(track->getTitle(), juce::dontSendNotification);
        auto artist = track->getArtist();
        artistLabel.setText(artist != nullptr ? artist->Name() : juce::String(), juce::dontSendNotification);
        auto media = ref->getITrackMedia();
        auto feed = media != nullptr ? media->getFeed() : nullptr;
        feedLabel.setText(feed != nullptr ? feed->getName() : juce::String(), juce::dontSendNotification);
    }
    else
    {
        albumArt.setVisible(false);
        // With no track the logo shows whenever art is on, whatever the placeholder option says.
        albumArtPlaceholder.setVisible(showArt);
        for (auto* label : {&titleLabel, &artistLabel, &feedLabel})
            label->setText({}, juce::dontSendNotification);
    }
    // The text's left edge depends on whether a picture is visible, so the layout is redone even
    // though the size is unchanged.
    resized();
}

void MiniTrackComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int y = (h - 70) / 2;
    albumArt.setBounds(8, y, 70, 70);
    albumArtPlaceholder.setBounds(8, y, 70, 70);
    // Text starts at 8 + 70 + 8 = 86 beside a picture and at 8 without one. At w = 320 that leaves
    // a width of 226 or 304.
    const int x = (albumArt.isVisible() || albumArtPlaceholder.isVisible()) ? albumArt.getRight() + 8 : 8;
    const int width = w - x - 8;
    const int th = (int) std::ceil(titleLabel.getFont().getHeight());
    const int ah = (int) std::ceil(artistLabel.getFont().getHeight());
    // Centres the three lines on the picture. With h = 111 the picture starts at 20, and three 16
    // pixel lines start at 20 + (70 - 48) / 2 = 31. The feed label reuses ah because the
    // constructor gives all three labels the same font.
    const int top = albumArt.getY() + (70 - th - 2 * ah) / 2;
    titleLabel.setBounds(x, top, width, th);
    artistLabel.setBounds(x, top + th, width, ah);
    feedLabel.setBounds(x, top + th + ah, width, ah);
}

void MiniTrackComponent::onCoreLibraryLoaded(ILibrary::Ptr newLibrary)
{
    // The old library is left and the view flushed before the pointer is replaced. A null library
    // ends the subscription without starting a new one.
    if (library != nullptr)
    {
        library->removeListener(this);
        coreView.flush();
    }
    library = newLibrary;
    if (library != nullptr)
        library->addListener(this, coreView);
}

void MiniTrackComponent::OnCurrentStreamChanged(IAudioStream2::Ptr stream)
{
    // A null stream is fine: updateView then empties the labels.
    currentStream = stream;
    updateView();
}

void MiniTrackComponent::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr, TrackList::Ptr, bool,
                                                       IAudioSource::Ptr, bool, bool)
{
    // The arguments are ignored, as the display follows the mixer's stream and not the activated
    // source.
    updateView();
}

void MiniTrackComponent::onLibraryTrackUpdated(ITrack::Ptr track)
{
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    // The null check on track matters: a null argument would otherwise equal a reference that has
    // no track.
    if (ref != nullptr && track != nullptr && ref->getITrack() == track)
        updateView();
}

void MiniTrackComponent::onLibraryTrackMediaUpdated(ITrackMedia::Ptr media)
{
    // Other recordings of the same track are not the one playing.
    auto ref = currentStream != nullptr ? currentStream->getITrackRef() : nullptr;
    // Compares the recording, not the track, and rules out null so that it cannot match a
    // reference without media.
    if (ref != nullptr && media != nullptr && ref->getITrackMedia() == media)
        updateView();
}
} // namespace oc
