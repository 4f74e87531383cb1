/*
 * Drives the track info editor against a real library and checks what ends up stored. The tests
 * that save open the panel as a dialog through launchAsync, feed it synthetic clicks and keys,
 * press OK and compare the rows that stored() reads by SQL with the values they expect. The order
 * counts: the dialog has to be gone and settleLibrary() done before the database is read. One test
 * builds the panel directly to look at its fields, and the last one follows an edit through the
 * track list's reference into the tags of an exported MP3.
 */
#include "../nowplaying/NowPlayingLibrary.h"
#include "../support/LightTheme.h"

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/trackinfoedit/TrackInfoEditPanel.h>

#include <oc_engine/export/TrackExport.h>

#include <oc_data/media/TrackMedia.h>
#include <oc_data/tracks/TrackRef.h>

#include <taglib/mpegfile.h>
#include <taglib/tag.h>

using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
/** One recording's tags as the library file holds them. */
struct Stored
{
    // The tests fill this by position, as in {"Bob", "Same", "Live take", 2001}, so the three
    // strings must stay in this order with the year last.
    juce::String artist, album, comments;
    int year = 0;
    bool operator==(const Stored& o) const
    {
        return artist == o.artist && album == o.album && comments == o.comments && year == o.year;
    }
};

// GoogleTest finds this operator through the argument's namespace and prints a mismatch as
// Ann/Same/2001/Live take. The year comes before the comment here, unlike in the struct.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return out << s.artist << "/" << s.album << "/" << s.year << "/" << s.comments;
}

// Adds to the library fixture a look into the database file that bypasses the editor and the track
// list, and the round trip of opening, editing and confirming.
class TrackInfoEdit : public orvane_test::NowPlayingLibrary
{
protected:
    // A title that matches no row gives empty strings and year 0. A recording without artist,
    // album and comment gives the same, so the two cannot be told apart from the result.
    Stored stored(const juce::String& title)
    {
        auto db = oc::Database::Create(databaseFile());
        sqlite3_stmt* stmt = nullptr;
        // The left joins keep a track that has no artist or album, and IFNULL turns the missing
        // columns into empty text or 0, so the reads below get no null text. Only the first row is
        // used, so a title must belong to a single recording for the answer to be definite.
        db->Prepare(
            "SELECT IFNULL(Artist.Name, ''), IFNULL(Album.Name, ''), IFNULL(Album.Year, 0), "
            "IFNULL(TrackMedia.Comment, '') FROM TrackMedia JOIN Track ON Track.TrackID = TrackMedia.TrackID "
            "LEFT JOIN Artist ON Artist.ArtistID = Track.ArtistID LEFT JOIN Album ON Album.AlbumID = "
            "Track.AlbumID WHERE Track.Title = ?",
            &stmt);
        // SQLite counts bound parameters from 1, but result columns from 0, as the reads below do.
        db->BindText(&stmt, 1, title);
        Stored s;
        if (db->Step(&stmt) == SQLITE_ROW)
        {
            // SQLite owns the returned text and frees it with the statement at the latest. The
            // String takes its own copy, so the result outlives Finalize.
            const auto text = [&](int i)
            { return juce::String(juce::CharPointer_UTF8((const char*) sqlite3_column_text(stmt, i))); };
            // The query delivers the year as column 2 and the comment as column 3, while the
            // struct takes the comment third and the year last, hence the crossed indexes.
            s = {text(0), text(1), text(3), sqlite3_column_int(stmt, 2)};
        }
        db->Finalize(&stmt);
        return s;
    }

