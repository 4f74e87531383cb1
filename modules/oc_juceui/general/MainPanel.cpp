/*
 * Translates engine and list view events into what the main window shows. A main menu selection
 * opens a request, the list view later reports it prepared, failed or interrupted, and that report
 * closes the request. Results that swap the content area travel through queueSafely and end in
 * showContent, which is the one way a new panel gets in. Loading a library detaches the panel from
 * the old one before attaching to the new. After aboutToClose the closed flag turns late callbacks
 * away.
 */
#include <oc_juceui/general/MainPanel.h>

#include <oc_juceui/general/NodeKind.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/waveform/TrimPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
constexpr int mainMenuTree = 5;
// This value and the next are compared with nodeKindOf and also handed to
// MainPanelContent::createDirectoryBrowser, which tests the plain numbers 8 and 9, so both places
// have to change together.
constexpr int stationDirectoryKind = 8;
constexpr int stationListsKind = 9;

} // namespace

MainPanel::MainPanel(CoreView& view)
    : coreView(view), topPanel(view), nowPlaying(MainPanelContent::createNowPlayingColumn(view))
{
    addAndMakeVisible(topPanel);
    // Added hidden: the column appears only when setNowPlayingVisible is called for an activated
    // source.
    addChildComponent(*nowPlaying);
    coreView.getCore().addListener(this, coreView);
}

juce::ApplicationCommandTarget* MainPanel::getFirstCommandTarget()
{
    // This call also links the top panel behind the transport panel, so a command the transport
    // does not handle goes on to the top panel. Without a transport the chain starts at the top
    // panel itself.
    if (auto* transport = MainPanelContent::nowPlayingCommandTarget(*nowPlaying, &topPanel))
        return transport;
    return &topPanel;
}

MainPanel::~MainPanel()
{
    // Does nothing when the window has already closed the panel. An open trim view is not touched
    // by aboutToClose, so it is dropped separately below.
    aboutToClose();
    trimView.reset();
}

template <class Fn>
void MainPanel::queueSafely(Fn&& fn)
{
    // Content panels are replaced outside the batch of engine events that announced the change.
    coreView.queuef(
        [safe = juce::Component::SafePointer<MainPanel>(this), fn = std::forward<Fn>(fn)]() mutable
        {
            // Checked when the call runs, not when it is queued: the panel may have been deleted
            // or closed in between, and then the work is dropped.
            if (safe != nullptr && !safe->closed)
                fn(*safe);
        });
}

void MainPanel::aboutToClose()
{
    if (closed)
        return;
    // Set before the teardown, so a second call returns at once and anything still waiting from
    // queueSafely finds the panel closed.
    closed = true;
    coreView.getCore().removeListener(this);
    if (library != nullptr)
        library->removeListener(this);
    if (rootListView != nullptr)
    {
        rootListView->removeListener(this);
        rootListView->aboutToClose();
    }
    finishAllRequests();
    removeContentComponent();
    topPanel.aboutToClose();
    MainPanelContent::nowPlayingAboutToClose(*nowPlaying);
    coreView.flush();
}

void MainPanel::removeContentComponent()
{
    if (content == nullptr)
        return;
    // The local reference keeps the panel alive through its own aboutToClose, while content is
    // already null for anyone who asks for it meanwhile.
    auto old = content;
    content = nullptr;
    old->aboutToClose();
    removeChildComponent(old.get());
    // Deleted only after every event already queued for it has run.
    coreView.queuef([old]() mutable { old = nullptr; });
}

void MainPanel::showContent(MainPanelContent::Panel panel)
{
    // The old panel goes first, so two content panels are never children together. A null panel
    // leaves the area empty.
    removeContentComponent();
    content = panel;
    if (content != nullptr)
        addAndMakeVisible(*content);
    // The main panel's own size has not changed, so the new child would stay without bounds unless
    // the layout is run here.
    resized();
}

