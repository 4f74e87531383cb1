#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oc
{
class AnimatedButton;
class CoreView;

/** Explains the stream manager's state (why the active station is or is not being recorded) and lets the
    user change the recording mode on the spot. Built for the state its opener's button shows; it does not
    follow later changes. Also gives those state buttons their icons. [[ message_thread ]]
*/
class StatusPanel : public juce::Component, public juce::ComboBox::Listener
{
public:
    StatusPanel(CoreView& coreView, int state);

    /** Opens a panel for the state in a call-out pointing at the opener, parented to the opener's window,
        without a modal loop. */
    static void launchAsync(CoreView& coreView, int state, juce::Component& opener);

    /** The state's icon in three colours as the button's normal, over and down images; states without an
        icon (buffering, undecided) clear the images. */
    static void configureButtonForState(AnimatedButton& button, int state, juce::Colour normal,
                                        juce::Colour over, juce::Colour down);

    /** Title and description from the state; relayouts. */
    void updateStatus();

    juce::ComboBox& getModeBox() { return modeBox; }
    juce::String getTitle() const { return title.getText(); }
    juce::String getDescriptionText() const { return description; }

    void resized() override;
    void paint(juce::Graphics&) override;
    void lookAndFeelChanged() override;
    void comboBoxChanged(juce::ComboBox*) override;

private:
    void layoutDescription();

    CoreView& coreView;
    const int state;
    juce::String description;
    juce::TextLayout descriptionLayout;
    juce::Label title, modeCaption;
    juce::ComboBox modeBox;
};
} // namespace oc