    /** Opens the editor for the tracks, lets the user act on it and press OK, and waits for the library. */
    void editAndConfirm(const juce::StringArray& titles,
                        const std::function<void(oc::TrackInfoEditPanel&, orvane_test::PeerInput&)>& act,
                        const juce::String& expectedTitle)
    {
        // The references are looked up at each call, not kept from one edit to the next.
        auto refs = refsByTitle(*trackView);
        oc::TrackInfoEditPanel::TrackRefs chosen;
        for (auto& t : titles)
            chosen.push_back(refs[t]);
        // The safe pointer turns null when the window is deleted. That is how the wait after OK
        // notices that the dialog has closed, and nothing here may use the panel from then on.
        juce::Component::SafePointer<juce::DialogWindow> window(oc::TrackInfoEditPanel::launchAsync(
            *coreView, library, chosen, orvane_test::lightTheme().getDialogBackgroundColour()));
        // A failed ASSERT leaves only this function. The calling test carries on with its own
        // comparisons.
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return window->isShowing(); }));
        EXPECT_EQ(window->getName(), expectedTitle);
        auto* panel = dynamic_cast<oc::TrackInfoEditPanel*>(window->getContentComponent());
        ASSERT_NE(panel, nullptr);
        orvane_test::PeerInput input(*panel);
        act(*panel, input);
        input.click(panel->getOKButton());
        ASSERT_TRUE(pumpUntil([&] { return window == nullptr; })) << "OK closes the editor";
        // Callers read the database as soon as this returns, so the library's work has to be
        // finished first.
        settleLibrary();
    }
};

/** Clicks into the editor until it has the keyboard focus (a dialog that just opened may not be the active
    window yet when the first click arrives). */
void clickInto(oc::TrackInfoEditPanel& panel, oc::TrackInfoEditPanel::Field field,
               orvane_test::PeerInput& input)
{
    auto& editor = panel.getEditor(field);
    // Each attempt waits up to a second for the focus, so five tries take about five seconds at
    // worst. An editor that already has the focus is not clicked at all, which leaves its caret
    // and selection alone.
    for (int attempt = 0; attempt < 5 && !editor.hasKeyboardFocus(false); ++attempt)
    {
        input.click(editor);
        pumpUntil([&] { return editor.hasKeyboardFocus(false); }, 1000);
    }
    ASSERT_TRUE(editor.hasKeyboardFocus(false)) << "the click gives the editor the keyboard";
}

// Selects everything, deletes it and then types. Deleting is a keystroke of its own so that an
// empty text works too: nothing is typed then, and the backspace alone has cleared the field.
void replaceText(oc::TrackInfoEditPanel& panel, oc::TrackInfoEditPanel::Field field,
                 orvane_test::PeerInput& input, const juce::String& text)
{
    clickInto(panel, field, input);
    input.key(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
    input.key(juce::KeyPress(juce::KeyPress::backspaceKey));
    input.type(text);
}
} // namespace

