/*
 * Lets the user edit the tags of one or several tracks in a dialog and writes back just what was
 * altered. launchAsync() drops unusable references and hands the panel to the dialog window. The
 * constructor works out one text per field, stores it in shownTexts and puts it in the editor. On
 * OK, save() compares each editor with shownTexts through isChanged() and fills the untouched
 * fields from each track's own tags. The field numbering ties the editors, captions and shown
 * texts together.
 */
#include <oc_juceui/trackinfoedit/TrackInfoEditPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/formats/FeedFormat.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>
#include <oc_data/media/TrackMedia.h>
#include <oc_data/radio/Radio.h>

namespace oc
{
namespace
{
/** The tags of one reference as the editor shows and saves them. */
struct Tags
{
    juce::String title, artist, album, genre, comments;
    int year = 0, trackNumber = 0;

    // The track must not be null, which launchAsync() ensures by its filter; artist, album and
    // recording may be missing. The year belongs to the album, so a track without one has year 0.
    explicit Tags(const ITrackRef& ref)
    {
        auto track = ref.getITrack();
        title = track->getTitle();
        if (auto a = track->getArtist())
            artist = a->Name();
        if (auto al = track->getAlbum())
        {
            album = al->getName();
            year = al->getYear();
        }
        trackNumber = track->getTrackNumber();
        genre = track->getGenre();
        if (auto medium = ref.getITrackMedia())
            comments = medium->getComments();
    }
};

// Zero and below stand for no number and show as empty text: 0 gives an empty field, 1999 gives
// "1999". In save() an empty field reads back as 0.
juce::String numberText(int value)
{
    return value > 0 ? juce::String(value) : juce::String();
}

// Indexed by the Field values in the constructor, so the order must match that enum.
const char* const captionKeys[] = {"Title", "Artist", "Year", "Album", "Track Number", "Comments"};
// Same order as the values array in the constructor; the order array in resized() refers to these
// positions.
const char* const infoKeys[] = {"Duration", "Format", "Source", "Recorded"};
} // namespace

juce::DialogWindow* TrackInfoEditPanel::launchAsync(CoreView& view, ILibrary::Ptr library, TrackRefs refs,
                                                    juce::Colour background)
{
    // A reference whose track is gone has nothing to edit.
    refs.erase(std::remove_if(refs.begin(), refs.end(),
                              [](const ITrackRef::Ptr& r)
                              { return r == nullptr || r->getITrack() == nullptr; }),
               refs.end());
    if (refs.empty())
        return nullptr;
    // Read before the references are moved into the panel below.
    const auto title =
        refs.size() == 1 ? refs.front()->getColumnString(6) : Resources::Translate("Multiple Tracks");
    auto panel = std::make_unique<TrackInfoEditPanel>(view, std::move(library), std::move(refs));
    panel->setSize(580, 540);
    juce::DialogWindow::LaunchOptions options;
    // The window now owns the panel. JUCE deletes the window when its modal state ends, so callers
    // must not delete the returned pointer.
    options.content.setOwned(panel.release());
    options.dialogTitle = title;
    options.dialogBackgroundColour = background;
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = true;
    options.resizable = false;
    return options.launchAsync();
}

// The initialiser of single reads the member refs, not the parameter that was moved from, so refs
// must stay declared before single.
TrackInfoEditPanel::TrackInfoEditPanel(CoreView& coreView, ILibrary::Ptr lib, TrackRefs references)
    : view(coreView), library(std::move(lib)), refs(std::move(references)), single(refs.size() == 1)
{
    jassert(!refs.empty());
    auto& lf = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    const Tags first(*refs.front());

    // A value is shown only when every track has it; a mixed field starts empty.
    bool sameArtist = true, sameAlbum = true, sameComments = true, sameYear = true;
    // Each track is compared with the first. Two tracks by one artist on different albums show the
    // artist and an empty album field.
    for (const auto& ref : refs)
    {
        const Tags t(*ref);
        sameArtist = sameArtist && t.artist == first.artist;
        sameAlbum = sameAlbum && t.album == first.album;
        sameComments = sameComments && t.comments == first.comments;
        sameYear = sameYear && t.year == first.year;
    }
    // Title and track number come from the first track alone. With several tracks they are neither
    // shown nor compared, so they need no test for equality.
    shownTexts[title] = first.title;
    shownTexts[artist] = sameArtist ? first.artist : juce::String();
    shownTexts[year] = sameYear ? numberText(first.year) : juce::String();
    shownTexts[album] = sameAlbum ? first.album : juce::String();
    shownTexts[trackNumber] = numberText(first.trackNumber);
    shownTexts[comments] = sameComments ? first.comments : juce::String();

    for (int f = 0; f < numFields; ++f)
    {
        if (!single && (f == title || f == trackNumber))
            continue;
        auto& editor = editors[(size_t) f];
        auto& caption = captions[(size_t) f];
        lf.prepareEditor(editor, lf.getRegularTextFont());
        if (f == comments)
        {
            editor.setMultiLine(true, true);
            editor.setReturnKeyStartsNewLine(true);
        }
        // Digits only; the 0 means no limit on length.
        if (f == year || f == trackNumber)
            editor.setInputRestrictions(0, "0123456789");
        editor.setText(shownTexts[(size_t) f], false);
        addAndMakeVisible(editor);
        lf.prepareLabel(caption, lf.getRegularTextFont(), lf.getDialogPrimaryTextColour());
        caption.setText(Resources::Translate(captionKeys[f]), juce::dontSendNotification);
        // Attaching puts the caption above its editor, makes it follow the editor and adds it to
        // the same parent, so it needs no addAndMakeVisible() of its own.
        caption.attachToComponent(&editor, false);
    }

    if (single)
    {
        // A reference without a recording shows the captions with empty values.
        auto medium = refs.front()->getITrackMedia();
        juce::String values[4];
        if (medium != nullptr)
        {
            // A recording still being written has no final length, so a word stands in its place.
            values[0] = medium->getWritingHasFinished()
                            ? StringUtils::getDurationString(medium->getLengthInSeconds())
                            : Resources::Translate("Streaming");
            values[1] = FeedFormat::GetName(FeedFormat::GetType(medium->getContentType()));
            if (auto feed = medium->getFeed())
                values[2] = feed->getName();
            values[3] = StringUtils::getDateTimeString(medium->getCreated(), Options::Lang());
        }
        for (size_t i = 0; i < 4; ++i)
        {
            lf.prepareLabel(infoCaptions[i], lf.getRegularTextFont(), lf.getDialogPrimaryTextColour());
            infoCaptions[i].setText(Resources::Translate(infoKeys[i]), juce::dontSendNotification);
            lf.prepareLabel(infoValues[i], lf.getRegularTextFont(), lf.getDialogPrimaryTextColour());
            infoValues[i].setText(values[i], juce::dontSendNotification);
            addAndMakeVisible(infoCaptions[i]);
            addAndMakeVisible(infoValues[i]);
        }
    }

    for (auto [button, key] :
         {std::pair<OVTextButton*, const char*>{&okButton, "OK"}, {&cancelButton, "Cancel"}})
    {
        lf.prepareSecondaryTextButton(*button, lf.getRegularTextFont());
        button->getLabel().setText(Resources::Translate(key), juce::dontSendNotification);
        // Measured after the text is set; resized() positions the buttons by these widths and does
        // not size them.
        button->sizeToFitContent();
        button->addListener(this);
        addAndMakeVisible(*button);
    }
}

TrackInfoEditPanel::~TrackInfoEditPanel() = default;

bool TrackInfoEditPanel::isChanged(Field f) const
{
    // Must skip the same fields as the constructor. Their editors were never filled while
    // shownTexts holds the first track's values, so they would count as changed and save() would
    // blank every title and track number.
    if (!single && (f == title || f == trackNumber))
        return false;
    // A mixed field starts empty, so leaving it empty means no change. Emptying a field that
    // showed a common value does count as a change and clears it for all the tracks.
    return editors[(size_t) f].getText() != shownTexts[(size_t) f];
}

void TrackInfoEditPanel::save()
{
    bool anyChange = false;
    for (int f = 0; f < numFields; ++f)
        anyChange = anyChange || isChanged((Field) f);
    if (!anyChange || library == nullptr)
        return;
    const auto text = [this](Field f) { return editors[(size_t) f].getText(); };
    for (const auto& ref : refs)
    {
        // Only a recording carries the tags; a reference without one has nothing to save.
        TrackMedia::Ptr medium = dynamic_cast<TrackMedia*>(ref->getITrackMedia().get());
        if (medium == nullptr)
            continue;
        const Tags own(*ref);
        // The call takes the full set of tags, so unchanged ones are passed from the track's own;
        // the genre has no editor and is always its own. With years 1999 and 2003 the field starts
        // empty: typing 2001 gives both tracks 2001, while leaving it empty keeps 1999 and 2003.
        library->updateTrackMedia(medium, isChanged(artist) ? text(artist) : own.artist,
                                  isChanged(title) ? text(title) : own.title,
                                  isChanged(album) ? text(album) : own.album,
                                  isChanged(trackNumber) ? text(trackNumber).getIntValue() : own.trackNumber,
                                  isChanged(year) ? text(year).getIntValue() : own.year, own.genre,
                                  isChanged(comments) ? text(comments) : own.comments, true);
    }
}

void TrackInfoEditPanel::buttonClicked(juce::Button* button)
{
    // Only OK saves, and does so before the window is told to close; both buttons then share the
    // closing step.
    if (button == &okButton)
        save();
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void TrackInfoEditPanel::resized()
{
    const int w = getWidth();
    const auto L = [this](Field f) { return captions[(size_t) f].getHeight(); };
    const auto E = [this](Field f) { return editors[(size_t) f].getHeight(); };

    // Placed even when several tracks hide it, because E(title) below counts its height of 30.
    editors[title].setBounds(27, 45, w - 54, 30);
    // For several tracks the title editor is not shown and its caption was never placed (no height).
    const int y1 = L(title) + E(title) + 60;
    // Rows go from top to bottom, as each start is computed from the heights of the row above. For
    // w = 580 the artist spans 27 to 441 and the year 453 to 553, ending level with the title
    // editor.
    editors[artist].setBounds(27, y1, w - 166, 30);
    editors[year].setBounds(w - 127, y1, 100, 30);
    const int y2 = y1 + E(artist) + L(artist) + 15;
    editors[album].setBounds(27, y2, w - 166, 30);
    editors[trackNumber].setBounds(w - 127, y2, 100, 30);
    const int y3 = y2 + E(album) + L(album) + 15;
    editors[comments].setBounds(27, y3, w - 54, 60);

    if (single)
    {
        auto& lf = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
        // The widest caption sets the width of the caption column. With c = 80 and w = 580 the
        // captions span 27 to 119 and the values 119 to 553, which keeps the margin of 27 on the
        // right.
        int c = 0;
        for (auto& caption : infoCaptions)
            c = juce::jmax(c, lf.getWidthToFitText(caption));
        const int h = (int) std::ceil(infoCaptions[0].getFont().getHeight());
        const int y4 = y3 + E(comments) + L(comments);
        // Source, Recorded, Format, Duration from the top.
        const size_t order[] = {2, 3, 1, 0};
        for (size_t i = 0; i < 4; ++i)
        {
            const int y = y4 + (int) i * (h + 7);
            infoCaptions[order[i]].setBounds(27, y, c + 12, h);
            infoValues[order[i]].setBounds(c + 39, y, w - 66 - c, h);
        }
    }

    okButton.setTopLeftPosition(w - 15 - okButton.getWidth(), getHeight() - 24 - okButton.getHeight());
    // Leaves 15 between the buttons: with w = 580 and an OK button 80 wide, OK starts at 485 and
    // Cancel ends at 470.
    cancelButton.setTopLeftPosition(w - 30 - okButton.getWidth() - cancelButton.getWidth(), okButton.getY());
}
} // namespace oc
