/*
 * Builds the track action popup in one of two ways. Without a node, the library supplies an action
 * tree for the references, and the first page and title are ready when the constructor returns, so
 * launchAsync can measure the panel. With a node, the stack stays empty until the preparation
 * calls back into selectRoot. Both ways keep the references in the panel and hand a copy to the
 * tree page.
 */
#include <oc_juceui/library/TrackActionPanel.h>

#include <oc_juceui/library/CallOutLauncher.h>
#include <oc_juceui/trackinfoedit/TrackInfoEditPanel.h>

#include <oc_engine/views/ViewFactory.h>

#include <mutex>

namespace oc
{
namespace
{
// Guards editLauncher, which is shared by all panels.
std::mutex editLauncherLock;
TrackActionPanel::EditInfosLauncher editLauncher;

ILibrary::Ptr libraryOf(CoreView& coreView)
{
    return coreView.getLibraryView().getLibrary();
}
} // namespace

TrackActionPanel* TrackActionPanel::launchAsync(CoreView& coreView, std::vector<ITrackRef::Ptr> refs,
                                                IOVNode::Ptr node, juce::Component& opener,
                                                juce::Rectangle<int> areaInOpener)
{
    std::unique_ptr<TrackActionPanel> panel;
    if (node != nullptr)
    {
        panel = std::make_unique<TrackActionPanel>(coreView, std::move(refs), node);
        panel->setSize(320, 390);
    }
    else
    {
        panel = std::make_unique<TrackActionPanel>(coreView, std::move(refs));
        // Returning here destroys the panel, still owned by the unique_ptr, before any box is
        // opened.
        if (panel->getActionCount() == 0)
            return nullptr;
        panel->setSize(320, panel->getPreferedHeight());
    }
    return CallOutLauncher::launch(std::move(panel), opener, areaInOpener);
}

void TrackActionPanel::setEditInfosLauncher(EditInfosLauncher launcher)
{
    const std::lock_guard<std::mutex> guard(editLauncherLock);
    editLauncher = std::move(launcher);
}

void TrackActionPanel::launchEditInfos(CoreView& coreView, ILibrary::Ptr library,
                                       std::vector<ITrackRef::Ptr> refs, juce::Colour background)
{
    // The launcher is copied under the lock and called after its release. Calling it with the lock
    // held would deadlock if it installed another launcher, as std::mutex is not recursive.
    EditInfosLauncher launcher;
    {
        const std::lock_guard<std::mutex> guard(editLauncherLock);
        launcher = editLauncher;
    }
    if (launcher)
        launcher(coreView, std::move(library), std::move(refs), background);
    else
        TrackInfoEditPanel::launchAsync(coreView, std::move(library), std::move(refs), background);
}

TrackActionPanel::TrackActionPanel(CoreView& view, std::vector<ITrackRef::Ptr> r)
    : PopupStackPanel(view, "TrackActionPanel"), coreView(view), refs(std::move(r))
{
    auto library = libraryOf(coreView);
    if (library != nullptr)
        root = dynamic_cast<OVNode*>(library->getTrackActions(refs).get());
    if (root != nullptr && root->getData() != nullptr)
        title = root->getData()->getName();
    // Without a library or a usable root this passes null, which leaves the stack empty and the
    // action count at 0.
    selectRoot(root.get());
}

// root stays null on this path, so getActionCount returns 0 even once a page is shown; launchAsync
// therefore uses a fixed size here and skips the count.
TrackActionPanel::TrackActionPanel(CoreView& view, std::vector<ITrackRef::Ptr> r, IOVNode::Ptr node)
    : PopupStackPanel(view, "TrackActionPanel"), coreView(view), refs(std::move(r))
{
    if (!refs.empty() && refs.front() != nullptr)
        title = refs.front()->getColumnString(6);
    preselection = std::make_unique<NodePreparation>(coreView, libraryOf(coreView), node,
                                                     [this](IOVNode::Ptr prepared)
                                                     {
                                                         // A preparation that yields null leaves the stack as
                                                         // it is.
                                                         if (prepared != nullptr)
                                                             selectRoot(prepared);
                                                     });
}

TrackActionPanel::~TrackActionPanel()
{
    // The stack belongs to the base class and outlives this class's members, so its pages are
    // cleared while those members still exist.
    clearStack(false);
}

void TrackActionPanel::selectRoot(IOVNode::Ptr node)
{
    clearStack(true);
    if (node == nullptr)
        return;
    auto library = libraryOf(coreView);
    pushFirstTree(new TrackActionTree(coreView, refs), library,
                  ViewFactory::createListView(library.get(), coreView, node, false), title);
}

TrackActionTree* TrackActionPanel::getShownTree()
{
    return dynamic_cast<TrackActionTree*>(stack.getStackFocusContent());
}

int TrackActionPanel::getActionCount() const
{
    if (root == nullptr)
        return 0;
    int count = 0;
    // Counts two levels, the sections and their direct children: sections with 3 and 0 children
    // give (1 + 3) + (1 + 0) = 5.
    for (auto& child : root->getChildren())
        count += 1 + child.getNumChildren();
    return count;
}

int TrackActionPanel::getPreferedHeight()
{
    auto* tree = dynamic_cast<TrackActionTree*>(stack.getContentComponentAtIndex(0));
    const int rows = tree != nullptr ? tree->getRowsHeight() : 0;
    // Rows of 200 in total give 45 + 15 + 200 + 10 = 270; without a first page the result is 70.
    return headerHeight + gap + rows + bottomMargin;
}

void TrackActionPanel::resized()
{
    header.setBounds(0, 0, getWidth(), headerHeight);
    stack.setBounds(0, header.getHeight() + gap, getWidth(),
                    juce::jmax(0, getHeight() - header.getHeight() - gap));
}
} // namespace oc
