/*
 * Runs the update dialog: it puts the updater's offer, failure or download progress into one
 * message and shows the buttons that fit. Status callbacks store the state and version, which the
 * button handler reads later to choose between downloading, installing and skipping. Both
 * callbacks end in resized, because the message and the action button change width with their
 * texts. Closing goes through the dialog window around the panel.
 */
#include <oc_juceui/dialogs/AppUpdaterPanel.h>

#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
constexpr int buttonHeight = 26;
constexpr int margin = 16;
constexpr int wheelSize = 22;
} // namespace

AppUpdaterPanel::AppUpdaterPanel(CoreView& coreView)
    : AppUpdaterPanel(coreView, IAppUpdater::Ptr(coreView.getCore().getAppUpdater()))
{
}

AppUpdaterPanel::AppUpdaterPanel(kt::GuiCallQueue& queue, IAppUpdater::Ptr u)
    : UpdaterFollowingPanel(queue, std::move(u))
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        message.setFont(theme->getRegularTextFont());
    message.setColour(juce::Label::textColourId, juce::Colour(64, 64, 64));
    message.setJustificationType(juce::Justification::centred);
    message.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(message);

    remindButton.setButtonText(Resources::Translate("Remind Me Later"));
    skipButton.setButtonText(Resources::Translate("Skip This Version"));
    // The action button has no text until an offer arrives, so it is fitted again then. All three
    // are added hidden, and the status callback decides which ones show.
    for (auto* button : {&actionButton, &remindButton, &skipButton})
    {
        fitToText(*button);
        button->addListener(this);
        addChildComponent(*button);
    }
    // Comes last, since the callbacks use the message and the buttons set up above.
    startFollowing();
}

void AppUpdaterPanel::fitToText(juce::TextButton& button)
{
    // Sets the height and derives the width from the text, so it must run after each text change;
    // resized keeps the width it finds.
    button.changeWidthToFitText(buttonHeight);
}

void AppUpdaterPanel::onAppUpdaterStatusChanged(IAppUpdater::State newState, juce::String newVersion,
                                                juce::File newPackage, juce::String newText)
{
    if (isClosing())
        return;
    state = newState;
    version = newVersion;
    package = newPackage;
    text = newText;
    // Hiding all three first means that a state which is neither an offer nor a failure, such as
    // checking, leaves no button to press.
    for (auto* button : {&actionButton, &remindButton, &skipButton})
        button->setVisible(false);

    if (UpdateOffer::isOffer(state))
    {
        message.setText(UpdateOffer::questionFor(state, version), juce::dontSendNotification);
        actionButton.setButtonText(UpdateOffer::actionFor(state));
        fitToText(actionButton);
        for (auto* button : {&actionButton, &remindButton, &skipButton})
            button->setVisible(true);
        showProgressWheel(false);
    }
    else if (UpdateOffer::isFailure(state))
    {
        // The reported text says what went wrong; the user still needs a way to close the dialog.
        message.setText(text, juce::dontSendNotification);
        remindButton.setVisible(true);
        showProgressWheel(false);
    }
    resized();
}

void AppUpdaterPanel::onAppUpdaterDownloadProgressChanged(long long downloaded, long long total)
{
    if (isClosing())
        return;
    const auto progress = UpdateOffer::progressText(downloaded, total);
    // The same text again would only repeat the layout.
    if (progress == message.getText())
        return;
    message.setText(progress, juce::dontSendNotification);
    showProgressWheel(true);
    resized();
}

void AppUpdaterPanel::buttonClicked(juce::Button* button)
{
    if (button == &actionButton && updater != nullptr)
    {
        // A download keeps the dialog open so that its progress can be shown here.
        if (state == IAppUpdater::updateAvailable || state == IAppUpdater::updateAvailableVersionSkipped)
            updater->downloadAndValidateUpdate();
        else if (state == IAppUpdater::ready || state == IAppUpdater::readyVersionSkipped)
        {
            // The main window shows the verified package to the user; nothing is run.
            updater->performUpdate();
            closeWindow();
        }
    }
    else if (button == &remindButton)
        closeWindow();
    else if (button == &skipButton)
    {
        // The version comes from the last status, the same one the question named.
        Options::SkipThisVersion(version);
        closeWindow();
    }
}

void AppUpdaterPanel::closeWindow()
{
    // Outside a dialog window there is nothing to close and the call does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void AppUpdaterPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // In a panel of 400 by 200 the row starts at 158. An action button 100 wide sits at 284 and a
    // remind button 120 wide at 148. Hidden buttons keep their place, so the remind button does
    // not move to the edge when it is alone.
    const int rowY = h - buttonHeight - margin;
    actionButton.setBounds(w - margin - actionButton.getWidth(), rowY, actionButton.getWidth(), buttonHeight);
    remindButton.setBounds(actionButton.getX() - margin - remindButton.getWidth(), rowY,
                           remindButton.getWidth(), buttonHeight);
    skipButton.setBounds(margin, rowY, skipButton.getWidth(), buttonHeight);

    const int wheelRoom = wheel != nullptr ? wheelSize : 0;
    const auto font = message.getFont();
    const int textWidth = juce::roundToInt(font.getStringWidthFloat(message.getText())) + 4 +
                          message.getBorderSize().getLeftAndRight();
    // At a width of 400 with the wheel, the message gets at most 346; left is then 16, and label
    // and wheel are centred as one group.
    const int labelWidth = juce::jmin(textWidth, w - 2 * margin - wheelRoom);
    // The lower limit of 0 keeps the height from going negative in a very low panel.
    const int labelTop = margin, labelHeight = juce::jmax(0, rowY - 32 - labelTop);
    const int left = (w - labelWidth - wheelRoom) / 2;
    message.setBounds(left, labelTop, labelWidth, labelHeight);
    if (wheel != nullptr)
        wheel->setBounds(message.getRight(), labelTop + (labelHeight - wheelSize) / 2, wheelSize, wheelSize);
}
} // namespace oc
