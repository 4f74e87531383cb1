/*
 * Gives dialog tests a settings store of their own and the means to open, find and close windows.
 * A ScopedOptions object points the data folder at a temp folder, then opens the settings there
 * and installs the English texts that tests search for. The window helpers rely on a running
 * message loop, so they pump it between steps.
 */
#include "DialogTestSupport.h"

#include <common/GuiTestSupport.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/MemoryCredentialStore.h>
#include <oc_basics/settings/Options.h>

namespace orvane_test
{
ScopedOptions::ScopedOptions() : dataEnv("ORVANE_DATA_DIR", temp.getChild("data").getFullPathName())
{
    // Ends settings that are still open, so that Init starts afresh with the temp folder already
    // in the environment.
    oc::Options::Close();
    oc::Options::setCredentialStore(std::make_unique<oc::MemoryCredentialStore>(true));
    oc::Options::Init("Orvane for Linux", "1.2", "34");
    oc::Options::UpgradeDB(11);
    oc::Options::Load();
    oc::Resources::InstallTranslations("en");
}

ScopedOptions::~ScopedOptions()
{
    // Windows go first, while the settings and texts they may use still exist.
    closeEveryModalWindow();
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    oc::Options::Close();
}

void closeEveryModalWindow()
{
    // The limit of 20 rounds keeps a window that refuses to close from hanging the test.
    for (int round = 0; round < 20; ++round)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr)
            return;
        modal->exitModalState(0);
        pumpFor(20);
    }
}

juce::DialogWindow* launchDialog(std::unique_ptr<juce::Component> content, const juce::String& title,
                                 int width, int height)
{
    // The size is set before ownership passes to the window, which is laid out around its content.
    content->setSize(width, height);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = title;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.escapeKeyTriggersCloseButton = false;
    auto* window = options.launchAsync();
    pumpUntil([window] { return window != nullptr && window->isShowing(); });
    return window != nullptr && window->isShowing() ? window : nullptr;
}

juce::Button* findButton(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        // A direct match wins over the child's own descendants; otherwise the search goes depth
        // first.
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton(*child, text))
            return found;
    }
    return nullptr;
}

juce::AlertWindow* findAlert(const juce::String& title)
{
    // The modal stack, not the desktop's showing state: a box just mapped by the X server may not
    // count as showing yet.
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    return alert != nullptr && alert->getName() == title ? alert : nullptr;
}
} // namespace orvane_test
