#pragma once

#include <oc_juceui/controls/OVTextButton.h>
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

/** The About view: name, version, notices and links, and an update check run each time it opens, with
    the same download and install actions as the updater panel, in place. [[ message_thread ]] */
class AboutPanel : public UpdaterFollowingPanel, private juce::Button::Listener
{
public:
    explicit AboutPanel(CoreView& coreView);
    /** On any updater and GUI call queue (the queue must outlive the panel). */
    AboutPanel(kt::GuiCallQueue& guiQueue, IAppUpdater::Ptr updater);

    /** Shows text once this panel's own check has been asked for; otherwise asks for it now. */
    void checkForUpdateOrShowMessage(const juce::String& text);

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::String getUpdateText() const { return updateLabel.getText(); }
    OVTextButton& getUpdateButton() { return updateButton; }
    OVTextButton& getHelpButton() { return helpButton; }
    OVTextButton& getLicencesButton() { return licencesButton; }
    juce::HyperlinkButton& getOpenSourceLink() { return openSourceLink; }
    juce::Label& getLibraryNotice() { return libraryNotice; }

    /** The maker's web site with the path appended; empty unless the site is an http or https address. */
    static juce::String websiteLink(const juce::String& path);

private:
    void onAppUpdaterStatusChanged(IAppUpdater::State, juce::String version, juce::File package,
                                   juce::String text) override;
    void onAppUpdaterDownloadProgressChanged(long long downloaded, long long total) override;
    void buttonClicked(juce::Button*) override;
    void requestCheck();
    void showLinks(bool show);

    bool checkRequested = false;
    IAppUpdater::State state = IAppUpdater::idle;
    juce::File package;

    juce::Label title;
    juce::DrawableButton logo{"Logo", juce::DrawableButton::ImageFitted};
    juce::Label nameLabel;
    juce::Label noticeLabel;
    juce::Label versionLabel;
    juce::Label updateLabel;
    OVTextButton updateButton{"Download Button"};
    juce::HyperlinkButton openSourceLink;
    juce::Label libraryNotice;
    OVTextButton licencesButton{"Licences Button"};
    OVTextButton helpButton{"Help Button"};
    bool updateLabelWide = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutPanel)
};
} // namespace oc
