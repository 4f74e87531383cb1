#include <oc_juceui/miniplayer/MiniTrackListEntry.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/miniplayer/MiniTrackList.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistEntry.h>

#include <kt_gui/mouse/DragAndDropData.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/library/Album.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
namespace
{
void setImage(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> image)
{
    button.setImages(image.get());
}

int lineHeight(const juce::Label& label)
{
    return label.isVisible() ? (int) std::ceil(label.getFont().getHeight()) : 0;
}
} // namespace

MiniTrackListEntry::MiniTrackListEntry(MiniTrackList& owner, ITrackRef::Ptr ref, int rowIndex)
    : juce::Component("Mini Tracklist Entry"),
      kt::MouseEnterGroup(static_cast<juce::Component&>(*this)),
      list(owner),
      trackRef(std::move(ref)),
      row(rowIndex)
{
    auto& lf = theme();
    auto* icons = OVLookAndFeel::getIcons();

    albumArt.setInterceptsMouseClicks(false, false);
    addChildComponent(albumArt);
    albumArt.setVisible(Options::ShowAlbumArtInNowPlaying());

    setImage(albumArtPlaceholder,
             icons->createLogoRectangle(juce::Colours::transparentBlack, lf.getTitlebarSeparatorColour()));
    albumArtPlaceholder.setEdgeIndent(0);
    albumArtPlaceholder.setInterceptsMouseClicks(false, false);
    addChildComponent(albumArtPlaceholder);

    lf.prepareLabel(titleLabel, lf.getRegularTextFont(), lf.getPrimaryTextColor());
    addAndMakeVisible(titleLabel);
    lf.prepareLabel(feedLabel, lf.getRegularTextFont(), lf.getSecondaryTextColor());
    addAndMakeVisible(feedLabel);
    lf.prepareLabel(lengthLabel, lf.getRegularTextFont(), lf.getSecondaryTextColor());
    lengthLabel.setJustificationType(juce::Justification::centredRight);
    addChildComponent(lengthLabel);
    // The texts belong to the row: double clicks and drags on them are the row's.
    for (auto* label : {&titleLabel, &feedLabel, &lengthLabel})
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

MiniTrackListEntry::~MiniTrackListEntry() = default;

OVLookAndFeelBase& MiniTrackListEntry::theme() const
{
    return dynamic_cast<OVLookAndFeelBase&>(list.getLookAndFeel());
}

void MiniTrackListEntry::setTrackRef(ITrackRef::Ptr ref, int newRow)
{
    trackRef = std::move(ref);
    row = newRow;
}

void MiniTrackListEntry::setLengthVisible(bool visible)
{
    lengthShown = visible;
    lengthLabel.setVisible(lengthShown && !actionButton.isVisible());
}

void MiniTrackListEntry::fillPicture()
{
    const bool showArt = Options::ShowAlbumArtInNowPlaying();
    const bool usePlaceholders = Options::ShowPlaceholdersForMissingAlbumCovers();
    juce::Image image;
    auto track = trackRef != nullptr ? trackRef->getITrack() : nullptr;
    if (track != nullptr)
        if (auto album = track->getAlbum())
            image = NowPlayingPlaylistEntry::loadAlbumPicture(album->getPlaylistImagePath());
    if (!image.isValid() && usePlaceholders && track != nullptr)
        image = NowPlayingPlaylistEntry::loadAlbumPicture(
            Resources::GetImagePlaceholder((int) (track->getTrackID() & 0x7fffffff)).thumbnail);
    albumArt.setImage(image, 3.0f);
    albumArt.setVisible(image.isValid() && showArt);
    albumArtPlaceholder.setVisible(showArt && !usePlaceholders && !image.isValid());
}

void MiniTrackListEntry::refresh(bool isPlaying)
{
    auto& lf = theme();
    const auto iconColour = isPlaying ? lf.getHighlightTextColour() : lf.getSecondaryTextColor();
    fillPicture();

    titleLabel.setText(trackRef != nullptr ? trackRef->getColumnString(6) : juce::String(),
                       juce::dontSendNotification);
    titleLabel.setColour(juce::Label::textColourId,
                         isPlaying ? lf.getHighlightTextColour() : lf.getPrimaryTextColor());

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
    }
    resized();
}