void MainPanel::paint(juce::Graphics& g)
{
    // Only this program's look and feel knows drawMainBackground; with a different one the area is
    // filled with the window's background colour.
    if (auto* look = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        look->drawMainBackground(*this, g, getWidth(), getHeight(), false, backgroundImage);
    else
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}

void MainPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto top = topPanel.getPreferedHeight(w);
    topPanel.setBounds(0, 0, w, top);
    auto contentWidth = w;
    if (nowPlaying->isVisible())
    {
        // The column takes its fixed 360 from the right edge. In a panel 1024 wide the content
        // keeps 1024 - 360 = 664; with the column hidden it gets the full 1024.
        nowPlaying->setBounds(w - nowPlayingWidth, top, nowPlayingWidth, h - top);
        contentWidth = w - nowPlayingWidth;
    }
    if (content != nullptr)
        content->setBounds(0, top, contentWidth, h - top);
    // The trim view lies over the content at full width and centred in height: 400 high in a panel
    // of 750 gives y = 175.
    if (trimView != nullptr)
        trimView->setBounds(0, (h - trimView->getHeight()) / 2, w, trimView->getHeight());
}

void MainPanel::onCoreLibraryLoaded(ILibrary::Ptr loaded)
{
    // A repeated report of the same library must not rebuild the menu and throw away the shown
    // page. Null is accepted as a change and leaves the panel without library and list view.
    if (loaded == library || closed)
        return;
    removeContentComponent();
    if (rootListView != nullptr)
    {
        // The listener goes before the view is closed, so nothing the old view reports while
        // closing reaches this panel.
        rootListView->removeListener(this);
        rootListView->aboutToClose();
    }
    if (library != nullptr)
        library->removeListener(this);
    finishAllRequests();
    coreView.flush();
    library = loaded;
    rootListView = nullptr;
    if (library != nullptr)
    {
        library->addListener(this, coreView);
        rootListView = ViewFactory::createListView(library.get(), coreView, mainMenuTree, false);
        rootListView->addListener(this);
    }
    // Both are told of a null library too, so that they do not go on with the previous one.
    topPanel.onCoreLibraryLoaded(library, rootListView);
    MainPanelContent::nowPlayingLibraryLoaded(*nowPlaying, library);
    resized();
    if (rootListView == nullptr)
        return;
    // The station directory is the first content.
    for (int i = 0; rootListView != nullptr && i < rootListView->getEntryCount(); ++i)
    {
        // The list view is tested again in each round because the pointer is a member that calls
        // made from here could reset.
        auto node = rootListView->getEntry(i).getIOVNode();
        if (nodeKindOf(node) == stationDirectoryKind)
        {
            // This only selects. The page itself appears once the list view reports the node as
            // prepared.
            rootListView->selectNode(node);
            break;
        }
    }
}

void MainPanel::onCoreShowTrackExportDialog(std::vector<ITrackRef::Ptr> refs, juce::String playlistName)
{
    if (closed || refs.empty())
        return;
    // The export settings come first, then the run with its progress and conflict questions.
    if (exportFlow == nullptr)
        exportFlow = std::make_unique<TrackExportFlow>(*this);
    // The flow is created at the first export and used again for later ones.
    exportFlow->start(TrackExport::TrackRefs(refs.begin(), refs.end()), playlistName);
}

