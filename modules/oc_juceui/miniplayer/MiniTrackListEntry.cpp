/*
 * Fills and lays out one row on top of what TrackRow provides. refresh writes the texts and
 * colours, while resized places only what is visible, so the space of a hidden picture, button or
 * icon goes to the text.
 */
#include <oc_juceui/miniplayer/MiniTrackListEntry.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/miniplayer/MiniTrackList.h>

namespace oc
{
namespace
{
int lineHeight(const juce::Label& label)
{
    // A hidden label takes no height, which lets the remaining line centre itself.
    return label.isVisible() ? (int) std::ceil(label.getFont().getHeight()) : 0;
}
} // namespace

MiniTrackListEntry::MiniTrackListEntry(MiniTrackList& list, ITrackRef::Ptr ref, int rowIndex)
    : TrackRow("Mini Tracklist Entry", list, std::move(ref), rowIndex, 0)
{
    auto& lf = theme();
    lf.prepareLabel(titleLabel, lf.getRegularTextFont(), lf.getPrimaryTextColor());
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    // A child added later lies on top, so the button is raised again above the title.
    actionButton.toFront(false);
}

MiniTrackListEntry::~MiniTrackListEntry() = default;

void MiniTrackListEntry::refresh(bool isPlaying)
{
    auto& lf = theme();
    fillPicture(3.0f);
    titleLabel.setText(trackRef != nullptr ? trackRef->getColumnString(6) : juce::String(),
                       juce::dontSendNotification);
    titleLabel.setColour(juce::Label::textColourId,
                         isPlaying ? lf.getHighlightTextColour() : lf.getPrimaryTextColor());
    fillRecording(isPlaying);
}

void MiniTrackListEntry::resized()
{
    const int w = getWidth(), h = getHeight();
    int x = 8;
    if (albumArt.isVisible() || albumArtPlaceholder.isVisible())
    {
        // A 60-pixel row gives a 52-pixel picture, and the text starts at 68.
        const int s = h - 8;
        albumArt.setBounds(8, 4, s, s);
        albumArtPlaceholder.setBounds(8, (h - s) / 2, s, s);
        x = albumArt.getWidth() + 16;
    }
    playingButton.setBounds(w - 26, (h - 18) / 2, 18, 18);
    actionButton.setBounds(w - 30, (h - 22) / 2, 22, 22);
    // At a width of 300 the text ends at 270 with the action button, and at 248 with the playing
    // button as well.
    int right = actionButton.isVisible() ? w - 30 : w - 4;
    if (playingButton.isVisible())
        right -= 22;

    const int t = lineHeight(titleLabel), f = lineHeight(feedLabel);
    // The two lines are centred as a block: heights 17 and 15 in 60 pixels start at 14. Lines too
    // tall for the row start at 0.
    const int top = h - t - f > 0 ? (h - t - f) / 2 : 0;
    titleLabel.setBounds(x, top, right - x, t);
    const int y2 = top + t;

    bool anyIcon = false;
    // Visible icons close up from the left: from x = 68, a 15 and a 17 pixel icon end at 100, and
    // the text follows at 104.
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
    // The station stops 8 pixels before the width of the length text, so that the two do not
    // overlap.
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
} // namespace oc
