/*
 * Lays out a small form for the name of a new personal radio and sends the create request when its
 * button is clicked. The click checks the input, prepares the confirmation texts, starts a
 * separate watcher, sends the request and closes the surrounding call-out box, in that order. The
 * watcher, not this page, reports the outcome.
 */
#include <oc_juceui/library/CreatePersonalRadioPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CreationConfirmation.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
CreatePersonalRadioPanel::CreatePersonalRadioPanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr v,
                                                   bool inSelection, Radio::Ptr r)
    : coreView(view),
      library(std::move(l)),
      listView(std::move(v)),
      radio(std::move(r)),
      addInSelection(inSelection)
{
    setOpaque(false);
    // The fonts and colours come from the application's own look and feel; under another one the
    // controls keep their defaults.
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
    {
        theme->prepareLabel(prompt, theme->getRegularTextFont(), theme->getPrimaryTextColor());
        nameEditor.setFont(theme->getRegularTextFont());
    }
    prompt.setText(Resources::Translate("Please enter the name of the personal radio to create:"),
                   juce::dontSendNotification);
    createButton.addListener(this);
    createButton.setButtonText(Resources::Translate("Create Personal Radio"));
    // Measures the text, so it must follow setButtonText. It also fixes the height at 26, which is
    // why resized only positions the button.
    createButton.changeWidthToFitText(26);
    addAndMakeVisible(prompt);
    addAndMakeVisible(createButton);
    addAndMakeVisible(nameEditor);
}

void CreatePersonalRadioPanel::resized()
{
    const int w = getWidth();
    // The prompt ends at y 52, where the editor begins; the editor ends at 78, leaving 8 pixels
    // above the button. At a width of 300 both are 284 wide.
    prompt.setBounds(8, 8, w - 16, 44);
    nameEditor.setBounds(8, 52, w - 16, 26);
    createButton.setTopLeftPosition(8, 86);
}

void CreatePersonalRadioPanel::buttonClicked(juce::Button* button)
{
    const auto name = nameEditor.getText();
    // An empty name leaves the popup open, so the user can still type one.
    if (button != &createButton || name.isEmpty() || library == nullptr)
        return;

    // Everything the answer needs is taken from the page now: closing the popup deletes it.
    CreationConfirmation::Texts texts;
    if (radio != nullptr)
    {
        texts.title = Resources::Translate("Add station to personal radio");
        texts.message = Resources::Translate("Added '{station}' to '{stationlist}'")
                            .replace("{station}", radio->getName())
                            .replace("{stationlist}", name);
    }
    else
    {
        // Without a station there is nothing added to name: the confirmation names the new personal radio.
        texts.title = Resources::Translate("New Personal Radio");
        texts.message = name;
    }
    const bool inSelection = addInSelection;
    // Listening starts before the request is sent, so the answer cannot be missed. The kind and
    // the operation name must fit the request made below, or the watcher would wait for an answer
    // that never matches.
    CreationConfirmation::watch(library, coreView, 4, name,
                                inSelection ? "addPersonalRadioInSelection" : "addPersonalRadio", texts);
    if (inSelection)
        library->addPersonalRadioInSelection(name, radio);
    else
        library->addPersonalRadio(name, false);

    // Comes last because the box owns this page. If the page is shown outside a call-out box, it
    // stays open.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->exitModalState(0);
}
} // namespace oc
