#pragma once

#include <oc_juceui/controls/ButtonStrip.h>
#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/general/Logo.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/views/OVListView.h>

#include <oc_core/audio/SleepTimerProvider.h>

#include <memory>
#include <vector>

namespace oc
{
/** The bar across the top of the main window: the logo, a centred strip with one entry per row of the
    engine's main menu, the tool buttons on the right and a thin busy bar along the bottom edge that runs
    while navigation requests are open. Favourites, recently played and playlists open as pickers in a
    call-out under their entry; the other entries are shown by the main panel. [[ message_thread ]] */
class TopPanel : public juce::Component,
                 public juce::ApplicationCommandTarget,
                 public juce::Button::Listener,
                 public OVListView::Listener,
                 public SleepTimerProvider::Listener,
                 public INavigation::Listener
{
public:
    static constexpr int padding = 10;
    static constexpr int buttonStripHeight = 28;
    static constexpr int logoRight = 165;
    static constexpr int oneRowHeight = 64;
    static constexpr int twoRowHeight = 92;

    explicit TopPanel(CoreView& coreView);
    ~TopPanel() override;

    void aboutToClose();
    void onCoreLibraryLoaded(ILibrary::Ptr library, OVListView::Ptr rootListView);

    /** 92 when the navigation strip no longer fits between the logo and the right strip, else 64. */
    int getPreferedHeight(int width) const;
    int getPadding() const { return padding; }
    int getButtonStripHeight() const { return buttonStripHeight; }
    int getRightButtonStripLeft() const;

    void refreshMenu();
    void freeMenu();
    void addMenuEntry(int index);

    ButtonStrip& getNavigationStrip() { return navigationStrip; }
    ButtonStrip& getRightStrip() { return rightStrip; }
    LoadingBar& getLoadingBar() { return loadingBar; }
    /** The navigation entry of that main-menu row, or null (sections have none). */
    juce::Button* getMenuEntry(int index) const;

    void paint(juce::Graphics&) override;
    void resized() override;
    /** Icons and entry colours come from the palette. */
    void lookAndFeelChanged() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override;
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform(const InvocationInfo&) override;

    void buttonClicked(juce::Button*) override;
    void onSleepTimerChanged(float remainingSeconds) override;
    void onNavigationStarted() override { loadingBar.requestStarted(); }
    void onNavigationFinished() override { loadingBar.requestFinished(); }
    void onOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared) override;

private:
    void performOnOVListViewPrepareFinished(IOVNode::Ptr selected, IOVNode::Ptr prepared);
    void setSleepTimerImages(bool running, bool allButtons = false);
    void addToolButton(ButtonStripAnimatedButton& button, const char* tooltipKey, juce::CommandID command);
    /** Opens a form (feedback, station suggestion) in a dialog window of its own, owned by the window. */
    void launchFormDialog(std::unique_ptr<juce::Component> form, int width, int height,
                          const juce::String& titleKey);

    CoreView& coreView;
    ILibrary::Ptr library;
    OVListView::Ptr rootListView;
    Logo logo;
    ButtonStrip rightStrip{16}, navigationStrip{16};
    std::vector<std::unique_ptr<juce::Component>> menuEntries;
    ButtonStripAnimatedButton helpButton{"Help Button"}, settingsButton{"Settings Button"},
        giveFeedbackButton{"Give Feedback Button"}, sleepTimerButton{"Sleep Timer Button"},
        suggestRadioButton{"Suggest Radio Button"};
    VerticalSeparator separator{true};
    LoadingBar loadingBar;
    int sleepSeconds = 0;
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopPanel)
};
} // namespace oc
