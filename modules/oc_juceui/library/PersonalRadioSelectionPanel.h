#pragma once

#include <oc_juceui/library/NodePreparation.h>
#include <oc_juceui/library/PersonalRadioSelectionTree.h>
#include <oc_juceui/library/PopupStackPanel.h>

namespace oc
{
/** The personal-radio chooser of one radio: the user's personal radios and an entry to create a new one;
    choosing one adds the radio to it. [[ message_thread ]] */
class PersonalRadioSelectionPanel : public PopupStackPanel
{
public:
    /** Opens the chooser (320 x 320) in a call-out box at the area (in the opener's coordinates; the
        opener's bounds when empty) inside the opener's window, on the personal-radio selection node as the
        library prepared it; without that node the chooser has the library prepare it first. Returns the
        panel, owned by the box; null without a library. */
    static PersonalRadioSelectionPanel* launchAsync(CoreView& coreView, Radio::Ptr radio,
                                                    IOVNode::Ptr preparedNode, juce::Component& opener,
                                                    juce::Rectangle<int> areaInOpener = {});

    PersonalRadioSelectionPanel(CoreView& coreView, Radio::Ptr radio);
    ~PersonalRadioSelectionPanel() override;

    /** Shows the node as the first page; nothing when that library is shown already. */
    void selectRoot(CoreView& coreView, ILibrary::Ptr library, IOVNode::Ptr node);
    /** Has the library prepare its personal-radio selection (with the entry for a new one) and shows it. */
    void prepareSelection(CoreView& coreView, ILibrary::Ptr library);
    PersonalRadioSelectionTree* getShownTree();
    void resized() override;

private:
    CoreView& coreView;
    Radio::Ptr radio;
    ILibrary::Ptr library;
    std::unique_ptr<NodePreparation> preparation;
};
} // namespace oc
