/*
 * Offers the next page of a directory's results through one button. The panel decides whether it
 * shows and, on a click, works out and requests the page.
 */
#include <oc_juceui/library/DirectoryPagerRow.h>

#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_basics/resources/Resources.h>

namespace oc
{
DirectoryPagerRow::DirectoryPagerRow(DirectoryResultsPanel& p) : panel(p)
{
    nextButton.addListener(this);
    addChildComponent(nextButton);
    lookAndFeelChanged();
    // Asked only here, so a changed answer shows once a new row is made.
    nextButton.setVisible(panel.hasMoreResults());
}

DirectoryPagerRow::~DirectoryPagerRow()
{
    setVisible(false); // as the result rows: no window-system round trip for the child that goes
    nextButton.removeListener(this);
}

void DirectoryPagerRow::lookAndFeelChanged()
{
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&panel.getLookAndFeel()))
        theme->prepareSecondaryTextButton(nextButton, theme->getRegularTextFont());
    nextButton.getLabel().setText(Resources::Translate("Next"), juce::dontSendNotification);
    nextButton.getLabel().setJustificationType(juce::Justification::centred);
    nextButton.sizeToFitContent();
    resized();
}

void DirectoryPagerRow::resized()
{
    // The button is centred in the upper two thirds: a row 90 high gives a band of 60, so a button
    // 24 high sits at y 18.
    const int band = (getHeight() / 3) * 2;
    nextButton.setTopLeftPosition(15, (band - nextButton.getHeight()) / 2);
}

void DirectoryPagerRow::buttonClicked(juce::Button* button)
{
    if (button != &nextButton)
        return;
    // Disabled before the request, so a second click cannot ask for the same page again.
    nextButton.setEnabled(false);
    panel.requestNextPage();
}
} // namespace oc
