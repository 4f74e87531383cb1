#pragma once

#include <oc_juceui/controls/HeaderButton.h>
#include <oc_juceui/controls/HorizontalSeparator.h>
#include <oc_juceui/controls/LabelButton.h>
#include <oc_juceui/controls/stackcomponent/StackComponent.h>
#include <oc_juceui/library/IconCache.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class CoreView;

/** The header above a navigation stack: a back button and the focused page's title (both go back), and a
    right button the focused page may react to. The titles a page carries for the header are component
    properties of the page, set and read through the static accessors. [[ message_thread ]] */
class NavigationHeader : public StackComponent::Controller, public juce::Button::Listener
{
public:
    /** A page that reacts to the header's right button. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onRightButtonClicked() = 0;
    };

    static const juce::Identifier contentTitlePropertyId;
    static const juce::Identifier rightButtonTitlePropertyId;

    static void setTitle(juce::Component* page, const juce::String& title);
    /** Empty when the page carries none (or is null). */
    static juce::String getTitle(juce::Component* page);
    static void setRightButtonTitle(juce::Component* page, const juce::String& title);
    static juce::String getRightButtonTitle(juce::Component* page);

    explicit NavigationHeader(CoreView& coreView);
    ~NavigationHeader() override;

    void setBackButtonVisibility(bool visible);
    bool isBackButtonShown() const { return backButtonVisible; }
    void refreshTitles();

    LabelButton& getTitleButton() { return title; }
    juce::DrawableButton& getBackButton() { return backButton; }
    HeaderButton& getRightButton() { return rightButton; }

    void stackComponentContentChanged(StackComponent*) override;
    void stackComponentFocusChanged(StackComponent*) override;
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    CoreView& coreView;
    LabelButton title{"Title", {}};
    HorizontalSeparator separator;
    juce::DrawableButton backButton{"Back", juce::DrawableButton::ImageFitted};
    HeaderButton rightButton{"Right Button", {}};
    bool backButtonVisible = false;
    juce::DropShadowEffect shadow;
    IconCache icons;
};
} // namespace oc