// A field counts as changed only when its final text differs from the text it was shown with: typing into
// the empty artist of three different artists and deleting it again must not set all three to "".
TEST_F(TrackInfoEdit, OnlyFieldsThatEndDifferentFromTheirShownTextAreSaved)
{
    using F = oc::TrackInfoEditPanel;
    // The backspace removes just the "x" typed before it, so the field ends as it was shown: ""
    // for three different artists, "Bob" for Bravo alone. In between, the text did differ, which a
    // mere "was edited" flag would take for a change.
    const auto typedBack = [](F& p, orvane_test::PeerInput& in)
    {
        clickInto(p, F::artist, in);
        in.type("x");
        in.key(juce::KeyPress(juce::KeyPress::backspaceKey));
    };
    const auto cleared = [](F& p, orvane_test::PeerInput& in) { replaceText(p, F::comments, in, {}); };
    const auto newYear = [](F& p, orvane_test::PeerInput& in)
    {
        // The two years differ so that the later group edit is visible on Bravo as well, which
        // goes from 2001 to 1999 in the single case and then to 2010.
        replaceText(p, F::year, in, p.isSingle() ? "1999" : "2010");
        EXPECT_EQ(p.getEditor(F::year).getText(), p.isSingle() ? "1999" : "2010");
        EXPECT_TRUE(p.isChanged(F::year));
    };
    const auto untouched = [](F&, orvane_test::PeerInput&) {};
    // Starts as the fixture's library and is carried from case to case, because the cases all edit
    // the same database. Each `expect` adds only what its own edit changes.
    std::map<juce::String, Stored> expected = {{"Alpha", {"Ann", "Same", "Live take", 2001}},
                                               {"Bravo", {"Bob", "Same", "Live take", 2001}},
                                               {"Charlie", {"Cid", "Same", "Live take", 2001}},
                                               {"delta", {"Ann", "Same", "Live take", 2001}}};
    const struct
    {
        const char* what;
        juce::StringArray titles;
        std::function<void(F&, orvane_test::PeerInput&)> act;
        std::function<void()> expect; // updates `expected`
    } cases[] = {
        {"one track untouched", {"Bravo"}, untouched, [] {}},
        {"one track typed back", {"Bravo"}, typedBack, [] {}},
        {"one track's comments cleared", {"Bravo"}, cleared, [&] { expected["Bravo"].comments = {}; }},
        {"one track's new year", {"Bravo"}, newYear, [&] { expected["Bravo"].year = 1999; }},
        {"three tracks untouched", {"Alpha", "Bravo", "Charlie"}, untouched, [] {}},
        {"three tracks typed back", {"Alpha", "Bravo", "Charlie"}, typedBack, [] {}},
        {"three tracks' comments cleared",
         {"Alpha", "Charlie", "delta"},
         cleared,
         [&]
         { expected["Alpha"].comments = expected["Charlie"].comments = expected["delta"].comments = {}; }},
        {"three tracks' new year",
         {"Alpha", "Bravo", "Charlie"},
         newYear,
         [&]
         {
             // delta shares Alpha's album (same artist and name), and the year belongs to the album.
             for (auto* t : {"Alpha", "Bravo", "Charlie", "delta"})
                 expected[t].year = 2010;
         }},
    };
    // The order of the cases matters. Once Bravo's comment is cleared and its year is 1999, the
    // untouched group of Alpha, Bravo and Charlie no longer agrees on either, so saving a field
    // shown empty would wipe real values. The group that clears comments takes delta in place of
    // Bravo, so that its three tracks still share "Live take" and emptying the field is a real
    // change.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The expected title is worked out before the editor opens, so it carries the artist
        // stored at that moment, as in "Bravo - Bob".
        editAndConfirm(c.titles, c.act,
                       c.titles.size() == 1 ? c.titles[0] + " - " + stored(c.titles[0]).artist
                                            : "Multiple Tracks");
        c.expect();
        // All four tracks are compared after each case, so an edit that spills over to a track
        // outside the selection is caught too.
        for (const auto& [title, s] : expected)
            EXPECT_EQ(stored(title), s) << title;
    }
}

// The three tracks differ in artist (Ann, Bob, Cid) but agree on album name, year and comment.
// Their albums are separate ones that share the name "Same", so what has to match is the shown
// text, not the album itself.
TEST_F(TrackInfoEdit, SeveralTracksShowOnlyWhatTheyShareAndOneTrackShowsItsRecording)
{
    auto refs = refsByTitle(*trackView);
    {
        oc::TrackInfoEditPanel panel(*coreView, library, {refs["Alpha"], refs["Bravo"], refs["Charlie"]});
        EXPECT_FALSE(panel.isSingle());
        // The panel is in no window here, so isShowing() is false for each of its editors. It is
        // isVisible() that tells whether the title field itself was hidden.
        EXPECT_FALSE(panel.getEditor(oc::TrackInfoEditPanel::title).isShowing() ||
                     panel.getEditor(oc::TrackInfoEditPanel::title).isVisible());
        EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::artist).getText(), "") << "the artists differ";
        EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::album).getText(), "Same");
        EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::year).getText(), "2001");
        EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::comments).getText(), "Live take");
    }
    oc::TrackInfoEditPanel panel(*coreView, library, {refs["Bravo"]});
    EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::title).getText(), "Bravo");
    EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::artist).getText(), "Bob");
    EXPECT_EQ(panel.getInfoValue(0).getText(), "00:03");
    EXPECT_EQ(panel.getInfoValue(1).getText(), "MP3");
    EXPECT_TRUE(panel.getEditor(oc::TrackInfoEditPanel::comments).isMultiLine());

    // Digits only in the number fields.
    juce::Component host;
    // Keys reach an editor only through a window's peer, so the panel now goes on screen. The
    // screen object is declared last and therefore destroyed first, while the host and the panel
    // it refers to still exist.
    host.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 580, 540);
    orvane_test::OnScreen screen(host, 580, 540);
    screen.click(panel.getEditor(oc::TrackInfoEditPanel::trackNumber));
    // Each character arrives as its own key press, so refusing the "a" leaves "42" rather than
    // losing the whole input.
    screen.type("4a2");
    EXPECT_EQ(panel.getEditor(oc::TrackInfoEditPanel::trackNumber).getText(), "42");
}

