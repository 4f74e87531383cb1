/*
 * Offers three ways to handle an export file that exists already, plus Cancel, and reports the
 * choice as one modal result code. The constructor fills the texts from the two files and sets a
 * starting size; resized then lays out the explanation, stacks the choices beneath it and makes
 * the panel taller if they do not fit. paint draws the layout that resized made, so the two must
 * use the same margins.
 */
#include <oc_juceui/export/OverwriteConflictPanel.h>

#include <oc_juceui/export/ExportConflictText.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/files/FileUtils.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>
#include <oc_basics/strings/StringUtils.h>

namespace oc
{
namespace
{
constexpr int margin = 16;
constexpr int gap = 24;

juce::String changedLine(const juce::File& file)
{
    return Resources::Translate("Changed") + ": " +
           StringUtils::getDateTimeString(file.getLastModificationTime(), Options::Lang());
}

juce::String sizeLine(const juce::File& file)
{
    return Resources::Translate("Size") + ": " + juce::File::descriptionOfSizeInBytes(file.getSize());
}
} // namespace

OverwriteConflictPanel::OverwriteConflictPanel(const juce::File& source, const juce::File& target)
{
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    const auto textColour = theme != nullptr ? theme->getDialogPrimaryTextColour() : juce::Colours::black;
    const auto captionColour = theme != nullptr ? theme->getDialogCaptionTextColour() : juce::Colours::black;
    explanation =
        ExportConflictText::make("ExistsDesc", target, captionColour, textColour,
                                 theme != nullptr ? theme->getRegularTextFont() : juce::Font(13.0f));

    overwriteButton.setCaption(Resources::Translate("Export and replace"));
    overwriteButton.setDescription1(Resources::Translate("WillBeReplacedDesc") + ":");
    // The replace choice shows the size and date of the source, the keep choice below those of the
    // target, so the user can compare the two files.
    overwriteButton.setDescription2(sizeLine(source));
    overwriteButton.setDescription3(changedLine(source));

    keepExistingButton.setCaption(Resources::Translate("Don't export"));
    keepExistingButton.setDescription1(Resources::Translate("WillBeKeptDesc") + ":");
    keepExistingButton.setDescription2(sizeLine(target));
    keepExistingButton.setDescription3(changedLine(target));

    keepBothButton.setCaption(Resources::Translate("KeepBothDesc"));
    // The new name is worked out once, while the panel is built, and is shown relative to the
    // export folder.
    keepBothButton.setDescription1(
        Resources::Translate("TrackRenamedDesc")
            .replace("{filename}", FileUtils::UniquifyPath(target.getFullPathName())
                                       .getRelativePathFrom(Options::ExportDirectory())));

    cancelButton.getLabel().setText(Resources::Translate("Cancel"), juce::dontSendNotification);
    if (theme != nullptr)
        theme->prepareSecondaryTextButton(cancelButton, theme->getRegularTextFont());
    cancelButton.sizeToFitContent();

    alwaysToggle.setButtonText(Resources::Translate("Always use the selected action"));
    alwaysToggle.setColour(juce::ToggleButton::textColourId, textColour);
    alwaysToggle.setSize(50, 26);
    // Keeps the height and replaces the width, so the 50 above is only a placeholder; 12 pixels
    // are then added to the fitted width.
    alwaysToggle.changeWidthToFitText();
    alwaysToggle.setSize(alwaysToggle.getWidth() + 12, 26);

    // The choices sit on the dialog's background, which stays light in both palettes.
    for (auto* choice : {&overwriteButton, &keepExistingButton, &keepBothButton})
        for (auto* child : choice->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                label->setColour(juce::Label::textColourId, textColour);

    for (juce::Button* button : std::initializer_list<juce::Button*>{&overwriteButton, &keepExistingButton,
                                                                     &keepBothButton, &cancelButton})
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }
    addAndMakeVisible(alwaysToggle);
    // 300 is only the height to start from; resized raises it when the texts need more.
    setSize(480, 300);
}

OverwriteConflictPanel::~OverwriteConflictPanel() = default;

void OverwriteConflictPanel::buttonClicked(juce::Button* button)
{
    // Added to the first code of each pair: replace gives 1 or 2, keep 3 or 4, keep both 5 or 6.
    // Cancel stays 0 even with the toggle on.
    const int always = alwaysToggle.getToggleState() ? 1 : 0;
    int code = 0;
    if (button == &overwriteButton)
        code = 1 + always;
    else if (button == &keepExistingButton)
        code = 3 + always;
    else if (button == &keepBothButton)
        code = 5 + always;
    ExportConflictText::closeWith(*this, code);
}

void OverwriteConflictPanel::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        g.fillAll(theme->getDialogBackgroundColour());
    explanationLayout.draw(g, juce::Rectangle<float>((float) margin, (float) margin,
                                                     (float) getWidth() - 2 * margin,
                                                     explanationLayout.getHeight()));
}

void OverwriteConflictPanel::resized()
{
    const int width = getWidth() - 2 * margin;
    // The text must be laid out first, as its height decides where the choices begin. At a width
    // of 480 it gets 448; if it then takes 70, the first choice starts at 16 + 70 + 24 = 110.
    int y = margin + ExportConflictText::layOut(explanation, explanationLayout, width) + gap;
    for (auto* choice : {&overwriteButton, &keepExistingButton, &keepBothButton})
    {
        // A choice keeps its own height but takes at least 22, so one without a height yet still
        // gets a row.
        choice->setBounds(margin, y, width, juce::jmax(22, choice->getHeight()));
        y = choice->getBottom() + gap;
    }
    // The 40 is the gap above the Cancel button plus the margin below it. If the last choice ends
    // at 300 and the button is 24 high, 364 is needed and the button sits at 324, 24 below the
    // choice.
    const int needed = keepBothButton.getBottom() + 40 + cancelButton.getHeight();
    if (getHeight() < needed)
    {
        // Only the height changes, and only upwards. The nested call places the bottom row for the
        // new height, so this one must return without doing it again.
        setSize(getWidth(), needed); // calls resized again
        return;
    }
    cancelButton.setTopRightPosition(getWidth() - margin, getHeight() - margin - cancelButton.getHeight());
    alwaysToggle.setTopLeftPosition(11, cancelButton.getBounds().getCentreY() - alwaysToggle.getHeight() / 2);
}
} // namespace oc
