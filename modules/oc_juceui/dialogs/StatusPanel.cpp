/*
 * Shows a title, a description and a recording-mode box for one fixed state number, and picks
 * button icons from the same numbers. The constructor fills the controls and ends in
 * updateStatus(), which translates the texts and calls resized(). That lays out the description
 * first, since its height decides how tall the panel must be and where the box goes; paint() then
 * draws the stored layout. A new choice in the box is stored in Options and announced before the
 * call-out is dismissed.
 */
#include <oc_juceui/dialogs/StatusPanel.h>

#include <oc_juceui/controls/AnimatedButton.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeel.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CallOutLauncher.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
struct StateTexts
{
    const char* title;
    const char* description;
};

// Gives translation keys, not display text. A state outside 0 to 5 yields two null pointers, which
// updateStatus() turns into empty strings.
StateTexts textsFor(int state)
{
    switch (state)
    {
        case 0:
            return {"No WiFi", "No WiFi Desc"};
        case 1:
            return {"Storage Low", "Storage Low Desc"};
        case 2:
            return {"Recording Disabled", "Recording Disabled Desc"};
        case 3:
            return {"Streaming Paused", "Streaming Paused Desc"};
        case 4:
            return {"Streaming Active", "Streaming Active Desc"};
        case 5:
            return {"Stream Buffering", "Stream Buffering Desc"};
        default:
            return {nullptr, nullptr};
    }
}

// Needs a look and feel derived from OVLookAndFeelBase: the reference cast throws std::bad_cast
// for any other.
OVLookAndFeelBase& theme(juce::Component& c)
{
    return dynamic_cast<OVLookAndFeelBase&>(c.getLookAndFeel());
}
} // namespace

StatusPanel::StatusPanel(CoreView& cv, int s) : coreView(cv), state(s)
{
    auto& look = theme(*this);
    look.prepareLabel(title, look.getBoldBigTextFont(), look.getDialogCaptionTextColour());
    addAndMakeVisible(title);

    // Item ids start at 1 because JUCE reserves 0 for no selection; the indexes used below start
    // at 0, so index 2 has id 3.
    modeBox.addItemList(Options::getRecordingModes(), 1);
    // The initial selection's notification arrives later and, being the stored mode, changes nothing.
    modeBox.setSelectedItemIndex(Options::RecordingMode(), juce::sendNotificationAsync);
    modeBox.addListener(this);
    addAndMakeVisible(modeBox);

    modeCaption.setText(Resources::Translate("Recording Mode"), juce::dontSendNotification);
    look.prepareLabel(modeCaption, look.getRegularTextFont(), look.getDialogPrimaryTextColour());
    modeCaption.setJustificationType(juce::Justification::centredLeft);
    modeCaption.setSize(look.getWidthToFitText(modeCaption), 22);
    modeCaption.attachToComponent(&modeBox, false);
    addAndMakeVisible(modeCaption);

    updateStatus();
}

void StatusPanel::launchAsync(CoreView& coreView, int state, juce::Component& opener)
{
    auto panel = std::make_unique<StatusPanel>(coreView, state);
    // resized() can grow the panel's height but not reduce it, and the constructor has already
    // laid it out at width 0. The height of 100 is below the least needed (165 plus the text
    // heights), so the pass at width 320 settles on exactly the needed height.
    panel->setSize(320, 100);
    panel->resized(); // grows to fit its texts
    CallOutLauncher::launch(std::move(panel), opener, {});
}

void StatusPanel::configureButtonForState(AnimatedButton& button, int s, juce::Colour normal,
                                          juce::Colour over, juce::Colour down)
{
    using Factory = std::unique_ptr<juce::Drawable> (OVIcons::*)(juce::Colour) const;
    Factory factory = nullptr;
    switch (s)
    {
        case 0:
            factory = &OVIcons::createNoInternetIcon;
            break;
        case 1:
            factory = &OVIcons::createStorageLowIcon;
            break;
        case 2:
            factory = &OVIcons::createRecordingDisabledIcon;
            break;
        case 3:
            factory = &OVIcons::createStreamingPausedIcon;
            break;
        case 4:
            factory = &OVIcons::createStreamingIcon;
            break;
        default:
            button.setImages(nullptr);
            return;
    }
    const auto* icons = OVLookAndFeel::getIcons();
    auto n = (icons->*factory)(normal);
    auto o = (icons->*factory)(over);
    auto d = (icons->*factory)(down);
    button.setImages(n.get(), o.get(), d.get());
}

void StatusPanel::updateStatus()
{
    const auto texts = textsFor(state);
    title.setText(texts.title != nullptr ? Resources::Translate(texts.title) : juce::String(),
                  juce::dontSendNotification);
    description = texts.description != nullptr ? Resources::Translate(texts.description) : juce::String();
    // Called directly, since a text change alters no bounds and JUCE would not call it.
    resized();
    repaint();
}

void StatusPanel::layoutDescription()
{
    juce::AttributedString text;
    if (description.isNotEmpty())
        text.append(description, juce::Font(12.0f), theme(*this).getDialogPrimaryTextColour());
    text.setJustification(juce::Justification::centredTop);
    // The 30 is the 15 left free on each side in paint(). At width 0, as during construction, the
    // limit of 1 keeps the layout width positive.
    descriptionLayout.createLayoutWithBalancedLineLengths(text, (float) juce::jmax(1, getWidth() - 30));
}

void StatusPanel::lookAndFeelChanged()
{
    auto& look = theme(*this);
    look.prepareLabel(title, look.getBoldBigTextFont(), look.getDialogCaptionTextColour());
    look.prepareLabel(modeCaption, look.getRegularTextFont(), look.getDialogPrimaryTextColour());
    resized();
}

void StatusPanel::resized()
{
    layoutDescription();
    auto& look = theme(*this);
    const int titleWidth = look.getWidthToFitText(title);
    const int t = (int) std::ceil(title.getFont().getHeight());
    title.setBounds((getWidth() - titleWidth) / 2, 15, titleWidth, t);
    const int d = (int) std::ceil(descriptionLayout.getHeight());
    // With a title 20 high and a description of 30, needed is 215: the description ends at 110,
    // the box spans 155 to 185 with 30 left below it, and the 45 between them holds the attached
    // caption.
    const int needed = t + d + 30 + 135;
    if (getHeight() < needed)
    {
        setSize(getWidth(), needed); // comes back here with the new height
        return;
    }
    modeBox.setBounds((getWidth() - 120) / 2, t + d + 105, 120, 30);
}

void StatusPanel::paint(juce::Graphics& g)
{
    auto& look = theme(*this);
    const int t = (int) std::ceil(title.getFont().getHeight());
    look.drawDialogTitleSeparator(g, t + 30, getWidth(), getHeight());
    descriptionLayout.draw(g,
                           juce::Rectangle<int>(15, t + 60, getWidth() - 30, getHeight() - t - 64).toFloat());
}

void StatusPanel::comboBoxChanged(juce::ComboBox*)
{
    const int index = modeBox.getSelectedItemIndex();
    // Index -1 means nothing is selected. The stored mode is skipped too, so picking it again
    // neither raises a change nor closes the call-out.
    if (index < 0 || index == Options::RecordingMode())
        return;
    Options::RecordingMode(index);
    Options::raiseOptionsChanged();
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
} // namespace oc
