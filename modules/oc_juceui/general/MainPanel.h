#pragma once

#include <oc_juceui/export/TrackExportFlow.h>

#include <oc_juceui/general/MainPanelContent.h>
#include <oc_juceui/general/TopPanel.h>

#include <oc_basics/settings/Options.h>

#include <map>
#include <memory>

namespace oc
{
class TrimPanel;

/** The main window's content: the top panel over the content area and, while a track source is active, the
    now-playing column on the right. It decides which panel fills the content area when the engine prepares
    a directory page or a track source, keeps the busy signal of the main menu's selections, and asks the
    questions the engine leaves to the user (duplicates, the trim view). [[ message_thread ]] */
class MainPanel : public juce::Component,
                  public juce::DragAndDropContainer,
                  public IOVCore::Listener,
                  public ILibrary::Listener,
                  public OVListView::Listener,
                  public Options::Listener
{
public:
    static constexpr int nowPlayingWidth = 360;
    static constexpr int trimHeight = 400;

    explicit MainPanel(CoreView& coreView);
    ~MainPanel() override;

    void aboutToClose();
    void removeContentComponent();

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override { repaint(); }
    void colourChanged() override { repaint(); }

    TopPanel& getTopPanel() { return topPanel; }
    /** Where the command manager starts: the transport panel (the playback commands), then the top panel. */
    juce::ApplicationCommandTarget* getFirstCommandTarget();
    juce::Component& getNowPlayingColumn() { return *nowPlaying; }
    ListeningComponent* getContent() const { return content.get(); }
    OVListView::Ptr getRootListView() const { return rootListView; }
    ILibrary::Ptr getLibrary() const { return library; }
    /** Selections of the main menu still waiting for their answer. */
    int getOpenRequestCount() const { return (int) openRequests.size(); }

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
    void onCoreShowTrimDialog(TrackRef::Ptr ref) override;
    void onCoreShowTrackExportDialog(std::vector<ITrackRef::Ptr> refs, juce::String playlistName) override;

    void onLibraryTrackSourcePrepared(void* context, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                      TrackList::Ptr list) override;
    void onLibraryTrackSourceActivated(IOVNode::Ptr node, OVTrackSource::Ptr source, TrackList::Ptr list,
                                       bool play, IAudioSource::Ptr audioSource, bool live,
                                       bool splitStream) override;
    void onLibraryRemoveTrackSource(OVTrackSource::Ptr source) override;
    void onLibraryAppendTracksShouldAddDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                                  bool move) override;
    void onLibraryInsertTracksAfterShouldAddDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                                       bool move) override;

    void onOVListViewSelectNode(IOVNode::Ptr node) override;
    void onOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared) override;
    void onOVListViewPrepareError(IOVNode::Ptr node, juce::String message) override;
    void onOVListViewPrepareInterrupted(IOVNode::Ptr node) override;

    void onOptionsChanged() override;

private:
    void performOnOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared);
    void performOnLibraryTrackSourcePrepared(IOVNode::Ptr node, OVTrackSource::Ptr source,
                                             TrackList::Ptr list);
    void performOnLibraryRemoveTrackSource(OVTrackSource::Ptr source);
    void showContent(MainPanelContent::Panel panel);
    void setNowPlayingVisible(bool visible);
    void finishRequest(const IOVNode::Ptr& node);
    void finishAllRequests();
    /** The duplicates question, answered without a nested message loop; the answer goes to `add`. */
    void askAboutDuplicates(std::function<void(bool addDuplicates)> add);
    template <class Fn>
    void queueSafely(Fn&& fn);

    CoreView& coreView;
    TopPanel topPanel;
    std::unique_ptr<juce::Component> nowPlaying;
    ILibrary::Ptr library;
    OVListView::Ptr rootListView;
    MainPanelContent::Panel content;
    std::unique_ptr<TrimPanel> trimView;
    std::unique_ptr<TrackExportFlow> exportFlow;
    OVTrackSource::Ptr shownSource, activeSource;
    /** One busy report per selection, so an interrupted or superseded selection still finishes. */
    std::map<const IOVNode*, IOVNode::Ptr> openRequests;
    juce::Image backgroundImage;
    bool closed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainPanel)
};
} // namespace oc
