/*
 * Builds, lays out and closes the panel of an opened track source. Construction has two steps: the
 * base constructor creates the parts, then the concrete class calls connect, which gives header
 * and track list the same track view and makes them visible. Closing takes effect once, whether it
 * is first requested by the owner or by the destructor.
 */
#include <oc_juceui/library/TrackSourceDetailPanel.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
// The header and list take the members library and source, not the parameters, which have been
// moved from by then; this relies on the members' declaration order.
TrackSourceDetailPanel::TrackSourceDetailPanel(CoreView& view, ILibrary::Ptr lib, OVTrackSource::Ptr src,
                                               TrackList::Ptr trackList)
    : coreView(view),
      library(std::move(lib)),
      source(std::move(src)),
      header(view, library, IOVNodeData::Ptr(source.get())),
      trackListBox(view, library, std::move(trackList))
{
}

// Subclass parts are already gone here and closeMiddleParts resolves to the empty base version, so
// a subclass with middle parts has to close before its own destructor ends.
TrackSourceDetailPanel::~TrackSourceDetailPanel()
{
    // A host that forgot to close the panel still must not leave listeners behind.
    TrackSourceDetailPanel::aboutToClose();
}

void TrackSourceDetailPanel::connect(juce::Component* middle)
{
    auto* mixer = coreView.getCore().getIMixer();
    auto trackView = ViewFactory::createTrackView(library.get(), coreView, IAudioMixer::Ptr(mixer));
    header.setTrackView(trackView);
    trackListBox.setTrackView(trackView);
    addAndMakeVisible(header);
    if (middle != nullptr)
        addAndMakeVisible(*middle);
    addAndMakeVisible(trackListBox);
}

void TrackSourceDetailPanel::aboutToClose()
{
    if (closed)
        return;
    closed = true;
    header.aboutToClose();
    closeMiddleParts();
    trackListBox.aboutToClose();
    coreView.flush();
}

void TrackSourceDetailPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    header.setBounds(10, 0, w - 30, headerHeight);
    // At 400 x 500 the area is 370 x 440 from y = 60; a panel shorter than the header gets height
    // 0, not a negative one.
    layOutBelowHeader({7, headerHeight, w - 30, juce::jmax(0, h - headerHeight)});
}

void TrackSourceDetailPanel::layOutBelowHeader(juce::Rectangle<int> area)
{
    trackListBox.setBounds(area);
}

InternetRadioPanel::InternetRadioPanel(CoreView& view, ILibrary::Ptr lib, Radio::Ptr radio,
                                       TrackList::Ptr list)
    : TrackSourceDetailPanel(view, std::move(lib), OVTrackSource::Ptr(radio.get()), std::move(list))
{
    connect();
}

PlaylistPanel::PlaylistPanel(CoreView& view, ILibrary::Ptr lib, OVPlaylist::Ptr playlist, TrackList::Ptr list)
    : TrackSourceDetailPanel(view, std::move(lib), OVTrackSource::Ptr(playlist.get()), std::move(list))
{
    connect();
}
} // namespace oc