void MainPanel::onCoreShowTrimDialog(TrackRef::Ptr ref)
{
    if (ref == nullptr || closed)
        return;
    // A trim view still open from an earlier call is deleted by this assignment.
    trimView = std::make_unique<TrimPanel>(coreView, ITrackRef::Ptr(ref.get()));
    // Placed by hand because resized does not run here; the formula matches the one used there.
    trimView->setBounds(0, (getHeight() - trimHeight) / 2, getWidth(), trimHeight);
    addAndMakeVisible(*trimView);
    trimView->toFront(true);
    auto safe = juce::Component::SafePointer<MainPanel>(this);
    // The last argument, false, keeps JUCE from deleting the component when it is dismissed:
    // trimView owns it, and the callback resets it.
    trimView->enterModalState(true,
                              juce::ModalCallbackFunction::create(
                                  [safe, ref](int result)
                                  {
                                      if (safe == nullptr || safe->trimView == nullptr)
                                          return;
                                      // Both limits are read before the reset below, which
                                      // destroys the values they come from.
                                      const auto begin =
                                          (juce::int64) safe->trimView->getBeginValue().getValue();
                                      const auto end = (juce::int64) safe->trimView->getEndValue().getValue();
                                      safe->trimView.reset();
                                      auto medium = ref->getITrackMedia();
                                      // A result of 0 closes the view without trimming. The
                                      // library is the one held now, which may differ from the one
                                      // at opening.
                                      if (result != 0 && medium != nullptr && safe->library != nullptr)
                                          safe->library->trimTrackMedia(medium, begin, end);
                                  }),
                              false);
}

void MainPanel::onLibraryTrackSourcePrepared(void*, IOVNode::Ptr node, OVTrackSource::Ptr source,
                                             TrackList::Ptr list)
{
    queueSafely([node, source, list](MainPanel& panel)
                { panel.performOnLibraryTrackSourcePrepared(node, source, list); });
}

void MainPanel::performOnLibraryTrackSourcePrepared(IOVNode::Ptr node, OVTrackSource::Ptr source,
                                                    TrackList::Ptr list)
{
    // Kept so that a later removal of this source can be recognised and its panel taken away.
    shownSource = source;
    auto panel = MainPanelContent::createTrackSourcePanel(nodeKindOf(node), coreView, library, source, list);
    // A kind without a panel, or a source that does not match its kind, leaves the present content
    // in place.
    if (panel != nullptr)
        showContent(panel);
}

void MainPanel::onLibraryTrackSourceActivated(IOVNode::Ptr, OVTrackSource::Ptr source, TrackList::Ptr, bool,
                                              IAudioSource::Ptr, bool, bool)
{
    // Handled at once rather than queued, since it changes visibility and layout but replaces no
    // panel. A null source hides the column.
    activeSource = source;
    setNowPlayingVisible(source != nullptr);
}

void MainPanel::setNowPlayingVisible(bool visible)
{
    if (nowPlaying->isVisible() == visible)
        return;
    nowPlaying->setVisible(visible);
    resized();
}

void MainPanel::onLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    queueSafely([source](MainPanel& panel) { panel.performOnLibraryRemoveTrackSource(source); });
}

void MainPanel::performOnLibraryRemoveTrackSource(OVTrackSource::Ptr source)
{
    // Without this check a null source would equal an unset shownSource and clear a directory
    // page.
    if (source == nullptr)
        return;
    if (source == shownSource)
    {
        shownSource = nullptr;
        removeContentComponent();
        resized();
    }
    // Tested independently of the first case, because one source can be both shown and active.
    if (source == activeSource)
    {
        activeSource = nullptr;
        setNowPlayingVisible(false);
    }
}

void MainPanel::askAboutDuplicates(std::function<void(bool)> add)
{
    // Engine events arrive inside a pass of the GUI call queue: a nested modal loop here would stop every
    // other event until the user answered, so the question is asked asynchronously.
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::QuestionIcon, Resources::Translate("Add Duplicates"),
        Resources::Translate("Add Duplicates Confirm"), Resources::Translate("Yes, add duplicates"),
        Resources::Translate("No, skip duplicates"), this,
        juce::ModalCallbackFunction::create(
            [safe = juce::Component::SafePointer<MainPanel>(this), add](int result)
            {
                // Both answers call add, with true only for the first button (result 1), so
                // refusing still adds the tracks that are no duplicates. The callers' lambdas
                // capture this and depend on this check.
                if (safe != nullptr && !safe->closed)
                    add(result == 1);
            }));
}

void MainPanel::onLibraryAppendTracksShouldAddDuplicates(ILibrary::TrackRefs refs, OVTrackSource::Ptr target,
                                                         bool move)
{
    askAboutDuplicates(
        [this, refs, target, move](bool addDuplicates)
        {
            // The library is looked up when the answer arrives, as it may have been unloaded while
            // the question was open.
            if (library != nullptr)
                library->appendTracks(refs, target, move, addDuplicates);
        });
}

