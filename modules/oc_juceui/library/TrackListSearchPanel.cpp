#include <oc_juceui/library/TrackListSearchPanel.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
TrackListSearchPanel::TrackListSearchPanel(CoreView& view) : coreView(view)
{
    cancelButton.addListener(this);
    addAndMakeVisible(cancelButton);
    editor.addListener(this);
    addAndMakeVisible(editor);
    lookAndFeelChanged();
}

TrackListSearchPanel::~TrackListSearchPanel()
{
    editor.removeListener(this);
}

void TrackListSearchPanel::lookAndFeelChanged()
{
    auto* lf = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    if (lf == nullptr)
        return;
    lf->prepareSecondaryTextButton(cancelButton, lf->getRegularSmallTextFont());
    cancelButton.getLabel().setText(Resources::Translate("Cancel"), juce::dontSendNotification);
    cancelButton.sizeToFitContent();
    editor.setFont(lf->getRegularTextFont());
    editor.applyFontToAllText(lf->getRegularTextFont());
    editor.setTextToShowWhenEmpty("Search", lf->getPrimaryTextColor().withAlpha(0.3f));
    resized();
}

void TrackListSearchPanel::selectTrackView(TrackView::Ptr view)
{
    trackView = std::move(view);
    // A view that was never searched shows every row already: filtering it again would build its rows a
    // second time (10,000 for a long playlist) right after it was told which list to show.
    if (searchText.isNotEmpty() || editor.getText().isNotEmpty())
        resetSearchSettings();
    listeners.call([](Listener& l) { l.onHide(); });
}

void TrackListSearchPanel::resetSearchSettings()
{
    // The stored text goes first, so the editor's change notice finds nothing new to filter.
    searchText.clear();
    editor.setText({}, true);
    refresh();
}

void TrackListSearchPanel::refresh()
{
    if (trackView != nullptr)
        trackView->filterAndSort(searchText, false, 0, true);
}

void TrackListSearchPanel::cancel()
{
    resetSearchSettings();
    listeners.call([](Listener& l) { l.onHide(); });
}

void TrackListSearchPanel::buttonClicked(juce::Button* button)
{
    if (button == &cancelButton)
        cancel();
}

void TrackListSearchPanel::textEditorTextChanged(juce::TextEditor&)
{
    if (editor.getText() == searchText)
        return;
    searchText = editor.getText();
    refresh();
}

void TrackListSearchPanel::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    cancel();
}

void TrackListSearchPanel::resized()
{
    const int x = getWidth() - cancelButton.getWidth() - 15;
    cancelButton.setTopLeftPosition(x, (getHeight() - cancelButton.getHeight()) / 2);
    editor.setBounds(0, (getHeight() - 30) / 2, juce::jmax(0, x - 8), 30);
}
} // namespace oc
