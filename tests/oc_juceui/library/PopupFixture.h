#pragma once

#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/library/NavigationListEntry.h>
#include <oc_juceui/library/NavigationTree.h>

#include <oc_engine/library/LibraryEventRecorder.h>
#include <oc_engine/views/ViewFactory.h>

#include <memory>

namespace orvane_test
{
/** A library with stations, personal radios and playlists whose tracks are real MP3 recordings, the core
    around it, and a window on the X server whose content opens the popups. */
class PopupFixture : public CoreViewFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The node as a list view prepares it for a view showing it. */
    oc::IOVNode::Ptr prepare(oc::IOVNode::Ptr node);
    /** The child of a prepared node whose payload has that name. */
    oc::IOVNode::Ptr childNamed(const oc::IOVNode::Ptr& parent, const juce::String& name);
    oc::IOVNode::Ptr playlistNode(const juce::String& name);
    oc::OVPersonalRadio::Ptr personalRadio(const juce::String& name);
    /** The playlist's track references, in the list's order. */
    std::vector<oc::ITrackRef::Ptr> tracksOf(const juce::String& playlist);
    /** Starts the playlist and waits until transport plays its first track. */
    void play(const juce::String& playlist);
    /** Waits until the library has run every request sent before this call. */
    void libraryCaughtUp();
    /** The titles of the playlist's tracks in the stored order. */
    juce::String storedOrder(const juce::String& playlist);
    /** The names of the personal radio's stations in the database, by name. */
    juce::String storedFeeds(const juce::String& personalRadio);
    /** The first column of the query's rows, joined by commas; the one parameter is the name. */
    juce::String storedNames(const char* sql, const juce::String& name);

    /** The shown row of the tree whose entry has that name, or null. */
    static oc::NavigationListEntry* rowNamed(oc::NavigationTree& tree, const juce::String& name);
    static bool isSectionRow(const oc::OVListView::Entry& entry);
    /** The names of the tree's rows that are not sections, in order. */
    static juce::StringArray rowNames(oc::NavigationTree& tree);
    static juce::CallOutBox* shownBox() { return findShown<juce::CallOutBox>(); }
    /** Waits until no call-out box is shown. */
    static bool boxCloses()
    {
        return pumpUntil([] { return shownBox() == nullptr; });
    }
    /** Waits for a box and for its pages to stand still. */
    static juce::CallOutBox* waitForBox();
    /** Screenshots of the box in the light and the dark palette. */
    void screenshotBothPalettes(const juce::String& name);

    oc::ILibrary::Ptr library;
    std::unique_ptr<oc::LibraryEventRecorder> events;
    std::unique_ptr<NavigationRecorder> busy;
    juce::Component host;
    std::unique_ptr<OnScreen> screen;
    oc::OVLookAndFeel dark;
};
} // namespace orvane_test
