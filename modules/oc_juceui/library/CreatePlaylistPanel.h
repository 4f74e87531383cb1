#pragma once

#include <oc_juceui/controls/OVTextButton.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

namespace oc
{
/** A popup page that asks for a name and creates a playlist holding the chosen tracks. The popup closes at
    once; the confirmation (or the failure) follows when the library has answered. [[ message_thread ]] */
class CreatePlaylistPanel : public juce::Component, public juce::Button::Listener
{
public:
    CreatePlaylistPanel(CoreView& coreView, ILibrary::Ptr library, OVListView::Ptr listView,
                        std::vector<ITrackRef::Ptr> trackRefs);

    void resized() override;
    void buttonClicked(juce::Button*) override;

    juce::TextEditor& getNameEditor() { return nameEditor; }
    juce::Button& getOKButton() { return okButton; }

private:
    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr listView;
    std::vector<ITrackRef::Ptr> trackRefs;
    juce::Label prompt;
    juce::TextEditor nameEditor;
    OVTextButton okButton{"OK Button"};
};
} // namespace oc