// A reference may have no track or no recording: the editor drops the first, shows the second without
// recording facts and saves nothing for it, and opens nothing when no reference is left.
TEST_F(TrackInfoEdit, ReferencesWithoutTrackOrRecordingNeitherCrashNorSave)
{
    auto bravo = refsByTitle(*trackView)["Bravo"];
    oc::Track::Ptr track = dynamic_cast<oc::Track*>(bravo->getITrack().get());
    ASSERT_NE(track, nullptr);
    // Built on Bravo's real track, so a save that went through by mistake would show up in Bravo's
    // row.
    oc::ITrackRef::Ptr noRecording = new oc::TrackRef(nullptr, track, nullptr);
    oc::ITrackRef::Ptr noTrack =
        new oc::TrackRef(nullptr, nullptr, oc::TrackMedia::New(nullptr, "medias/none.mp3", "audio/mpeg"));

    const auto colour = orvane_test::lightTheme().getDialogBackgroundColour();
    // Three ways to end up with nothing to edit: a reference without a track, an empty list and a
    // null reference. Each gives a null window instead of an empty dialog.
    EXPECT_EQ(oc::TrackInfoEditPanel::launchAsync(*coreView, library, {noTrack}, colour), nullptr);
    EXPECT_EQ(oc::TrackInfoEditPanel::launchAsync(*coreView, library, {}, colour), nullptr);
    EXPECT_EQ(oc::TrackInfoEditPanel::launchAsync(*coreView, library, {nullptr}, colour), nullptr);

    juce::Component::SafePointer<juce::DialogWindow> window(
        oc::TrackInfoEditPanel::launchAsync(*coreView, library, {noTrack, noRecording}, colour));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->isShowing(); }));
    EXPECT_EQ(window->getName(), "Bravo - Bob") << "only the reference with a track is edited";
    auto* panel = dynamic_cast<oc::TrackInfoEditPanel*>(window->getContentComponent());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isSingle());
    // The title could be built from the track alone, but these four values describe the recording,
    // so they stay blank.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel->getInfoValue(i).getText(), "");
    orvane_test::PeerInput input(*panel);
    // The comment is stored with the recording, which this reference lacks. Bravo's own recording
    // must keep "Live take" even though the field was changed and OK pressed.
    replaceText(*panel, oc::TrackInfoEditPanel::comments, input, "Changed");
    input.click(panel->getOKButton());
    ASSERT_TRUE(pumpUntil([&] { return window == nullptr; }));
    settleLibrary();
    // The parentheses around the braces keep the macro from taking the commas inside as separators
    // between its arguments.
    EXPECT_EQ(stored("Bravo"), (Stored{"Bob", "Same", "Live take", 2001})) << "nothing was saved";
}

