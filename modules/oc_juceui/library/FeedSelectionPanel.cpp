/*
 * Opens the station chooser and fills its first page. Construction leaves the stack empty, so a
 * panel made without launchAsync needs a selectRoot call before it shows a tree. The personal
 * radio is passed on to the page, which does the toggling.
 */
#include <oc_juceui/library/FeedSelectionPanel.h>

#include <oc_juceui/library/CallOutLauncher.h>

#include <oc_engine/views/ViewFactory.h>

namespace oc
{
FeedSelectionPanel* FeedSelectionPanel::launchAsync(CoreView& coreView, OVPersonalRadio::Ptr personalRadio,
                                                    juce::Component& opener,
                                                    juce::Rectangle<int> areaInOpener)
{
    auto library = coreView.getLibraryView().getLibrary();
    if (library == nullptr)
        return nullptr;
    auto panel = std::make_unique<FeedSelectionPanel>(coreView, std::move(personalRadio));
    panel->setSize(320, 400);
    panel->selectRoot(coreView, library, radioSelectionTree);
    return CallOutLauncher::launch(std::move(panel), opener, areaInOpener);
}

FeedSelectionPanel::FeedSelectionPanel(CoreView& view, OVPersonalRadio::Ptr radio)
    : PopupStackPanel(view, "FeedSelectionPanel"), coreView(view), personalRadio(std::move(radio))
{
}

FeedSelectionPanel::~FeedSelectionPanel()
{
    clearStack(false);
}

void FeedSelectionPanel::selectRoot(CoreView& view, ILibrary::Ptr l, int treeNumber)
{
    // Only the library is compared, so asking for another treeNumber of the same library changes
    // nothing.
    if (l == nullptr || l == library)
        return;
    clearStack(true);
    library = l;
    pushFirstTree(new FeedSelectionTree(view, personalRadio), library,
                  ViewFactory::createListView(library.get(), view, treeNumber, false));
}

FeedSelectionTree* FeedSelectionPanel::getShownTree()
{
    return dynamic_cast<FeedSelectionTree*>(stack.getStackFocusContent());
}

void FeedSelectionPanel::resized()
{
    header.setBounds(8, 0, getWidth() - 16, 44);
    // 24 pixels stay free at the bottom: a height of 400 gives the stack 400 - 44 - 24 = 332.
    stack.setBounds(8, 44, getWidth() - 16, juce::jmax(0, getHeight() - 44 - 24));
}
} // namespace oc
