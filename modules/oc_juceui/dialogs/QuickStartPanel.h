#pragma once

#include <oc_juceui/controls/OVTextButton.h>
#include <oc_juceui/dialogs/QuickStartTree.h>

#include <oc_engine/core/IOVCore.h>

#include <memory>

namespace oc
{
class CoreView;

/** The welcome of a first start: the station directory's recommended personal radios, one of which the
    user picks to have something playing and recording at once, or "No thanks". [[ message_thread ]] */
class QuickStartPanel : public juce::Component, public juce::Button::Listener, public IOVCore::Listener
{
public:
    static constexpr int width = 460;
    static constexpr int height = 600;

    /** Opens the panel in its dialog, centred on the window, without waiting for it. */
    static void launchAsync(CoreView& coreView, juce::Component* window);

    explicit QuickStartPanel(CoreView& coreView);
    ~QuickStartPanel() override;

    /** Null until a library is known. */
    QuickStartTree* getTree() const { return tree.get(); }
    OVTextButton& getCancelButton() { return cancelButton; }
    juce::Label& getPromptLabel() { return prompt; }

    void onCoreLibraryLoaded(ILibrary::Ptr library) override;
    void buttonClicked(juce::Button*) override;
    void resized() override;

private:
    void closeTree();

    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    juce::Label prompt;
    std::unique_ptr<QuickStartTree> tree;
    OVTextButton cancelButton{"Cancel Button"};
    bool listening = false;
};
} // namespace oc
