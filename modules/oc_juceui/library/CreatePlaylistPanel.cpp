/*
 * Asks for a playlist name and creates the playlist from the track references given at
 * construction. A click on the button builds the confirmation text from those tracks, starts a
 * watcher for the library's answer, sends the request and dismisses the call-out box. The page is
 * gone by the time the answer arrives, so the watcher gets its own texts and reports the result.
 */
#include <oc_juceui/library/CreatePlaylistPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>
#include <oc_juceui/library/CreationConfirmation.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
CreatePlaylistPanel::CreatePlaylistPanel(CoreView& view, ILibrary::Ptr l, OVListView::Ptr v,
                                         std::vector<ITrackRef::Ptr> refs)
    : coreView(view), library(std::move(l)), listView(std::move(v)), trackRefs(std::move(refs))
{
    setOpaque(false);
    // Lets the page itself take the keyboard focus, which a plain component does not accept by
    // default.
    setWantsKeyboardFocus(true);
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    if (theme != nullptr)
    {
        theme->prepareLabel(prompt, theme->getRegularTextFont(), theme->getPrimaryTextColor());
        theme->prepareSecondaryTextButton(okButton, theme->getRegularTextFont());
        nameEditor.setFont(theme->getRegularTextFont());
    }
    prompt.setText(Resources::Translate("Please enter the name of the playlist to create:"),
                   juce::dontSendNotification);
    okButton.addListener(this);
    okButton.getLabel().setText(Resources::Translate("New Playlist"), juce::dontSendNotification);
    // The size comes from the label, so the text has to be set first; resized then only moves the
    // button.
    okButton.sizeToFitContent();
    addAndMakeVisible(prompt);
    addAndMakeVisible(okButton);
    addAndMakeVisible(nameEditor);
}

void CreatePlaylistPanel::resized()
{
    const int w = getWidth();
    // Prompt and editor share a 20 pixel margin and meet at y 45. The editor ends at 75, which
    // leaves 20 pixels before the button.
    prompt.setBounds(20, 0, w - 40, 45);
    nameEditor.setBounds(20, 45, w - 40, 30);
    okButton.setTopLeftPosition(20, 95);
}

void CreatePlaylistPanel::buttonClicked(juce::Button* button)
{
    const auto name = nameEditor.getText();
    // With no name nothing is sent and the popup stays open for another try.
    if (button != &okButton || name.isEmpty())
        return;

    // Everything the answer needs is taken from the page now: closing the popup deletes it.
    CreationConfirmation::Texts texts;
    texts.title = Resources::Translate("Append to playlist");
    // The wording follows the number of tracks: three tracks and the name "Jazz" fill in "3" and
    // "Jazz", while a single track is named by its column string instead of being counted. The
    // lone reference is tested for null before it is read.
    if (trackRefs.size() >= 2)
        texts.message = Resources::Translate("Appended {numberoftracks} tracks to {playlist}")
                            .replace("{numberoftracks}", juce::String((int) trackRefs.size()))
                            .replace("{playlist}", name);
    else if (trackRefs.size() == 1 && trackRefs[0] != nullptr)
        texts.message = Resources::Translate("Appended {track} to {playlist}")
                            .replace("{track}", trackRefs[0]->getColumnString(6))
                            .replace("{playlist}", name);
    // Registered ahead of addPlaylist so that even a quick answer is caught. Kind 5 and the name
    // pick out the new item, and "addPlaylist" picks out a failure of this request.
    CreationConfirmation::watch(library, coreView, 5, name, "addPlaylist", texts);
    library->addPlaylist(name, trackRefs, false);

    // The page belongs to the box, so closing it is the last thing done here.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->exitModalState(0);
}
} // namespace oc
