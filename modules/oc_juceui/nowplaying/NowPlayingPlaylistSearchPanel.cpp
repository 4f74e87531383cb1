/*
 * Turns the field and toggles into four settings (text, pinned only, sort column, direction) and
 * hands them to the track view's filterAndSort. Each handler stores its setting first and then
 * calls refresh, which passes all four at once. Resetting is kept apart from filtering, so that
 * selectTrackView can take a new view without touching its contents, while cancel does both. The
 * controls and the stored settings must change together, since refresh reads just the stored ones.
 */
#include <oc_juceui/nowplaying/NowPlayingPlaylistSearchPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

#include <algorithm>

namespace oc
{
NowPlayingPlaylistSearchPanel::NowPlayingPlaylistSearchPanel(CoreView& coreView, bool withSeparator)
    : view(coreView), showSeparator(withSeparator)
{
    auto& lf = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    setInterceptsMouseClicks(false, true);

    searchField.setFont(lf.getRegularTextFont());
    searchField.setTextToShowWhenEmpty("Search", lf.getPrimaryTextColor().withAlpha(0.3f));
    searchField.addListener(this);
    addAndMakeVisible(searchField);

    lf.prepareSecondaryTextButton(cancelButton, lf.getRegularSmallTextFont());
    cancelButton.getLabel().setText(Resources::Translate("Cancel"), juce::dontSendNotification);
    cancelButton.addListener(this);
    cancelButton.sizeToFitContent();
    addAndMakeVisible(cancelButton);

    // The toggles form two radio groups, 1 for which tracks and 2 for their order, with one toggle
    // on in each. These starting states must match the initial values of pinnedOnly and
    // sortColumn, because nothing is reported while they are set. The edges join neighbours within
    // a group and leave its outer ends free.
    const struct
    {
        OVToggleButton& button;
        const char* key;
        int edges;
        int group;
        bool on;
    } toggles[] = {
        {searchAllButton, "All", juce::Button::ConnectedOnRight, 1, true},
        {searchPinnedButton, "Pinned Tracks", juce::Button::ConnectedOnLeft, 1, false},
        {sortByListButton, "Playlist Order", juce::Button::ConnectedOnRight, 2, true},
        {sortByTitleButton, "Sort By Title", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
         2, false},
        {sortByArtistButton, "Sort By Artist", juce::Button::ConnectedOnLeft, 2, false},
    };
    for (const auto& t : toggles)
    {
        lf.prepareSecondaryToggleButton(t.button, lf.getRegularSmallTextFont());
        t.button.getLabel().setJustificationType(juce::Justification::centred);
        t.button.getLabel().setText(Resources::Translate(t.key), juce::dontSendNotification);
        t.button.setConnectedEdges(t.edges);
        t.button.setRadioGroupId(t.group, juce::dontSendNotification);
        t.button.setToggleState(t.on, juce::dontSendNotification);
        t.button.sizeToFitContent();
        // Squeezed rather than cut when the strip is too narrow for both groups at their own widths.
        t.button.getLabel().setMinimumHorizontalScale(0.5f);
        t.button.addListener(this);
        addAndMakeVisible(t.button);
    }

    separator.setColour(lf.getSeparatorColour());
    // Added hidden first, so that the flag alone decides whether it shows.
    addChildComponent(separator);
    separator.setVisible(showSeparator);
}

NowPlayingPlaylistSearchPanel::~NowPlayingPlaylistSearchPanel() = default;

void NowPlayingPlaylistSearchPanel::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void NowPlayingPlaylistSearchPanel::removeListener(Listener* listener)
{
    // A listener that is not in the list is ignored.
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void NowPlayingPlaylistSearchPanel::askToHide()
{
    // A listener may remove itself (or another) while it is told: each is told only while still listed.
    const auto toTell = listeners;
    // Walking the copy keeps the loop valid when a listener changes the list. One that is added
    // meanwhile is not told in this round.
    for (auto* listener : toTell)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->onHide();
}

void NowPlayingPlaylistSearchPanel::selectTrackView(TrackView::Ptr newView)
{
    // The new view is not filtered here, and it may be null, in which case refresh does nothing.
    trackView = std::move(newView);
    resetSearchSettings();
    askToHide();
}

void NowPlayingPlaylistSearchPanel::resetSearchSettings()
{
    // Without notification: a reported change would filter the view once more after the caller's refresh.
    searchField.setText({}, false);
    // Turning one toggle on turns off the others of its radio group, so these two calls set all
    // five.
    searchAllButton.setToggleState(true, juce::dontSendNotification);
    sortByListButton.setToggleState(true, juce::dontSendNotification);
    searchText = {};
    pinnedOnly = false;
    sortColumn = 0;
    ascending = true;
}

void NowPlayingPlaylistSearchPanel::refresh()
{
    if (trackView != nullptr)
        trackView->filterAndSort(searchText, pinnedOnly, sortColumn, ascending);
}

void NowPlayingPlaylistSearchPanel::cancel()
{
    // The reset comes first, so that refresh passes an empty text, all tracks, column 0 and
    // ascending order, and the list is whole again before the panel is asked to go.
    resetSearchSettings();
    refresh();
    askToHide();
}

void NowPlayingPlaylistSearchPanel::buttonClicked(juce::Button* button)
{
    // Cancel returns here because it has already refreshed the view with the reset settings.
    if (button == &cancelButton)
        return cancel();
    if (button == &searchAllButton)
        pinnedOnly = false;
    else if (button == &searchPinnedButton)
        pinnedOnly = true;
    else if (button == &sortByListButton)
        sortColumn = 0;
    else if (button == &sortByTitleButton)
        sortColumn = 2;
    else if (button == &sortByArtistButton)
        sortColumn = 1;
    else
        return;
    // Reached once a setting was stored; an unknown button has returned without filtering.
    refresh();
}

void NowPlayingPlaylistSearchPanel::textEditorTextChanged(juce::TextEditor& field)
{
    searchText = field.getText();
    refresh();
}

void NowPlayingPlaylistSearchPanel::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    cancel();
}

void NowPlayingPlaylistSearchPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Placed before the field, whose width follows from it: with w = 360 and a cancel button of
    // 60, the button starts at 280 and the field runs from 20 to 272, 8 pixels short of it.
    cancelButton.setTopLeftPosition(w - 20 - cancelButton.getWidth(), (30 - cancelButton.getHeight()) / 2);
    searchField.setBounds(20, 0, cancelButton.getX() - 28, 30);
    const int y2 = searchField.getHeight() + 8;
    // Both groups share one line; where their own widths do not fit (a 360-pixel column with these texts),
    // every toggle narrows by the same factor, so none covers another and each stays clickable.
    juce::Array<OVToggleButton*> toggles{&searchAllButton, &searchPinnedButton, &sortByListButton,
                                         &sortByTitleButton, &sortByArtistButton};
    int natural = 0;
    // Each toggle goes back to its own width first. Otherwise the narrowing of an earlier, smaller
    // layout would remain after the panel has grown.
    for (auto* t : toggles)
    {
        t->sizeToFitContent();
        natural += t->getWidth();
    }
    // Margins of 20 on both sides and a gap of 8 between the groups are taken off.
    const int available = w - 40 - 8;
    // With w = 360, 312 pixels are available; if the toggles need 400, one of 100 becomes 100 *
    // 312 / 400 = 78. Division rounds down, so the sum cannot exceed the room. A panel without
    // usable width keeps the natural sizes, as the factor would be zero or negative.
    if (natural > available && available > 0)
        for (auto* t : toggles)
            t->setSize(t->getWidth() * available / natural, t->getHeight());
    searchAllButton.setTopLeftPosition(20, y2);
    searchPinnedButton.setTopLeftPosition(20 + searchAllButton.getWidth(), y2);
    // The order group is placed from the right edge inwards, each toggle starting from the x of
    // the one after it, so the three must be positioned in this order.
    sortByArtistButton.setTopLeftPosition(w - 20 - sortByArtistButton.getWidth(), y2);
    sortByTitleButton.setTopLeftPosition(sortByArtistButton.getX() - sortByTitleButton.getWidth(), y2);
    sortByListButton.setTopLeftPosition(sortByTitleButton.getX() - sortByListButton.getWidth(), y2);
    if (showSeparator)
    {
        const int b = sortByArtistButton.getBottom();
        separator.setBounds(20, b, w - 40, h - b);
    }
}
} // namespace oc
