/*
 * Offers a fixed table of sleep times as a column of buttons and passes the chosen one to the
 * core's sleep timer. Table and buttons run in parallel: entry i names button i and supplies its
 * seconds, so their order must match. launchAsync() builds and sizes the panel and hands it to a
 * call-out, which a click closes again.
 */
#include <oc_juceui/dialogs/SleepTimerPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CallOutLauncher.h>

#include <oc_engine/core/CoreView.h>

#include <oc_core/audio/SleepTimerProvider.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
// Each entry holds the fixed name findButton() looks for, the text to translate and the time in
// seconds, such as 45 * 60 = 2700. "Off" passes 0.
const std::array<SleepTimerPanel::Choice, 5> SleepTimerPanel::choices{{
    {"60 Minutes Button", "60 Minutes", 3600},
    {"45 Minutes Button", "45 Minutes", 2700},
    {"30 Minutes Button", "30 Minutes", 1800},
    {"15 Minutes Button", "15 Minutes", 900},
    {"Off Button", "Off", 0},
}};

SleepTimerPanel::SleepTimerPanel(CoreView& cv) : coreView(cv)
{
    // A reference cast throws std::bad_cast under a different look and feel, so the default one
    // must be an OVLookAndFeelBase before a panel is created.
    auto& look = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    look.prepareDialogHeaderLabel(title);
    title.setText(Resources::Translate("Sleep Timer"), juce::dontSendNotification);
    addAndMakeVisible(title);
    for (size_t i = 0; i < choices.size(); ++i)
    {
        auto& button = buttons[i];
        button.setName(choices[i].name);
        look.prepareSecondaryTextButton(button, look.getRegularTextFont());
        button.getLabel().setText(Resources::Translate(choices[i].text), juce::dontSendNotification);
        // Needs the text set just before; resized() later centres the button by this width.
        button.sizeToFitContent();
        button.addListener(this);
        addAndMakeVisible(button);
    }
}

void SleepTimerPanel::launchAsync(CoreView& coreView, juce::Component& opener)
{
    auto panel = std::make_unique<SleepTimerPanel>(coreView);
    panel->setSize(200, 340);
    // Ownership moves away here, so the size has to be set beforehand and the local pointer is
    // empty afterwards.
    CallOutLauncher::launch(std::move(panel), opener, {});
}

juce::Button* SleepTimerPanel::findButton(const juce::String& name)
{
    for (auto& button : buttons)
        if (button.getName() == name)
            return &button;
    return nullptr;
}

void SleepTimerPanel::resized()
{
    auto& look = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    const int titleWidth = look.getWidthToFitText(title);
    const int t = (int) std::ceil(title.getFont().getHeight());
    title.setBounds((getWidth() - titleWidth) / 2, 15, titleWidth, t);
    // For a title font 20 high the title spans 15 to 35, paint() passes 50 for the separator and
    // the first button starts at 80. The offsets here and in paint() must change together.
    int y = t + 60;
    for (auto& button : buttons)
    {
        button.setTopLeftPosition((getWidth() - button.getWidth()) / 2, y);
        y = button.getBottom() + 15;
    }
}

void SleepTimerPanel::paint(juce::Graphics& g)
{
    auto& look = dynamic_cast<OVLookAndFeelBase&>(getLookAndFeel());
    look.drawDialogTitleSeparator(g, (int) std::ceil(title.getFont().getHeight()) + 30, getWidth(),
                                  getHeight());
}

void SleepTimerPanel::buttonClicked(juce::Button* button)
{
    for (size_t i = 0; i < choices.size(); ++i)
        if (button == &buttons[i])
        {
            // Without a timer provider nothing is set, yet the call-out still closes.
            if (auto* timer = coreView.getCore().getSleepTimerProvider())
                timer->setSleepTimer(juce::Time::getCurrentTime(), choices[i].seconds);
            break;
        }
    // JUCE's dismiss() posts a message instead of deleting the box at once, so the panel and the
    // clicked button outlive this callback.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
} // namespace oc
