/*
 * Builds the chooser popup and fills its stack with a tree of personal radios. With a node already
 * prepared the tree is pushed before the popup opens; otherwise a NodePreparation asks the
 * library, and its answer comes back to selectRoot(). Both ways meet there, so the first page is
 * made in one place. The panel owns the pending preparation, which ties the callback's lifetime to
 * its own.
 */
#include <oc_juceui/library/PersonalRadioSelectionPanel.h>

#include <oc_juceui/library/CallOutLauncher.h>

#include <oc_engine/views/ViewFactory.h>

#include <oc_data/nodes/OVNode.h>

namespace oc
{
PersonalRadioSelectionPanel* PersonalRadioSelectionPanel::launchAsync(CoreView& coreView, Radio::Ptr radio,
                                                                      IOVNode::Ptr preparedNode,
                                                                      juce::Component& opener,
                                                                      juce::Rectangle<int> areaInOpener)
{
    auto library = coreView.getLibraryView().getLibrary();
    if (library == nullptr)
        return nullptr;
    auto panel = std::make_unique<PersonalRadioSelectionPanel>(coreView, std::move(radio));
    // The size is set before launching, so the call-out box receives content with its final
    // dimensions.
    panel->setSize(320, 320);
    if (preparedNode != nullptr)
        panel->selectRoot(coreView, library, preparedNode);
    else
        panel->prepareSelection(coreView, library);
    return CallOutLauncher::launch(std::move(panel), opener, areaInOpener);
}

PersonalRadioSelectionPanel::PersonalRadioSelectionPanel(CoreView& view, Radio::Ptr r)
    : PopupStackPanel(view, "PersonalRadioSelectionPanel"), coreView(view), radio(std::move(r))
{
    header.setDoneButtonVisibility(false);
}

PersonalRadioSelectionPanel::~PersonalRadioSelectionPanel()
{
    // Closes the pages while radio and library are still alive; the base destructor runs only
    // after these members are gone.
    clearStack(false);
}

void PersonalRadioSelectionPanel::selectRoot(CoreView& view, ILibrary::Ptr l, IOVNode::Ptr node)
{
    // A repeated call for the same library keeps the pages the user has open, even if the node
    // differs.
    if (l == nullptr || l == library)
        return;
    clearStack(true);
    library = l;
    pushFirstTree(new PersonalRadioSelectionTree(view, radio), library,
                  ViewFactory::createListView(library.get(), view, node, false));
}

void PersonalRadioSelectionPanel::prepareSelection(CoreView& view, ILibrary::Ptr l)
{
    // The library answers a selection node with its own, filled with the personal radios.
    auto selection = OVNode::New(OVNodeData::New(20, "Add to Personal Radio", "", "", ""));
    // Assigning a new preparation destroys the former one, which removes its listener, so an
    // outdated answer cannot arrive. The callback may use this for the same reason: the
    // preparation dies with the panel. The core view is captured by reference and has to outlive
    // the request.
    preparation = std::make_unique<NodePreparation>(view, l, selection.get(),
                                                    [this, &view, l](IOVNode::Ptr prepared)
                                                    {
                                                        // A null answer, from a failure or an interruption,
                                                        // leaves the stack as it is.
                                                        if (prepared != nullptr)
                                                            selectRoot(view, l, prepared);
                                                    });
}

PersonalRadioSelectionTree* PersonalRadioSelectionPanel::getShownTree()
{
    // Null when another page is in front, such as the prompt for a new personal radio.
    return dynamic_cast<PersonalRadioSelectionTree*>(stack.getStackFocusContent());
}

void PersonalRadioSelectionPanel::resized()
{
    header.setBounds(0, 0, getWidth(), 45);
    // In the 320 by 320 popup the stack starts at 60 (45 + 15) and is 260 high.
    stack.setBounds(0, header.getHeight() + 15, getWidth(),
                    juce::jmax(0, getHeight() - header.getHeight() - 15));
}
} // namespace oc
