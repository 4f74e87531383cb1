#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylist.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistHeader.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistSearchPanel.h>
#include <oc_juceui/nowplaying/TransportPanel.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/core/IStreamManager.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oc
{
/** The right-hand column of the main window: a title line with the active source's name and the
    streaming-state badge, the transport panel, the list header (or the search in its place) and the
    now-playing list. It follows the engine (library loads, source activation and removal, the stream
    manager's state) and hands the engine's objects to its children. Its owner forwards library loads and
    settings changes and calls aboutToClose before destroying it. [[ message_thread ]]
*/
class NowPlayingPanel : public juce::Component,
                        public juce::Button::Listener,
                        public IOVCore::Listener,
                        public ILibrary::Listener,
                        public IStreamManager::Listener,
                        public NowPlayingPlaylistSearchPanel::Listener
{
public:
    explicit NowPlayingPanel(CoreView& view);
    ~NowPlayingPanel() override;

    void aboutToClose();
    /** Called by the owner on every settings change. */
    void onOptionsChanged();

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;

    void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                      TrackList::Ptr list) override;
    void onLibraryDataChanged(IOVNodeData::Ptr data) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;

    void onStreamManagerStreamingStateChanged(OVTrackSource::Ptr source,
                                              IStreamManager::State state) override;
    void onStreamManagerTrackSourceActivatedWithState(OVTrackSource::Ptr source,
                                                      IStreamManager::State state) override;

    void onHide() override { hideSearch(); }

    void showSearch();
    void hideSearch();

    //==============================================================================================
    TransportPanel& getTransportPanel() { return transportPanel; }
    NowPlayingPlaylist& getPlaylist() { return playlist; }
    NowPlayingPlaylistHeader& getHeader() { return header; }
    NowPlayingPlaylistSearchPanel& getSearchPanel() { return searchPanel; }
    AnimatedButton& getStreamingStateButton() { return streamingStateButton; }
    LabelButton& getTitleButton() { return titleButton; }
    /** The busy wheel shown in the badge's place while the stream buffers (null otherwise). */
    ProgressWheel* getProgressWheel() const { return progressWheel.get(); }
    IStreamManager::State getStreamingState() const { return streamingState; }
    OVTrackSource::Ptr getTrackSource() const { return trackSource; }
    bool isLive() const { return live; }
    /** True while the activation alert is on screen. */
    bool isActivationAlertShown() const { return alertShown; }

private:
    void updateView();
    void updateStreamingStateButtonVisibility();
    void showProgressWheel(bool show);
    void configureStreamingStateButton();
    void detachFromLibrary();
    bool sourceCanStream() const;

    CoreView& view;
    NowPlayingPlaylistHeader header;
    NowPlayingPlaylistSearchPanel searchPanel;
    NowPlayingPlaylist playlist;
    TransportPanel transportPanel;
    AnimatedButton streamingStateButton{"Streaming State"};
    IStreamManager::State streamingState = IStreamManager::eUndecided;
    bool live = false;
    bool listeningToCore = false, listeningToLibrary = false, listeningToStreamManager = false;
    LabelButton titleButton{{}, {}};
    ILibrary::Ptr library;
    TrackView::Ptr trackView;
    OVTrackSource::Ptr trackSource;
    std::unique_ptr<ProgressWheel> progressWheel;
    bool alertShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NowPlayingPanel)
};
} // namespace oc
