#pragma once

#include <oc_juceui/controls/stackcomponent/ListeningComponent.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

#include <memory>

namespace oc
{
/** Which panel fills the main window's content area for a prepared page or track source, and what the
    now-playing column is: the one place that names the content panels. [[ message_thread ]] */
class MainPanelContent
{
public:
    using Panel = juce::ReferenceCountedObjectPtr<ListeningComponent>;

    /** The browser of a prepared directory page: the station directory (kind 8) or the station lists
        (kind 9), on a list view of the prepared node; null for any other kind. */
    static Panel createDirectoryBrowser(int kind, CoreView& coreView, ILibrary::Ptr library,
                                        OVListView::Ptr listView);
    /** The detail panel of a prepared track source: a station (kind 1), a personal radio (4) or a playlist
        (5); null for any other kind. */
    static Panel createTrackSourcePanel(int kind, CoreView& coreView, ILibrary::Ptr library,
                                        OVTrackSource::Ptr source, TrackList::Ptr list);

    /** The now-playing column beside the content while a track source is active. */
    static std::unique_ptr<juce::Component> createNowPlayingColumn(CoreView& coreView);
    static void nowPlayingLibraryLoaded(juce::Component& column, ILibrary::Ptr library);
    static void nowPlayingOptionsChanged(juce::Component& column);
    static void nowPlayingAboutToClose(juce::Component& column);
    /** The column's transport panel, which performs the playback commands, with the next target after it;
        null for a column without one. */
    static juce::ApplicationCommandTarget* nowPlayingCommandTarget(juce::Component& column,
                                                                   juce::ApplicationCommandTarget* next);

    MainPanelContent() = delete;
};
} // namespace oc
