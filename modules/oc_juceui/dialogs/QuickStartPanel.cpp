/*
 * Lists recommended radios in a tree as soon as the core reports a library, and rebuilds that tree
 * when the library changes. The panel registers with the core as its constructor's last step;
 * onCoreLibraryLoaded then creates the list view, attaches it to the tree and selects a server
 * lookup that fills it. Picking a radio is handled by the tree, declining by the button here, and
 * both end the modal state of the surrounding dialog. Teardown runs in the opposite order,
 * starting with the core listener.
 */
#include <oc_juceui/dialogs/QuickStartPanel.h>

#include <oc_juceui/dialogs/DialogLauncher.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/ViewFactory.h>

#include <oc_data/lookups/ServerLookup.h>
#include <oc_data/nodes/OVNode.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
constexpr int personalRadioLookup = 6;
constexpr int sortRecommended = 1;
} // namespace

void QuickStartPanel::launchAsync(CoreView& coreView, juce::Component* window)
{
    auto panel = std::make_unique<QuickStartPanel>(coreView);
    panel->setSize(width, height);
    auto* dialog = DialogLauncher::launch(std::move(panel), Resources::Translate("Welcome to OV"), window);
    // The window the welcome stood over takes the keyboard back, so keys and menus work at once.
    juce::Component::SafePointer<juce::Component> owner(window);
    // The callback runs when the dialog's modal state ends, whichever way it was closed. By then
    // the owner may be gone, so it is held through a SafePointer and checked.
    if (dialog != nullptr && window != nullptr)
        juce::ModalComponentManager::getInstance()->attachCallback(
            dialog, juce::ModalCallbackFunction::create(
                        [owner](int)
                        {
                            if (owner != nullptr)
                                owner->toFront(true);
                        }));
}

QuickStartPanel::QuickStartPanel(CoreView& view) : coreView(view)
{
    setName("Quick Start Panel");
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    const auto font = theme != nullptr ? theme->getRegularTextFont() : juce::Font(15.0f);
    prompt.setFont(font);
    prompt.setColour(juce::Label::textColourId, juce::Colour(64, 64, 64));
    prompt.setJustificationType(juce::Justification::centredLeft);
    prompt.setText(Resources::Translate("Please select personal radio"), juce::dontSendNotification);
    addAndMakeVisible(prompt);

    if (theme != nullptr)
        theme->prepareSecondaryTextButton(cancelButton, font);
    cancelButton.getLabel().setText(Resources::Translate("No thanks"), juce::dontSendNotification);
    cancelButton.getLabel().setJustificationType(juce::Justification::centred);
    cancelButton.sizeToFitContent();
    cancelButton.addListener(this);
    addAndMakeVisible(cancelButton);

    // The core answers at once with the library it holds, so an open library lists the radios right away.
    coreView.getCore().addListener(this, coreView);
    listening = true;
}

// The tree and the list view are released after unregistering, and the flush comes last, while the
// panel's members still exist.
QuickStartPanel::~QuickStartPanel()
{
    cancelButton.removeListener(this);
    // Unregistered first, so that no library event queued meanwhile builds a new list on the way out.
    if (listening)
        coreView.getCore().removeListener(this);
    closeTree();
    coreView.flush();
}

// The tree must hear aboutToClose while it is still whole, and it goes before the panel's
// reference to the list view. Without a tree this only clears that reference.
void QuickStartPanel::closeTree()
{
    if (tree != nullptr)
    {
        tree->aboutToClose();
        tree.reset();
    }
    listView = nullptr;
}

void QuickStartPanel::onCoreLibraryLoaded(ILibrary::Ptr loaded)
{
    // A repeated report of the same library keeps the tree and the user's place in it. A change to
    // null closes the tree and leaves only the prompt and the button.
    if (loaded == library)
        return;
    closeTree();
    library = loaded;
    if (library == nullptr)
        return;

    auto root = OVNode::New(OVNodeData::New(0, "", "", "", ""));
    listView = ViewFactory::createListView(library.get(), coreView, root.get(), false);
    if (listView == nullptr)
        return;
    tree = std::make_unique<QuickStartTree>(coreView);
    tree->setLibrary(library);
    tree->setListView(listView);
    addAndMakeVisible(*tree);
    // The panel's own size has not changed, so the new tree must be given its bounds explicitly.
    resized();

    auto recommended = ServerLookup::New({}, {}, {}, false, false, {}, personalRadioLookup, sortRecommended,
                                         true, false);
    // Selected last, when the tree is already attached to the list view.
    listView->selectNode(OVNode::New(OVNodeData::Ptr(recommended.get())).get());
}

void QuickStartPanel::buttonClicked(juce::Button* button)
{
    if (button != &cancelButton)
        return;
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(0);
}

// The tree takes the space between prompt and button, with gaps of 24. In a panel of 460 by 600
// with a font 15 high and a button 30 high, the prompt ends at 39, the tree starts at 63 and is
// 459 high, and the button sits at 546.
void QuickStartPanel::resized()
{
    const int h = juce::roundToInt(prompt.getFont().getHeight());
    prompt.setBounds(16, 24, getWidth() - 32, h);
    cancelButton.setTopLeftPosition((getWidth() - cancelButton.getWidth()) / 2,
                                    getHeight() - 24 - cancelButton.getHeight());
    if (tree != nullptr)
    {
        const int top = prompt.getBottom() + 24;
        tree->setBounds(16, top, getWidth() - 32, juce::jmax(0, cancelButton.getY() - 24 - top));
    }
}
} // namespace oc
