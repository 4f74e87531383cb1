#pragma once

#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/nowplaying/NowPlayingPlaylist.h>

#include <map>
#include <memory>

namespace orvane_test
{
/** A list-size album picture (JPEG) of one colour with a white disc. */
void writePicture(const juce::File& file, juce::Colour colour);

/** A short real MP3 (3 s of a tone), made once per run. */
juce::File toneMp3();

/** A library in a temp data folder, opened by a real core on the Virtual device, with two playlists of
    tracks whose recordings are real MP3 files: "Mix" (Alpha/Ann, Bravo/Bob, Charlie/Cid, delta/Ann) is
    active and shown through a track view in a now-playing list; "Other" (Echo/Eve, Foxtrot/Fay) is not. */
class NowPlayingLibrary : public CoreViewFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The titles of a list's entries in list order, read from the database file. */
    juce::StringArray storedTitles(juce::int64 listID);
    /** Waits until the library thread has run everything queued so far and its events were delivered. */
    void settleLibrary();
    /** The references of the active list as the track view shows them, by title. */
    std::map<juce::String, oc::ITrackRef::Ptr> refsByTitle(oc::TrackView& view);
    /** A track view of the given list for another panel (closed by the fixture). */
    oc::TrackView::Ptr viewOf(oc::TrackList::Ptr list);
    /** Activates a playlist and returns its track list once the library announced it. */
    oc::TrackList::Ptr activate(juce::int64 playlistID);

    oc::ILibrary::Ptr library;
    juce::int64 albumID = 0, mixID = 0, otherID = 0, mixListID = 0, otherListID = 0;
    std::map<juce::String, juce::int64> trackIDs;
    oc::TrackList::Ptr mixList, otherList;
    oc::TrackView::Ptr trackView;
    std::unique_ptr<oc::NowPlayingPlaylist> playlist;
    std::vector<oc::TrackView::Ptr> extraViews;
};

/** A window content that is the drag-and-drop container the main window would be. */
class DragHost : public juce::Component, public juce::DragAndDropContainer
{
};

/** Real pointer input through the X server (xdotool), for drags: JUCE's drag follows the system pointer. */
class XPointer
{
public:
    XPointer();
    ~XPointer();

    /** Moves the pointer to a point of the component, in steps from where it is, running the message loop. */
    void moveTo(juce::Component& target, juce::Point<int> local);
    void moveTo(juce::Component& target) { moveTo(target, target.getLocalBounds().getCentre()); }
    void press();
    void release();

private:
    /** What the message loop has delivered so far, heard as every component's mouse listener. */
    struct Seen : public juce::MouseListener
    {
        void mouseMove(const juce::MouseEvent& e) override { position = e.getScreenPosition(); }
        void mouseDrag(const juce::MouseEvent& e) override { position = e.getScreenPosition(); }
        void mouseDown(const juce::MouseEvent&) override { ++downs; }
        void mouseUp(const juce::MouseEvent&) override { ++ups; }
        juce::Point<int> position{-1, -1};
        int downs = 0, ups = 0;
    } seen;
    juce::Point<int> at{-1, -1};
};
} // namespace orvane_test
