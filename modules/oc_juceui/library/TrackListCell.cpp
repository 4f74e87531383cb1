/*
 * Draws one table cell as a text button plus indicator icons chosen from the state of its track.
 * The table calls refresh to point the cell at a row and column; that gathers the wanted icons,
 * applies the differences through show and then lays everything out again. The icons belong to the
 * table's cache, and the cell keeps only raw pointers to them for comparison. These pointers are
 * valid for one cache generation, so refresh checks the generation before it compares any.
 */
#include <oc_juceui/library/TrackListCell.h>

#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/TrackListBox.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
struct IndicatorSpec
{
    const char* name;
    int edgeIndent;
};
// Indexed by IndicatorIndex, so the entries must stay in the order of that enum, with one for each
// indicator.
constexpr IndicatorSpec indicatorSpecs[] = {
    {"Playing", 2},      {"Streaming State", 0}, {"Deleted State", 2},
    {"Pinned State", 2}, {"Trimmed", 2},         {"Play Status", 2},
};
} // namespace

TrackListCell::TrackListCell(TrackListBox& box) : owner(box)
{
    setName("TrackListCell");
    // Clicks belong to the table's row (selection, popups, double clicks, drags).
    setInterceptsMouseClicks(false, false);
    for (size_t i = 0; i < indicators.size(); ++i)
    {
        auto& button = indicators[i].button;
        button =
            std::make_unique<juce::DrawableButton>(indicatorSpecs[i].name, juce::DrawableButton::ImageFitted);
        button->setEdgeIndent(indicatorSpecs[i].edgeIndent);
        button->setInterceptsMouseClicks(false, false);
        addChildComponent(*button);
    }
    text.setMinimumHorizontalScale(1.0f);
    text.setJustificationType(juce::Justification::centredLeft);
    text.setBorderSize({});
    text.setClickable(false);
    // The mouse passes through the text as well, so a click on a title is recognised by
    // TrackListBox::cellClicked from this button's bounds.
    text.setInterceptsMouseClicks(false, false);
    text.addListener(this);
    addAndMakeVisible(text);
}

TrackListCell::~TrackListCell() = default;

void TrackListCell::show(IndicatorIndex i, const juce::Drawable* image, const char* tooltip)
{
    auto& indicator = indicators[(size_t) i];
    indicator.button->setVisible(image != nullptr);
    // The cache returns the same pointer for the same icon and colour, so an equal pointer means
    // image and tooltip are already right. A hidden indicator keeps its pointer and can be shown
    // again without setting the image.
    if (image == nullptr || image == indicator.image)
        return;
    indicator.image = image;
    indicator.button->setImages(image);
    indicator.button->setTooltip(Resources::Translate(tooltip));
    ++imagesSet;
}