// The tags the editor saved reach an exported file.
TEST_F(TrackInfoEdit, ANewArtistAndCommentReachTheExportedFile)
{
    auto refs = refsByTitle(*trackView);
    juce::Component::SafePointer<juce::DialogWindow> window(oc::TrackInfoEditPanel::launchAsync(
        *coreView, library, {refs["Charlie"]}, orvane_test::lightTheme().getDialogBackgroundColour()));
    // The null check lives inside the condition, so a dialog that never came up ends as a timeout
    // and not as a null access.
    ASSERT_TRUE(pumpUntil([&] { return window != nullptr && window->isShowing(); }));
    auto* panel = dynamic_cast<oc::TrackInfoEditPanel*>(window->getContentComponent());
    orvane_test::PeerInput input(*panel);
    replaceText(*panel, oc::TrackInfoEditPanel::artist, input, "Bea");
    replaceText(*panel, oc::TrackInfoEditPanel::comments, input, "Remastered");
    // Return has to break the line in the multi-line comment field and not press OK, since typing
    // goes on afterwards. The stored text is then "Remastered\nin 2020".
    input.key(juce::KeyPress(juce::KeyPress::returnKey));
    input.type("in 2020");
    orvane_test::writeScreenshot(*window, "track-info-editor-light");
    input.click(panel->getOKButton());
    ASSERT_TRUE(pumpUntil([&] { return window == nullptr; }));
    settleLibrary();
    EXPECT_EQ(stored("Charlie"), (Stored{"Bea", "Same", "Remastered\nin 2020", 2001}));

    auto charlie = refsByTitle(*trackView)["Charlie"];
    // The exporter is handed this reference, not the database row, so the new artist must have
    // reached it before the export starts. The artist may be null, so it is checked before its
    // name is read.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return charlie->getITrack()->getArtist() != nullptr &&
                   charlie->getITrack()->getArtist()->Name() == "Bea";
        }))
        << "the list's reference follows the library";
    orvane_test::TempFolder exports;
    auto exporter = oc::TrackExport::New({charlie}, false, {}, true, exports.getFile(), 0, true, false);
    ASSERT_EQ(exporter->exportTrack(false, false, false), oc::TrackExport::done);
    // The name comes from the exporter's own rule, so the test holds no copy of how file names are
    // built.
    const auto file = oc::TrackExport::getExportFilename(exports.getFile(), 0, charlie, 0);
    TagLib::MPEG::File mpeg(file.getFullPathName().toRawUTF8());
    ASSERT_TRUE(mpeg.isValid()) << file.getFullPathName();
    // Passing true makes TagLib return UTF-8, which has to match the fromUTF8 around it.
    EXPECT_EQ(juce::String::fromUTF8(mpeg.tag()->artist().toCString(true)), "Bea");
    EXPECT_EQ(juce::String::fromUTF8(mpeg.tag()->title().toCString(true)), "Charlie");
    EXPECT_EQ(juce::String::fromUTF8(mpeg.tag()->album().toCString(true)), "Same");
    EXPECT_TRUE(
        juce::String::fromUTF8(mpeg.tag()->comment().toCString(true)).startsWith("Remastered\nin 2020"))
        << "the export adds its credit after the comment";

    // The same editor in the other palette, for a look.
    oc::OVLookAndFeel dark;
    // The default look-and-feel is global and is set before the launch so that the new dialog is
    // drawn with it. The light one is put back at the end, before `dark` goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel(&dark);
    juce::Component::SafePointer<juce::DialogWindow> darkWindow(
        oc::TrackInfoEditPanel::launchAsync(*coreView, library, {charlie}, dark.getDialogBackgroundColour()));
    ASSERT_TRUE(pumpUntil([&] { return darkWindow != nullptr && darkWindow->isShowing(); }));
    orvane_test::writeScreenshot(*darkWindow, "track-info-editor-dark");
    orvane_test::PeerInput(*darkWindow->getContentComponent())
        .click(dynamic_cast<oc::TrackInfoEditPanel*>(darkWindow->getContentComponent())->getCancelButton());
    // The dialog has to be gone before the palette it was drawn with is destroyed.
    ASSERT_TRUE(pumpUntil([&] { return darkWindow == nullptr; }));
    juce::LookAndFeel::setDefaultLookAndFeel(&orvane_test::lightTheme());
}
