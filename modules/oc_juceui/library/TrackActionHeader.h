#pragma once

#include <oc_juceui/controls/HeaderButton.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/stackcomponent/StackComponent.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

namespace oc
{
/** The header of the call-out popups: the title of the page on show, a back button once a page was pushed
    above the first, and an optional done button that closes the popup. It follows one stack
    (setTargetStack); every page carries its own title as a component property. [[ message_thread ]] */
class TrackActionHeader : public StackComponent::Controller, public juce::Button::Listener
{
public:
    static const juce::Identifier contentTitlePropertyId;

    explicit TrackActionHeader(kt::GuiCallQueue& guiQueue);
    ~TrackActionHeader() override;

    void setBackButtonVisibility(bool visible);
    void setDoneButtonVisibility(bool visible);
    /** The title becomes the one of the stack's focused page. */
    void refreshTitles();

    static void setStackContentTitle(juce::Component* content, const juce::String& title);
    static juce::String getStackContentTitle(juce::Component* content);

    void stackComponentContentChanged(StackComponent*) override;
    void stackComponentFocusChanged(StackComponent*) override;
    void buttonClicked(juce::Button*) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    LabelButton& getTitle() { return title; }
    juce::DrawableButton& getBackButton() { return backButton; }
    HeaderButton& getDoneButton() { return doneButton; }

private:
    /** Pops the focused page and everything above it, so the page below comes back. */
    void goBack();
    void applyTheme();

    kt::GuiCallQueue& guiQueue;
    bool backVisible = false, doneVisible = false;
    LabelButton title{{}, {}};
    juce::DrawableButton backButton{"Back", juce::DrawableButton::ImageFitted};
    HeaderButton doneButton{"Done", {}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackActionHeader)
};
} // namespace oc
