/*
 * Shows a centred message above a button that triggers showMainWindowCommand through the core
 * view's command manager. Layout runs from the bottom up: the button keeps the size fitted to its
 * text, and the message gets the space above it.
 */
#include <oc_juceui/miniplayer/MiniNoTrackComponent.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/miniplayer/MiniPlayerCommands.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
MiniNoTrackComponent::MiniNoTrackComponent(CoreView& cv) : coreView(cv)
{
    // The reference cast throws std::bad_cast if the look and feel is of another type.
    auto& lf = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    lf.prepareLabel(messageLabel, lf.getRegularTextFont(), lf.getPrimaryTextColor());
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setText(Resources::Translate("Nothing Playing Desc"), juce::dontSendNotification);
    addAndMakeVisible(messageLabel);

    lf.preparePrimaryTextButton(showButton, lf.getRegularTextFont());
    showButton.getLabel().setText(Resources::Translate("Show Orvane"), juce::dontSendNotification);
    showButton.sizeToFitContent();
    if (auto* commands = coreView.getCommandManager())
        showButton.setCommandToTrigger(commands, showMainWindowCommand, false);
    showButton.addListener(this);
    addAndMakeVisible(showButton);
}

void MiniNoTrackComponent::resized()
{
    showButton.setTopLeftPosition((getWidth() - showButton.getWidth()) / 2,
                                  getHeight() - showButton.getHeight() - 15);
    // With a height of 111 and a 20 pixel button, the button starts at 76 and the message spans 6
    // to 70.
    messageLabel.setBounds(6, 6, getWidth() - 12, showButton.getY() - 12);
}
} // namespace oc
