#pragma once

#include <oc_juceui/dialogs/UpdaterFollowingPanel.h>

#include <oc_engine/updater/IAppUpdater.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
class GuiCallQueue;
}

namespace oc
{
class CoreView;

/** Offers a newer version: asks whether to download it, follows the download and then offers the
    verified package. It follows the application updater as a listener and lives in the dialog window the
    main window opens for an offer. [[ message_thread ]] */
class AppUpdaterPanel : public UpdaterFollowingPanel, private juce::Button::Listener
{
public:
    /** On the core's updater; its events arrive through the core view's GUI call queue. */
    explicit AppUpdaterPanel(CoreView& coreView);
    /** On any updater and GUI call queue (the queue must outlive the panel). */
    AppUpdaterPanel(kt::GuiCallQueue& guiQueue, IAppUpdater::Ptr updater);

    void resized() override;

    juce::String getMessage() const { return message.getText(); }
    /** The three buttons, for whoever drives the panel (the tests). */
    juce::TextButton& getActionButton() { return actionButton; }
    juce::TextButton& getRemindButton() { return remindButton; }
    juce::TextButton& getSkipButton() { return skipButton; }

private:
    void onAppUpdaterStatusChanged(IAppUpdater::State, juce::String version, juce::File package,
                                   juce::String text) override;
    void onAppUpdaterDownloadProgressChanged(long long downloaded, long long total) override;
    void buttonClicked(juce::Button*) override;
    void closeWindow();
    static void fitToText(juce::TextButton&);

    IAppUpdater::State state = IAppUpdater::idle;
    juce::String version;
    juce::String text;
    juce::File package;
    juce::Label message;
    juce::TextButton actionButton;
    juce::TextButton remindButton;
    juce::TextButton skipButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppUpdaterPanel)
};
} // namespace oc
