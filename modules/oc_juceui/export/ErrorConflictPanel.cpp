/*
 * Explains a failed export of the target file and offers Retry, Skip, Skip All and Cancel. The
 * constructor builds the text and buttons, and its setSize() triggers resized(), which lays out
 * the text and the button row and enlarges the panel if they do not fit. A click becomes a number
 * that is handed to ExportConflictText::closeWith().
 */
#include <oc_juceui/export/ErrorConflictPanel.h>

#include <oc_juceui/export/ExportConflictText.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
namespace
{
constexpr int margin = 16;
constexpr int gap = 24;
} // namespace

ErrorConflictPanel::ErrorConflictPanel(const juce::File&, const juce::File& target)
{
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    explanation = ExportConflictText::make(
        "TrackExportErrorDesc", target, juce::Colour(45, 44, 45), juce::Colour(40, 39, 40),
        theme != nullptr ? theme->getRegularTextFont() : juce::Font(13.0f));
    const std::pair<juce::TextButton*, const char*> buttons[] = {{&retryButton, "Retry"},
                                                                 {&skipButton, "Skip"},
                                                                 {&skipAllButton, "SkipAllErrorTracks"},
                                                                 {&cancelButton, "Cancel"}};
    for (auto [button, key] : buttons)
    {
        button->setName(key);
        button->setButtonText(Resources::Translate(key));
        button->changeWidthToFitText(26);
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // Comes last, because it triggers resized(), which needs the explanation and the buttons'
    // fitted widths.
    setSize(400, 150);
}

ErrorConflictPanel::~ErrorConflictPanel() = default;

// Retry gives 1, Skip 2 and Skip All 3; Cancel keeps the initial 0.
void ErrorConflictPanel::buttonClicked(juce::Button* button)
{
    int code = 0;
    if (button == &retryButton)
        code = 1;
    else if (button == &skipButton)
        code = 2;
    else if (button == &skipAllButton)
        code = 3;
    ExportConflictText::closeWith(*this, code);
}

void ErrorConflictPanel::paint(juce::Graphics& g)
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        g.fillAll(theme->getDialogBackgroundColour());
    explanationLayout.draw(g, juce::Rectangle<float>((float) margin, (float) margin,
                                                     (float) getWidth() - 2 * margin,
                                                     explanationLayout.getHeight()));
}

// A text 68 high puts the buttons at 16 + 68 + 24 = 108; with 26 for the buttons and 16 below, a
// height of 150 is just enough.
void ErrorConflictPanel::resized()
{
    const int y =
        margin + ExportConflictText::layOut(explanation, explanationLayout, getWidth() - 2 * margin) + gap;
    int x = margin;
    for (auto* button : {&retryButton, &skipButton, &skipAllButton, &cancelButton})
    {
        button->setTopLeftPosition(x, y);
        x = button->getRight() + margin;
    }
    const int neededWidth = cancelButton.getRight() + margin;
    const int neededHeight = cancelButton.getBottom() + margin;
    // A larger size brings control back here, where a wider text may need less height; as the size
    // never shrinks, the repetition ends.
    if (getWidth() < neededWidth || getHeight() < neededHeight)
        setSize(juce::jmax(getWidth(), neededWidth), juce::jmax(getHeight(), neededHeight));
}
} // namespace oc