void TrackListCell::refresh(ITrackRef::Ptr newRef, const TrackView::Item* item, int newRow, int newColumn,
                            bool selected)
{
    ++refreshes;
    ref = std::move(newRef);
    row = newRow;
    column = newColumn;
    auto* lf = owner.theme();
    // Without a theme the cell already has its new track, row and column, but keeps its previous
    // text and icons.
    if (lf == nullptr)
        return;
    // Icons from an emptied cache are gone: forget what was shown so every indicator is set again.
    if (iconGeneration != owner.getIconGeneration())
    {
        iconGeneration = owner.getIconGeneration();
        // Comparing pointers alone would not do: a new icon may be allocated at the address of a
        // deleted one and be mistaken for it.
        for (auto& indicator : indicators)
            indicator.image = nullptr;
    }

    text.setClickable(column == TrackListBox::tracksColumn);
    text.setFont(lf->getRegularTextFont());
    text.setColour(OVLookAndFeelBase::labelButtonTextColourId,
                   selected ? lf->getHighlightTextColour() : lf->getPrimaryTextColor());
    text.setButtonText(ref != nullptr ? ref->getColumnString(column) : juce::String());

    const auto iconColour = selected ? lf->getHighlightTextColour() : lf->getSecondaryTextColor();
    auto& icons = owner.getIcons();
    // Fetches an icon from the cache, with the OVIcons method that makes it passed as a member
    // pointer. The colour is part of the key, so selected and unselected rows use separate
    // drawables.
    const auto icon = [&](const char* name,
                          std::unique_ptr<juce::Drawable> (OVIcons::*make)(juce::Colour) const) {
        return icons.get(name, iconColour, [make](const OVIcons& i, juce::Colour c) { return (i.*make)(c); });
    };

    // Entries left null hide their indicator, which clears whatever the cell showed for its
    // previous row.
    const juce::Drawable* shown[numIndicators] = {};
    const char* tips[numIndicators] = {};
    auto media = ref != nullptr ? ref->getITrackMedia() : nullptr;
    if (column == TrackListBox::lengthColumn)
    {
        if (media != nullptr && !media->getWritingHasFinished())
        {
            shown[streaming] = icon("Streaming", &OVIcons::createStreamingIcon);
            tips[streaming] = "The track is currently streaming";
        }
    }
    else if (column == TrackListBox::tracksColumn && ref != nullptr)
    {
        const bool isPlaying = item != nullptr && item->getIsPlaying();
        if (isPlaying)
        {
            shown[playing] = icon("Loudspeaker", &OVIcons::createLoudspeakerIcon);
            tips[playing] = "The track is currently playing";
        }
        if (ref->getPinned())
        {
            shown[pinned] = icon("Pin", &OVIcons::createPinIcon);
            tips[pinned] = "The track is pinned to this playlist";
        }
        if (media != nullptr)
        {
            const bool markedForDeletion = media->markedForDeletion();
            if (media->getTrimmed())
            {
                shown[trimmed] = icon("Trim", &OVIcons::createTrimIcon);
                tips[trimmed] = "The track was manually trimmed";
            }
            if (markedForDeletion)
            {
                shown[deleted] = icon("Delete", &OVIcons::createDeleteIcon);
                tips[deleted] = "The track is marked for deletion";
            }
            lastPlayStatus = media->getPlayStatus();
            // The play status gives way to the playing and deletion icons. Of the status values
            // only 0 and 1 have an icon; any other leaves the indicator hidden.
            if (!isPlaying && !markedForDeletion)
            {
                if (lastPlayStatus == 0)
                {
                    shown[playStatus] = icon("PlayStatusUnplayed", &OVIcons::createPlayStatusUnplayedIcon);
                    tips[playStatus] = "The track has not been played yet";
                }
                else if (lastPlayStatus == 1)
                {
                    shown[playStatus] = icon("PlayStatusStarted", &OVIcons::createPlayStatusStartedIcon);
                    tips[playStatus] = "The track has been given a quick listen";
                }
            }
        }
    }
    for (int i = 0; i < numIndicators; ++i)
        show((IndicatorIndex) i, shown[i], tips[i]);
    // Called directly because a change of text or icons alters the layout even when the cell's
    // size stays the same.
    resized();
}

// Icons are centred vertically, so one of 14 in a height of 24 starts at 5. The text gets what
// remains beside them.
void TrackListCell::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto place = [h](juce::Component& c, int x, int size)
    { c.setBounds(x, (h - size) / 2, size, size); };
    int textX = 4, right = w - 4;
    if (column == TrackListBox::lengthColumn)
    {
        auto& stream = getIndicator(streaming);
        if (stream.isVisible())
        {
            place(stream, 4, 14);
            // The text starts where the icon ends: 4 + 14 = 18.
            textX = 18;
        }
    }
    else
    {
        // Laid from the right edge: playing first, then play status, deletion, streaming, trim and pin.
        const std::pair<IndicatorIndex, int> order[] = {
            {playStatus, 15}, {deleted, 14}, {streaming, 16}, {trimmed, 17}, {pinned, 17}};
        auto& play = getIndicator(playing);
        if (play.isVisible())
        {
            right = w - 18;
            place(play, right, 15);
        }
        // Each visible icon moves the right limit inwards; hidden ones take no space. In a cell
        // 180 wide with playing and pinned shown, playing sits at 162 and pinned at 162 - 17 =
        // 145, leaving the text 145 - 4 = 141.
        for (auto [index, size] : order)
        {
            auto& indicator = getIndicator(index);
            if (!indicator.isVisible())
                continue;
            right -= size;
            place(indicator, right, size);
        }
    }
    auto* lf = owner.theme();
    const int fit = lf != nullptr ? lf->getWidthToFitText(text) : w;
    // The button is no wider than its text, because the table uses these bounds to tell a click on
    // the title from one beside it. In a very narrow column the width stops at 0 instead of going
    // negative.
    text.setBounds(textX, 0, juce::jmax(0, juce::jmin(fit, right - textX)), h);
}

// Reached when the button is triggered by something other than the mouse; it passes on the row and
// column of the latest refresh.
void TrackListCell::buttonClicked(juce::Button* button)
{
    if (button == &text)
        owner.onTrackListCellTextClicked(row, column);
}
} // namespace oc