void MiniTrackListEntry::resized()
{
    const int w = getWidth(), h = getHeight();
    int x = 8;
    if (albumArt.isVisible() || albumArtPlaceholder.isVisible())
    {
        const int s = h - 8;
        albumArt.setBounds(8, 4, s, s);
        albumArtPlaceholder.setBounds(8, (h - s) / 2, s, s);
        x = albumArt.getWidth() + 16;
    }
    playingButton.setBounds(w - 26, (h - 18) / 2, 18, 18);
    actionButton.setBounds(w - 30, (h - 22) / 2, 22, 22);
    int right = actionButton.isVisible() ? w - 30 : w - 4;
    if (playingButton.isVisible())
        right -= 22;

    const int t = lineHeight(titleLabel), f = lineHeight(feedLabel);
    const int top = h - t - f > 0 ? (h - t - f) / 2 : 0;
    titleLabel.setBounds(x, top, right - x, t);
    const int y2 = top + t;

    bool anyIcon = false;
    for (auto [button, size, dy] : {std::tuple<juce::DrawableButton*, int, int>{&streamingButton, 15, 3},
                                    {&playStatusButton, 15, 2},
                                    {&trimmedButton, 17, 2},
                                    {&pinnedButton, 17, 2},
                                    {&deletedButton, 14, 3}})
        if (button->isVisible())
        {
            button->setBounds(x, y2 + dy, size, size);
            x += size;
            anyIcon = true;
        }
    const int x2 = anyIcon ? x + 4 : x;
    lengthLabel.setBounds(x2, y2, right - x2, f);
    const int e = lengthLabel.isVisible()
                      ? right - 8 - lengthLabel.getFont().getStringWidth(lengthLabel.getText())
                      : right;
    feedLabel.setBounds(x2, y2, e - x2, f);
}

void MiniTrackListEntry::paint(juce::Graphics& g)
{
    auto area = getLocalBounds().withTrimmedLeft(4);
    theme().drawNavigationEntryBackground(g, area, mouseOver, pressed, playing);
}

void MiniTrackListEntry::showHoverState(bool over)
{
    // The action button shows on hover, as in the main list, so the track action popup is reachable.
    actionButton.setVisible(over);
    playingButton.setVisible(playing && !over);
    lengthLabel.setVisible(lengthShown && !over);
    mouseOver = over;
    repaint();
    resized();
}

void MiniTrackListEntry::onMouseEnterGroup(const juce::MouseEvent&)
{
    showHoverState(true);
}

void MiniTrackListEntry::onMouseExitGroup(const juce::MouseEvent&)
{
    showHoverState(false);
}

void MiniTrackListEntry::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void MiniTrackListEntry::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void MiniTrackListEntry::mouseDoubleClick(const juce::MouseEvent&)
{
    list.rowDoubleClicked(row);
}

void MiniTrackListEntry::mouseDrag(const juce::MouseEvent&)
{
    auto medium = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
    if (medium == nullptr || (list.getLive() && !medium->getWritingHasFinished()))
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    kt::DragAndDropData::Ptr payload = new kt::DragAndDropData();
    payload->add(std::vector<ITrackRef::Ptr>{trackRef});
    payload->add(static_cast<juce::Component*>(&list));
    container->startDragging(juce::var(payload.get()), this, juce::ScaledImage(), false);
}

void MiniTrackListEntry::buttonClicked(juce::Button* button)
{
    if (button == &actionButton)
        list.showTrackActions({trackRef}, getScreenBounds());
}
} // namespace oc
