#include <oc_juceui/nowplaying/NowPlayingPlaylistEntry.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylist.h>

#include <kt_gui/mouse/DragAndDropData.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/radio/Radio.h>

#include <atomic>

namespace oc
{
namespace
{
std::atomic<int> pictureDecodes{0};

void setImage(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> image)
{
    button.setImages(image.get());
}

int lineHeight(const juce::Component& c, const juce::Font& font)
{
    return c.isVisible() ? (int) std::ceil(font.getHeight()) : 0;
}
} // namespace

NowPlayingPlaylistEntry::NowPlayingPlaylistEntry(NowPlayingPlaylist& list, ITrackRef::Ptr ref, int rowIndex)
    : juce::Component("Now Playing Playlist Entry"),
      kt::MouseEnterGroup(static_cast<juce::Component&>(*this)),
      playlist(list),
      trackRef(std::move(ref)),
      row(rowIndex)
{
    auto& lf = theme();
    auto* icons = OVLookAndFeel::getIcons();
    // Scrolling moves rows without changing them: each row keeps its pixels (the picture's shadow blur
    // above all) until something in it repaints.
    setBufferedToImage(true);

    albumArt.setInterceptsMouseClicks(false, false);
    addChildComponent(albumArt);
    albumArt.setVisible(Options::ShowAlbumArtInNowPlaying());

    setImage(albumArtPlaceholder,
             icons->createLogoRectangle(juce::Colours::transparentBlack, lf.getTitlebarSeparatorColour()));
    albumArtPlaceholder.setEdgeIndent(0);
    albumArtPlaceholder.setInterceptsMouseClicks(false, false);
    addChildComponent(albumArtPlaceholder);

    titleButton.setFont(lf.getRegularTextFont());
    titleButton.setColour(0x1A00100, lf.getPrimaryTextColor());
    titleButton.setMinimumHorizontalScale(1.0f);
    titleButton.setBorderSize({0, 0, 0, 0});
    titleButton.setClickable(true);
    titleButton.addListener(this);
    addAndMakeVisible(titleButton);

    lf.prepareLabel(artistLabel, lf.getRegularTextFont(), lf.getPrimaryTextColor());
    addAndMakeVisible(artistLabel);
    lf.prepareLabel(feedLabel, lf.getRegularTextFont(), lf.getSecondaryTextColor());
    addAndMakeVisible(feedLabel);
    lf.prepareLabel(lengthLabel, lf.getRegularTextFont(), lf.getSecondaryTextColor());
    lengthLabel.setJustificationType(juce::Justification::centredRight);
    addChildComponent(lengthLabel);
    // The texts belong to the row: clicks on them select, double-click and drag the row.
    for (auto* label : {&artistLabel, &feedLabel, &lengthLabel})
        label->setInterceptsMouseClicks(false, false);

    const auto secondary = lf.getSecondaryTextColor();
    const struct
    {
        juce::DrawableButton& button;
        std::unique_ptr<juce::Drawable> icon;
        const char* tooltip;
        int indent;
    } indicators[] = {
        {playingButton, icons->createLoudspeakerIcon(lf.getHighlightTextColour()),
         "The track is currently playing", 3},
        {streamingButton, icons->createStreamingIcon(secondary), "The track is currently streaming", 1},
        {deletedButton, icons->createDeleteIcon(secondary), "The track is marked for deletion", 1},
        {pinnedButton, icons->createPinIcon(secondary), "The track is pinned to this playlist", 2},
        {trimmedButton, icons->createTrimIcon(secondary), "The track was manually trimmed", 2},
        {playStatusButton, icons->createPlayStatusUnplayedIcon(secondary), nullptr, 2},
    };
    for (const auto& i : indicators)
    {
        i.button.setImages(i.icon.get());
        if (i.tooltip != nullptr)
            i.button.setTooltip(Resources::Translate(i.tooltip));
        i.button.setEdgeIndent(i.indent);
        // Indicators only: a click on one is a click on the row.
        i.button.setInterceptsMouseClicks(false, false);
        addChildComponent(i.button);
    }
    playStatusButton.setVisible(true);
    playingButton.setSize(18, 18);

    const auto bars = lf.getHighlightTextColour();
    auto normal = icons->createMenuIcon(bars, lf.getTitlebarButtonNormalFillColour());
    auto over = icons->createMenuIcon(bars, lf.getTitlebarButtonMouseOverFillColour());
    auto down = icons->createMenuIcon(bars, lf.getTitlebarButtonMouseDownFillColour());
    actionButton.setImages(normal.get(), over.get(), down.get());
    actionButton.setTooltip(Resources::Translate("Show the track action menu"));
    actionButton.addListener(this);
    addChildComponent(actionButton);
    actionButton.toFront(false);
}

NowPlayingPlaylistEntry::~NowPlayingPlaylistEntry() = default;

OVLookAndFeelBase& NowPlayingPlaylistEntry::theme() const
{
    return dynamic_cast<OVLookAndFeelBase&>(playlist.getLookAndFeel());
}

void NowPlayingPlaylistEntry::setTrackRef(ITrackRef::Ptr ref, int newRow)
{
    trackRef = std::move(ref);
    row = newRow;
}

void NowPlayingPlaylistEntry::setLengthVisible(bool visible)
{
    lengthShown = visible;
    lengthLabel.setVisible(lengthShown && !actionButton.isVisible());
}

juce::Image NowPlayingPlaylistEntry::loadAlbumPicture(const juce::File& file)
{
    // The cache keys files by path; a row scrolled back into view must not decode its picture again.
    auto cached = juce::ImageCache::getFromHashCode(file.hashCode64());
    if (cached.isValid() || !file.existsAsFile())
        return cached;
    ++pictureDecodes;
    return juce::ImageCache::getFromFile(file);
}

int NowPlayingPlaylistEntry::getPictureDecodeCount()
{
    return pictureDecodes.load();
}

void NowPlayingPlaylistEntry::fillPicture()
{
    const bool showArt = Options::ShowAlbumArtInNowPlaying();
    juce::Image image;
    auto track = trackRef != nullptr ? trackRef->getITrack() : nullptr;
    if (track != nullptr)
        if (auto album = track->getAlbum())
            image = loadAlbumPicture(album->getPlaylistImagePath());
    const bool usePlaceholders = Options::ShowPlaceholdersForMissingAlbumCovers();
    // The transport panel and the mini player choose by the track, so one track shows one picture.
    if (!image.isValid() && usePlaceholders && track != nullptr)
        image = loadAlbumPicture(
            Resources::GetImagePlaceholder((int) (track->getTrackID() & 0x7fffffff)).thumbnail);
    albumArt.setImage(image, 6.0f);
    albumArt.setVisible(image.isValid() && showArt);
    albumArtPlaceholder.setVisible(showArt && !usePlaceholders && !image.isValid());
}

void NowPlayingPlaylistEntry::refresh(bool isPlaying)
{
    auto& lf = theme();
    const auto textColour = isPlaying ? lf.getHighlightTextColour() : lf.getPrimaryTextColor();
    const auto iconColour = isPlaying ? lf.getHighlightTextColour() : lf.getSecondaryTextColor();
    fillPicture();

    auto track = trackRef != nullptr ? trackRef->getITrack() : nullptr;
    titleButton.setButtonText(track != nullptr ? track->getTitle() : juce::String());
    titleButton.setColour(0x1A00100, textColour);
    auto artist = track != nullptr ? track->getArtist() : nullptr;
    artistLabel.setText(artist != nullptr ? artist->Name() : juce::String(), juce::dontSendNotification);
    artistLabel.setColour(juce::Label::textColourId, textColour);

    auto medium = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
    if (medium == nullptr)
    {
        for (auto* c : std::initializer_list<juce::Component*>{
                 &feedLabel, &deletedButton, &pinnedButton, &streamingButton, &trimmedButton,
                 &playStatusButton, &playingButton, &lengthLabel})
            c->setVisible(false);
        lengthShown = false;
        playing = false;
        resized();
        return;
    }

    auto* icons = OVLookAndFeel::getIcons();
    auto feed = medium->getFeed();
    feedLabel.setText(feed != nullptr ? feed->getName() : juce::String(), juce::dontSendNotification);
    feedLabel.setColour(juce::Label::textColourId, iconColour);
    feedLabel.setVisible(true);

    const bool deleted = medium->markedForDeletion();
    deletedButton.setVisible(deleted);
    if (deleted)
        setImage(deletedButton, icons->createDeleteIcon(iconColour));
    pinnedButton.setVisible(trackRef->getPinned());
    if (trackRef->getPinned())
        setImage(pinnedButton, icons->createPinIcon(iconColour));
    trimmedButton.setVisible(medium->getTrimmed());
    if (medium->getTrimmed())
        setImage(trimmedButton, icons->createTrimIcon(iconColour));

    lengthLabel.setColour(juce::Label::textColourId, iconColour);
    if (medium->getWritingHasFinished())
    {
        streamingButton.setVisible(false);
        lengthLabel.setText(StringUtils::getDurationString(medium->getLengthInSeconds()),
                            juce::dontSendNotification);
        setLengthVisible(!medium->getIsLiveStreaming());
    }
    else
    {
        setImage(streamingButton, icons->createStreamingIcon(iconColour));
        streamingButton.setVisible(true);
        setLengthVisible(false);
    }

    if (isPlaying)
        setImage(playingButton, icons->createLoudspeakerIcon(iconColour));
    playing = isPlaying;
    playingButton.setVisible(playing && !actionButton.isVisible());

    if (deleted)
        playStatusButton.setVisible(false);
    else
    {
        const int status = medium->getPlayStatus();
        if (status == 1 || status == 0)
        {
            setImage(playStatusButton, status == 1 ? icons->createPlayStatusStartedIcon(iconColour)
                                                   : icons->createPlayStatusUnplayedIcon(iconColour));
            playStatusButton.setTooltip(Resources::Translate(status == 1
                                                                 ? "The track has been given a quick listen"
                                                                 : "The track has not been played yet"));
            playStatusButton.setVisible(true);
        }
        else if (status == 2)
            playStatusButton.setVisible(false);
        playStatus = status;
    }
    resized();
}

void NowPlayingPlaylistEntry::resized()
{
    const int w = getWidth(), h = getHeight();
    int x = 16;
    if (albumArt.isVisible() || albumArtPlaceholder.isVisible())
    {
        const int s = h - 12;
        albumArt.setBounds(16, 6, s, s);
        albumArtPlaceholder.setBounds(16, (h - s) / 2, s, s);
        x = albumArt.getWidth() + 24;
    }
    const int right = w - 8;
    playingButton.setBounds(right - playingButton.getWidth(), (h - playingButton.getHeight()) / 2,
                            playingButton.getWidth(), playingButton.getHeight());
    actionButton.setBounds(w - 40, (h - 32) / 2, 32, 32);

    const int t = lineHeight(titleButton, titleButton.getFont());
    const int a = lineHeight(artistLabel, artistLabel.getFont());
    const int f = lineHeight(feedLabel, feedLabel.getFont());
    const int top = h - (t + a + f) > 0 ? (h - (t + a + f)) / 2 : 0;
    titleButton.setBounds(x, top, juce::jmin(theme().getWidthToFitText(titleButton), right - x), t);
    artistLabel.setBounds(x, top + t, right - x, a);
    const int y3 = top + t + a;

    bool anyIcon = false;
    if (streamingButton.isVisible())
    {
        streamingButton.setBounds(x - 2, y3 + 2, 16, 16);
        x += 16;
        anyIcon = true;
    }
    for (auto [button, size, dy] : {std::tuple<juce::DrawableButton*, int, int>{&playStatusButton, 15, 2},
                                    {&trimmedButton, 17, 2},
                                    {&pinnedButton, 17, 2},
                                    {&deletedButton, 14, 3}})
        if (button->isVisible())
        {
            button->setBounds(x, y3 + dy, size, size);
            x += size;
            anyIcon = true;
        }
    const int x3 = anyIcon ? x + 2 : x;
    lengthLabel.setBounds(x3, y3, right - x3, f);
    const int e = lengthLabel.isVisible()
                      ? w - 16 - lengthLabel.getFont().getStringWidth(lengthLabel.getText())
                      : right;
    feedLabel.setBounds(x3, y3, e - x3, f);
}

void NowPlayingPlaylistEntry::paint(juce::Graphics& g)
{
    auto area = getLocalBounds().withTrimmedLeft(8).withTrimmedRight(4);
    theme().drawNavigationEntryBackground(g, area, mouseOver, pressed, playing);
}

void NowPlayingPlaylistEntry::showHoverState(bool over)
{
    actionButton.setVisible(over);
    playingButton.setVisible(playing && !over);
    lengthLabel.setVisible(lengthShown && !over);
    mouseOver = over;
    repaint();
}

void NowPlayingPlaylistEntry::onMouseEnterGroup(const juce::MouseEvent&)
{
    showHoverState(true);
}

void NowPlayingPlaylistEntry::onMouseExitGroup(const juce::MouseEvent&)
{
    showHoverState(false);
}

void NowPlayingPlaylistEntry::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void NowPlayingPlaylistEntry::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void NowPlayingPlaylistEntry::mouseDoubleClick(const juce::MouseEvent&)
{
    playlist.rowDoubleClicked(row);
}

void NowPlayingPlaylistEntry::mouseDrag(const juce::MouseEvent& e)
{
    auto medium = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
    if (medium == nullptr || (playlist.getLive() && !medium->getWritingHasFinished()))
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive() || e.getDistanceFromDragStart() < 4)
        return;
    kt::DragAndDropData::Ptr payload = new kt::DragAndDropData();
    payload->add(std::vector<ITrackRef::Ptr>{trackRef});
    payload->add(static_cast<juce::Component*>(&playlist));
    container->startDragging(juce::var(payload.get()), this, juce::ScaledImage(), false);
}

void NowPlayingPlaylistEntry::buttonClicked(juce::Button* button)
{
    if (button == &actionButton)
        playlist.showTrackActions({trackRef}, getScreenBounds());
    else if (button == &titleButton)
        playlist.onTitleClicked(trackRef);
}
} // namespace oc
