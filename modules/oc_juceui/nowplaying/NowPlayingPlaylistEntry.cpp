/*
 * Builds, lays out and paints one list row on top of TrackRow, which brings the reference, the
 * picture, the icons and the mouse state. The constructor sets what stays the same, refresh fills
 * in the current track, and resized places the parts from the picture rightwards. The layout reads
 * which children are visible and how wide their texts are, so it holds until resized runs again.
 */
#include <oc_juceui/nowplaying/NowPlayingPlaylistEntry.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylist.h>

namespace oc
{
namespace
{
int lineHeight(const juce::Component& c, const juce::Font& font)
{
    return c.isVisible() ? (int) std::ceil(font.getHeight()) : 0;
}

/** A drag starts only after the mouse moved this far, so that a click with a shaky hand stays a click. */
constexpr int dragDistance = 4;
} // namespace

NowPlayingPlaylistEntry::NowPlayingPlaylistEntry(NowPlayingPlaylist& list, ITrackRef::Ptr ref, int rowIndex)
    : TrackRow("Now Playing Playlist Entry", list, std::move(ref), rowIndex, dragDistance), playlist(list)
{
    auto& lf = theme();
    // Scrolling moves rows without changing them: each row keeps its pixels (the picture's shadow blur
    // above all) until something in it repaints.
    setBufferedToImage(true);

    titleButton.setFont(lf.getRegularTextFont());
    titleButton.setColour(0x1A00100, lf.getPrimaryTextColor());
    titleButton.setMinimumHorizontalScale(1.0f);
    // Without a border the text starts exactly at the button's x and fits the bare font height
    // that resized gives it.
    titleButton.setBorderSize({0, 0, 0, 0});
    titleButton.setClickable(true);
    titleButton.addListener(this);
    addAndMakeVisible(titleButton);

    lf.prepareLabel(artistLabel, lf.getRegularTextFont(), lf.getPrimaryTextColor());
    // Clicks on the artist select, double-click and drag the row.
    artistLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(artistLabel);
    // The title may reach to w - 8, across the action button's place from w - 40, so the button
    // has to lie above the labels added here. False leaves the keyboard focus alone.
    actionButton.toFront(false);
}

NowPlayingPlaylistEntry::~NowPlayingPlaylistEntry() = default;

void NowPlayingPlaylistEntry::refresh(bool isPlaying)
{
    auto& lf = theme();
    const auto textColour = isPlaying ? lf.getHighlightTextColour() : lf.getPrimaryTextColor();
    fillPicture(6.0f);

    // Reference, track and artist may each be null. The texts then become empty, which clears what
    // an earlier refresh put there.
    auto track = trackRef != nullptr ? trackRef->getITrack() : nullptr;
    titleButton.setButtonText(track != nullptr ? track->getTitle() : juce::String());
    titleButton.setColour(0x1A00100, textColour);
    auto artist = track != nullptr ? track->getArtist() : nullptr;
    artistLabel.setText(artist != nullptr ? artist->Name() : juce::String(), juce::dontSendNotification);
    artistLabel.setColour(juce::Label::textColourId, textColour);
    fillRecording(isPlaying);
}

void NowPlayingPlaylistEntry::resized()
{
    const int w = getWidth(), h = getHeight();
    int x = 16;
    if (albumArt.isVisible() || albumArtPlaceholder.isVisible())
    {
        // With h = 60 the picture is 48 pixels wide and the texts start at 72, 8 pixels after it.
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
    // The visible lines are centred as one block: three lines of 17 in 60 pixels start at (60 -
    // 51) / 2 = 4. Lines too tall for the row start at 0 instead of above it.
    const int top = h - (t + a + f) > 0 ? (h - (t + a + f)) / 2 : 0;
    // The button is no wider than its text, so a click beside a short title lands on the row and
    // not on the title.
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
    // x moves on for visible icons alone, so hidden ones leave no gap.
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
    // The station ends where the length's text begins: with w = 300 and a text of 40 pixels, at
    // 300 - 16 - 40 = 244.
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

void NowPlayingPlaylistEntry::buttonClicked(juce::Button* button)
{
    if (button == &titleButton)
        playlist.onTitleClicked(trackRef);
    else
        TrackRow::buttonClicked(button);
}
} // namespace oc
