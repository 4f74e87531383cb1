#pragma once

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/miniplayer/MiniNoTrackComponent.h>
#include <oc_juceui/miniplayer/MiniTrackList.h>
#include <oc_juceui/miniplayer/MiniTransport.h>
#include <oc_juceui/nowplaying/NowPlayingPlaylistSearchPanel.h>

#include <oc_engine/core/IOVCore.h>
#include <oc_engine/core/IStreamManager.h>
#include <oc_engine/public/ILibrary.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace oc
{
/** The compact player of the status-bar popup (320 x 480): the active source's name with the switch,
    quit and streaming-state buttons, the mini transport (or a no-track view), the search panel and the
    list of the active source. It works in any parent window; the status-bar icon, when there is one, is
    un-highlighted when the panel goes. Owners call aboutToClose before deleting it.
    [[ message_thread ]]
*/
class MiniPlayerPanel : public juce::Component,
                        public juce::Button::Listener,
                        public IOVCore::Listener,
                        public ILibrary::Listener,
                        public IStreamManager::Listener,
                        public NowPlayingPlaylistSearchPanel::Listener
{
public:
    /** trayIcon may be null (no system tray); it is not owned. */
    MiniPlayerPanel(CoreView& coreView, juce::SystemTrayIconComponent* trayIcon);
    ~MiniPlayerPanel() override;

    /** The popup opened: scroll the list to the playing track. */
    void showCurrent();
    /** Leaves core, library and stream manager; called once before deletion. */
    void aboutToClose();

    void showSearch();
    void hideSearch();

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;
    void onLibraryDataChanged(IOVNodeData::Ptr data) override;
    void onStreamManagerStreamingStateChanged(OVTrackSource::Ptr source,
                                              IStreamManager::State state) override;
    void onStreamManagerTrackSourceActivatedWithState(OVTrackSource::Ptr, IStreamManager::State) override {}
    void onHide() override;

    AnimatedButton& getSwitchButton() { return switchButton; }
    AnimatedButton& getCloseButton() { return closeButton; }
    AnimatedButton& getStreamingStateButton() { return streamingStateButton; }
    LabelButton& getTitleButton() { return titleButton; }
    ProgressWheel* getProgressWheel() const { return progressWheel.get(); }
    MiniTransport& getTransport() { return transport; }
    MiniNoTrackComponent& getNoTrackView() { return noTrackView; }
    NowPlayingPlaylistSearchPanel& getSearchPanel() { return searchPanel; }
    MiniTrackList& getTrackList() { return trackList; }
    TrackView::Ptr getTrackView() const { return trackView; }
    OVTrackSource::Ptr getTrackSource() const { return trackSource; }
    bool isLive() const { return live; }
    IStreamManager::State getStreamingState() const { return streamingState; }

private:
    void updateView();
    void updateStreamingStateButtonVisibility();
    void showProgressWheel(bool show);
    void dropLibrary();

    const int headerHeight = 130;
    const int buttonSize = 13;
    CoreView& coreView;
    juce::Component::SafePointer<juce::SystemTrayIconComponent> trayIcon;
    AnimatedButton switchButton{"Switch"};
    AnimatedButton closeButton{"Close"};
    AnimatedButton streamingStateButton{"Streaming State"};
    IStreamManager::State streamingState = IStreamManager::eUndecided;
    bool listeningToLibrary = false;
    bool listeningToStreamManager = false;
    bool listeningToCore = false;
    bool live = false;
    LabelButton titleButton{{}, {}};
    std::unique_ptr<ProgressWheel> progressWheel;
    MiniTransport transport;
    MiniNoTrackComponent noTrackView;
    NowPlayingPlaylistSearchPanel searchPanel;
    MiniTrackList trackList;
    ILibrary::Ptr library;
    TrackView::Ptr trackView;
    OVTrackSource::Ptr trackSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MiniPlayerPanel)
};
} // namespace oc
