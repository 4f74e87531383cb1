#pragma once

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

namespace oc
{
/** A popup page that asks for a name and creates a personal radio whose first station is the chosen radio.
    The popup closes at once; the confirmation (or the failure) follows when the library has answered.
    [[ message_thread ]] */
class CreatePersonalRadioPanel : public juce::Component, public juce::Button::Listener
{
public:
    CreatePersonalRadioPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView,
                             bool addInSelection, Radio::Ptr radio);

    void resized() override;
    void buttonClicked(juce::Button*) override;

    juce::TextEditor& getNameEditor() { return nameEditor; }
    juce::Button& getCreateButton() { return createButton; }

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    Radio::Ptr radio;
    const bool addInSelection;
    juce::Label prompt;
    juce::TextEditor nameEditor;
    juce::TextButton createButton;
};
} // namespace oc
