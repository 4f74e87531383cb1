/*
 * Runs the shared part of a track row: it styles the child components once, fills them from the
 * track reference and passes user actions to the list. The constructor leaves most children
 * hidden; fillPicture() and fillRecording() then decide what shows. The flags playing and
 * lengthShown record what the row would show without the mouse, and hovering swaps those parts for
 * the action button without losing them. Double clicks, drags and action clicks use the current
 * row index or track reference, so a reused row must be given both.
 */
#include <oc_juceui/controls/TrackRow.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <kt_gui/mouse/DragAndDropData.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/library/Album.h>
#include <oc_data/radio/Radio.h>

#include <atomic>

namespace oc
{
namespace
{
// Counts files that missed the cache. It goes up before the decoding, so a file that then fails to
// decode is counted too.
std::atomic<int> pictureDecodes{0};

// The button keeps its own copy of the drawable, so the one passed in may be destroyed on return.
void setImage(juce::DrawableButton& button, std::unique_ptr<juce::Drawable> image)
{
    button.setImages(image.get());
}
} // namespace

TrackRow::TrackRow(const juce::String& name, List& owner, ITrackRef::Ptr ref, int rowIndex, int dragDistance)
    : juce::Component(name),
      kt::MouseEnterGroup(static_cast<juce::Component&>(*this)),
      trackRef(std::move(ref)),
      row(rowIndex),
      list(owner),
      minimumDragDistance(dragDistance)
{
    // The theme comes from the list, because the row has no parent yet and would not find the
    // list's look and feel through itself.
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

    lf.prepareLabel(feedLabel, lf.getRegularTextFont(), lf.getSecondaryTextColor());
    addAndMakeVisible(feedLabel);
    lf.prepareLabel(lengthLabel, lf.getRegularTextFont(), lf.getSecondaryTextColor());
    lengthLabel.setJustificationType(juce::Justification::centredRight);
    addChildComponent(lengthLabel);
    // The texts belong to the row: double clicks and drags on them are the row's.
    for (auto* label : {&feedLabel, &lengthLabel})
        label->setInterceptsMouseClicks(false, false);

    const auto secondary = lf.getSecondaryTextColor();
    // The table owns the icons only until the constructor ends, which is enough because
    // setImages() copies them. The play status has no tooltip here, since its text depends on the
    // status and is set in fillRecording().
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
        // Added hidden; fillRecording() shows the ones that apply to the recording.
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
    // Brought in front of its siblings without taking the keyboard focus.
    actionButton.toFront(false);
}

TrackRow::~TrackRow() = default;

// List does not derive from Component, so this casts across to the other base of the same object.
// A list that is not a component makes the cast throw std::bad_cast.
juce::Component& TrackRow::listComponent() const
{
    return dynamic_cast<juce::Component&>(list);
}

// Throws std::bad_cast unless the list's look and feel is an OVLookAndFeelBase. The constructor
// already calls this, so the list needs its theme before it creates rows.
OVLookAndFeelBase& TrackRow::theme() const
{
    return dynamic_cast<OVLookAndFeelBase&>(listComponent().getLookAndFeel());
}

// Reference and index change together, because a double click reports the index while drags and
// the action popup send the reference. Nothing visible changes here.
void TrackRow::setTrackRef(ITrackRef::Ptr ref, int newRow)
{
    trackRef = std::move(ref);
    row = newRow;
}

// The wish is stored even while the action button covers the length, so showHoverState(false) can
// bring the label back later.
void TrackRow::setLengthVisible(bool visible)
{
    lengthShown = visible;
    lengthLabel.setVisible(lengthShown && !actionButton.isVisible());
}

juce::Image TrackRow::loadAlbumPicture(const juce::File& file)
{
    // The cache keys files by path; a row scrolled back into view must not decode its picture again.
    auto cached = juce::ImageCache::getFromHashCode(file.hashCode64());
    // A valid cached picture is returned without asking the disk; for a missing file the invalid
    // cached image serves as the null result.
    if (cached.isValid() || !file.existsAsFile())
        return cached;
    ++pictureDecodes;
    return juce::ImageCache::getFromFile(file);
}

int TrackRow::getPictureDecodeCount()
{
    return pictureDecodes.load();
}

juce::Image TrackRow::pictureOf(const ITrack::Ptr& track, bool placeholders)
{
    if (track == nullptr)
        return {};
    juce::Image image;
    if (auto album = track->getAlbum())
        image = loadAlbumPicture(album->getPlaylistImagePath());
    // The mask clears the sign bit, so the number passed on is never negative: an ID whose low 32
    // bits are 0x80000001 gives 1. It depends on the ID alone, which keeps the choice stable for a
    // track.
    if (!image.isValid() && placeholders)
        image = loadAlbumPicture(
            Resources::GetImagePlaceholder((int) (track->getTrackID() & 0x7fffffff)).thumbnail);
    return image;
}

// With album art switched on, a valid image shows albumArt, and no image with placeholders off
// shows the logo instead. With it switched off, both are hidden. The image is set even when it is
// null, so a reused row does not keep the previous track's picture.
void TrackRow::fillPicture(float cornerSize)
{
    const bool showArt = Options::ShowAlbumArtInNowPlaying();
    const bool usePlaceholders = Options::ShowPlaceholdersForMissingAlbumCovers();
    const auto image = pictureOf(trackRef != nullptr ? trackRef->getITrack() : nullptr, usePlaceholders);
    albumArt.setImage(image, cornerSize);
    albumArt.setVisible(image.isValid() && showArt);
    albumArtPlaceholder.setVisible(showArt && !usePlaceholders && !image.isValid());
}

void TrackRow::fillRecording(bool isPlaying)
{
    auto& lf = theme();
    const auto iconColour = isPlaying ? lf.getHighlightTextColour() : lf.getSecondaryTextColor();
    auto medium = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
    if (medium == nullptr)
    {
        for (auto* c : std::initializer_list<juce::Component*>{
                 &feedLabel, &deletedButton, &pinnedButton, &streamingButton, &trimmedButton,
                 &playStatusButton, &playingButton, &lengthLabel})
            c->setVisible(false);
        // Both flags are cleared along with the labels; otherwise the end of a hover would show
        // the length or playing mark again on a row without a recording.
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

    // Icons are drawn in a fixed colour, so each one that is shown is built anew in the colour for
    // the playing or normal state.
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
    // A finished recording shows its length, unless it is a live stream; one still being written
    // shows the streaming icon instead.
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
    // Checks the action button as well, so a refresh during a hover does not put the playing mark
    // back beside it.
    playingButton.setVisible(playing && !actionButton.isVisible());

    if (deleted)
        playStatusButton.setVisible(false);
    else
    {
        // Status 0 shows the unplayed icon, 1 the started icon, and 2 hides the icon.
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
    // Laid out last, once the visibility of the children is settled.
    resized();
}

void TrackRow::showHoverState(bool over)
{
    // The action button takes the place of the playing mark and the length while the mouse is over the row.
    actionButton.setVisible(over);
    playingButton.setVisible(playing && !over);
    lengthLabel.setVisible(lengthShown && !over);
    mouseOver = over;
    repaint();
    resized();
}

void TrackRow::onMouseEnterGroup(const juce::MouseEvent&)
{
    showHoverState(true);
}

void TrackRow::onMouseExitGroup(const juce::MouseEvent&)
{
    showHoverState(false);
}

void TrackRow::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void TrackRow::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void TrackRow::mouseDoubleClick(const juce::MouseEvent&)
{
    // Sends the index, not the reference, so it must match the row's present place in the list.
    list.rowDoubleClicked(row);
}

void TrackRow::mouseDrag(const juce::MouseEvent& e)
{
    auto medium = trackRef != nullptr ? trackRef->getITrackMedia() : nullptr;
    // A row without a recording cannot be dragged, nor can one in a live list while its recording
    // is still being written.
    if (medium == nullptr || (list.getLive() && !medium->getWritingHasFinished()))
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Mouse drag events keep arriving during a movement, so a drag already under way must not be
    // started again. With a minimum distance of 10, a movement of 9 pixels does nothing and one of
    // 10 starts the drag.
    if (container == nullptr || container->isDragAndDropActive() ||
        e.getDistanceFromDragStart() < minimumDragDistance)
        return;
    kt::DragAndDropData::Ptr payload = new kt::DragAndDropData();
    payload->add(std::vector<ITrackRef::Ptr>{trackRef});
    payload->add(&listComponent());
    // The var holds its own reference to the payload, which therefore outlives this method. The
    // empty image makes JUCE use a snapshot of the row, and the final false keeps the drag within
    // the container's window.
    container->startDragging(juce::var(payload.get()), this, juce::ScaledImage(), false);
}

void TrackRow::buttonClicked(juce::Button* button)
{
    // Passes the bounds of the whole row rather than those of the small button, as the list
    // expects the row's area.
    if (button == &actionButton)
        list.showTrackActions({trackRef}, getScreenBounds());
}
} // namespace oc
