#pragma once

#include "../support/LightTheme.h"

#include <common/GuiTestSupport.h>
#include <common/engine/CoreViewFixture.h>

#include <oc_juceui/library/LibraryPopupHooks.h>

#include <map>
#include <mutex>

namespace orvane_test
{
/** What the library announced about activations, deletions and feeds, as a panel would hear it. */
class HeardActivations : public oc::ILibrary::Listener
{
public:
    struct Activation
    {
        oc::OVTrackSource::Ptr source;
        oc::TrackList::Ptr list;
        bool play, live, split;
    };

    void onLibraryTrackSourceActivated(oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source,
                                       oc::TrackList::Ptr list, bool play, oc::IAudioSource::Ptr, bool live,
                                       bool split) override
    {
        activations.push_back({source, list, play, live, split});
    }
    void onLibraryRemoveTrackSource(oc::OVTrackSource::Ptr source) override { removed.push_back(source); }
    void onLibraryTrackSourcePrepared(void* context, oc::IOVNode::Ptr, oc::OVTrackSource::Ptr source,
                                      oc::TrackList::Ptr list) override
    {
        if (source != nullptr)
            prepared[context] = {source, list, false, false, false};
    }

    std::vector<Activation> activations;
    std::vector<oc::OVTrackSource::Ptr> removed;
    std::map<void*, Activation> prepared;
};

/** The window's content under a panel: the palette's background, and the drag-and-drop container the
    main window provides. */
class Backdrop : public juce::Component, public juce::DragAndDropContainer
{
public:
    explicit Backdrop(juce::Component& content);
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::Component& content;
};

/** Writes the component's screenshot once the buttons have faded their new images in. */
juce::File screenshot(juce::Component&, const juce::String& name);

/** Records what the panels ask the popups of other panels to open. */
class PopupRecorder
{
public:
    PopupRecorder();
    ~PopupRecorder();

    struct Opened
    {
        juce::String what;
        std::vector<oc::ITrackRef::Ptr> refs;
        std::vector<oc::Radio::Ptr> stations;
        juce::Component::SafePointer<juce::Component> anchor;
        juce::Rectangle<int> screenArea;
    };
    std::vector<Opened> opened;
    int count(const juce::String& what) const;
};

/** A core view on a library seeded with a station, a personal radio and playlists, all favourites, whose
    sources the panels are built on as the main panel builds them. */
class SourcePanelsFixture : public CoreViewFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The source of that name and its track list, as the library answers a request for it. */
    HeardActivations::Activation sourceNamed(const juce::String& name);
    /** Waits until the library announced an activation matching the check. */
    bool waitForActivation(const std::function<bool(const HeardActivations::Activation&)>& matches);
    /** The track at a position (1, 2, ...) of a playlist's stored list. */
    juce::int64 trackAt(const juce::String& playlist, int position);
    /** Gives the track's recording a real 20-second MP3 file (before the library opens). */
    void makePlayable(juce::int64 trackID);
    /** The track titles of a playlist in stored order. */
    juce::StringArray storedTitles(const juce::String& playlist);

    oc::ILibrary::Ptr library;
    HeardActivations heard;
    juce::int64 jazzID = 0, mineID = 0, emptyID = 0, roadID = 0;
};
} // namespace orvane_test