void MainPanel::onLibraryInsertTracksAfterShouldAddDuplicates(ILibrary::TrackRefs refs, ITrackRef::Ptr after,
                                                              bool move)
{
    askAboutDuplicates(
        [this, refs, after, move](bool addDuplicates)
        {
            if (library != nullptr)
                library->insertTracksAfter(refs, after, move, addDuplicates);
        });
}

void MainPanel::onOVListViewSelectNode(IOVNode::Ptr node)
{
    // Only the node that is still selected counts; a report about another one opens no request.
    if (rootListView == nullptr || node == nullptr || node != rootListView->getSelectedNode())
        return;
    // A new selection supersedes the ones still waiting: each of them gets its one finish now.
    for (auto it = openRequests.begin(); it != openRequests.end();)
    {
        // The node is copied and the iterator advanced first, because finishRequest erases the
        // entry. If A waits and B is selected, A is finished here and B is opened below.
        auto waiting = it->second;
        ++it;
        if (waiting != node)
            finishRequest(waiting);
    }
    // Selecting a waiting node again must not start a second busy report, as it will get only one
    // finish.
    if (openRequests.count(node.get()) != 0)
        return;
    // The stored pointer keeps the node alive, so its address, used as the key, cannot pass to
    // another node while it waits.
    openRequests[node.get()] = node;
    if (auto* navigation = coreView.getCore().getNavigation())
        navigation->requestStarted();
}

void MainPanel::finishRequest(const IOVNode::Ptr& node)
{
    const auto found = openRequests.find(node.get());
    // A node already finished, for example one superseded by a newer selection, may still be
    // reported later; that report ends here and is not counted twice.
    if (found == openRequests.end())
        return;
    openRequests.erase(found);
    auto* navigation = coreView.getCore().getNavigation();
    if (navigation == nullptr)
        return;
    const auto kind = nodeKindOf(node);
    if (kind == stationDirectoryKind || kind == stationListsKind)
        navigation->requestFinished(node);
    else
        navigation->requestFinished();
}

void MainPanel::finishAllRequests()
{
    while (!openRequests.empty())
        finishRequest(openRequests.begin()->second);
}

void MainPanel::onOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared)
{
    // Queued because it can replace the content. The request therefore stays open until the new
    // page is in place.
    queueSafely([selected, prepared](MainPanel& panel)
                { panel.performOnOVListViewPrepareFinished(selected, prepared); });
}

void MainPanel::performOnOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared)
{
    shownSource = nullptr;
    // A prepared node with the same data as the root list is the menu itself and gets no page.
    if (prepared != nullptr && rootListView != nullptr && library != nullptr &&
        prepared->getData() != rootListView->getIOVNode()->getData())
    {
        // The kind comes from the selected menu entry, while the list view is built on the
        // prepared node. Track sources get their panel through onLibraryTrackSourcePrepared
        // instead.
        const auto kind = nodeKindOf(selected);
        if (kind == stationDirectoryKind || kind == stationListsKind)
        {
            auto listView = ViewFactory::createListView(library.get(), coreView, prepared, false);
            showContent(MainPanelContent::createDirectoryBrowser(kind, coreView, library, listView));
        }
    }
    // Reached whether or not a page was shown, so the busy signal also ends for kinds without a
    // browser.
    finishRequest(selected);
}

void MainPanel::onOVListViewPrepareError(IOVNode::Ptr node, juce::String)
{
    // The content stays as it was, so there is nothing to queue and the request ends directly.
    finishRequest(node);
}

void MainPanel::onOVListViewPrepareInterrupted(IOVNode::Ptr node)
{
    finishRequest(node);
}

void MainPanel::onOptionsChanged()
{
    MainPanelContent::nowPlayingOptionsChanged(*nowPlaying);
    repaint();
}
} // namespace oc
