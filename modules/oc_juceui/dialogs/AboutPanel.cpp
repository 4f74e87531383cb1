/*
 * Shows the application's name, version, notices and links, and follows the updater to offer a
 * download or an install in the same place. The constructor sets up the controls and then starts
 * following. The status and progress callbacks rewrite updateLabel, switch the wheel, the button
 * and the links, and call resized, which places everything from the current texts and visibility.
 * The flag checkRequested tells a result found on opening from one that comes after this panel
 * asked for a check. The update button acts on the state that the last status callback stored.
 */
#include <oc_juceui/dialogs/AboutPanel.h>

#include <oc_juceui/controls/LoadingBar.h>
#include <oc_juceui/dialogs/LicencesPanel.h>
#include <oc_juceui/general/OVIcons.h>
#include <oc_juceui/general/OVLookAndFeelBase.h>

#include <oc_engine/core/CoreView.h>

#include <oc_basics/native/DesktopLauncher.h>
#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
namespace
{
constexpr int wheelSize = 22;

juce::String applicationName()
{
    // There is no instance when the code runs outside a JUCE application object, hence the fixed
    // name below.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return "Orvane";
}

int textWidth(const juce::Label& label)
{
    // Rounding can cut a fraction of a pixel, and labels with a minimum scale of 1 are not
    // squeezed to fit, so 4 pixels are added: a text 100.4 wide without a border gives 104.
    return juce::roundToInt(label.getFont().getStringWidthFloat(label.getText())) +
           label.getBorderSize().getLeftAndRight() + 4;
}

int textHeight(const juce::Label& label)
{
    // The height of one line; resized doubles it when the update text has to wrap.
    return juce::roundToInt(label.getFont().getHeight()) + label.getBorderSize().getTopAndBottom();
}
} // namespace

AboutPanel::AboutPanel(CoreView& coreView)
    : AboutPanel(coreView, IAppUpdater::Ptr(coreView.getCore().getAppUpdater()))
{
}

AboutPanel::AboutPanel(kt::GuiCallQueue& queue, IAppUpdater::Ptr u)
    : UpdaterFollowingPanel(queue, std::move(u))
{
    // No parent exists yet, so this is the default look and feel. If it is of another type, theme
    // is null: the texts are still set, but fonts and colours keep their defaults.
    auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel());
    const auto textStyle = [theme](juce::Label& label, const juce::String& text)
    {
        if (theme != nullptr)
            theme->prepareLabel(label, theme->getRegularTextFont(), theme->getDialogPrimaryTextColour());
        label.setJustificationType(juce::Justification::centred);
        label.setBorderSize({});
        label.setMinimumHorizontalScale(1.0f);
        label.setText(text, juce::dontSendNotification);
    };

    if (theme != nullptr)
        theme->prepareLabel(title, theme->getBoldBigTextFont(), theme->getDialogCaptionTextColour());
    title.setText(Resources::Translate("About"), juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(title);

    if (theme != nullptr)
        if (auto image =
                OVIcons().createLogoRound(theme->getHighlightBackgroundColour(), juce::Colours::white))
            logo.setImages(image.get());
    logo.setEdgeIndent(0);
    // The logo is a button only for the sake of drawing; it takes no clicks.
    logo.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(logo);

    textStyle(nameLabel, applicationName());
    textStyle(noticeLabel, Resources::Translate("Made by the Orvane developers"));
    textStyle(versionLabel, "Version " + Options::AppVersion() + "." + Options::AppBuild());
    textStyle(updateLabel, {});
    textStyle(libraryNotice, Resources::Translate("Orvane is free software under the GNU General Public "
                                                  "License, version 3. The libraries it uses, FFmpeg and "
                                                  "JUCE among them, are under their own licences."));
    for (auto* label : {&nameLabel, &noticeLabel, &versionLabel, &updateLabel, &libraryNotice})
        addAndMakeVisible(*label);

    if (theme != nullptr)
    {
        theme->preparePrimaryTextButton(updateButton, theme->getRegularTextFont());
        theme->prepareSecondaryTextButton(helpButton, theme->getRegularTextFont());
        theme->prepareSecondaryTextButton(licencesButton, theme->getRegularTextFont());
        openSourceLink.setFont(theme->getRegularTextFont(), true, juce::Justification::centred);
        openSourceLink.setColour(juce::HyperlinkButton::textColourId, theme->getDialogPrimaryTextColour());
    }
    helpButton.getLabel().setText(Resources::Translate("Show Help for Orvane"), juce::dontSendNotification);
    licencesButton.getLabel().setText(Resources::Translate("Show Licences"), juce::dontSendNotification);
    openSourceLink.setButtonText(Resources::Translate("Orvane uses Open Source Software"));
    // The link opens through the desktop launcher, which takes only web addresses.
    openSourceLink.setURL({});
    // Sized here because resized only moves these two buttons and centres them by the width they
    // already have.
    for (auto* button : {&helpButton, &licencesButton})
        button->sizeToFitContent();
    // The casts give the list one element type, which the loop needs to deduce it.
    for (juce::Button* button : {(juce::Button*) &updateButton, (juce::Button*) &helpButton,
                                 (juce::Button*) &licencesButton, (juce::Button*) &openSourceLink})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // The loop above made every button visible; the update button waits for an offer, and
    // showLinks hides the links that have no address.
    updateButton.setVisible(false);
    showLinks(true);

    // Comes last, when all the controls that the callbacks touch are set up.
    startFollowing();
}

juce::String AboutPanel::websiteLink(const juce::String& path)
{
    // Slashes at the end are cut because the paths passed in begin with one.
    const auto site = Options::ProductWebsiteUrl().trimCharactersAtEnd("/");
    const auto scheme = site.upToFirstOccurrenceOf("://", false, false).toLowerCase();
    // Without a separator, upToFirstOccurrenceOf returns the whole text, so a bare "https" would
    // pass the scheme test; the contains test turns it down.
    if ((scheme != "http" && scheme != "https") || !site.contains("://") ||
        site.fromFirstOccurrenceOf("://", false, false).isEmpty())
        return {};
    return site + path;
}

void AboutPanel::showLinks(bool show)
{
    // A link without a web site to go to is not offered at all.
    openSourceLink.setVisible(show && websiteLink("/orvane-for-mac/opensource").isNotEmpty());
    helpButton.setVisible(show && websiteLink("/orvane-for-mac/manual").isNotEmpty());
    libraryNotice.setVisible(show);
    licencesButton.setVisible(show);
}

void AboutPanel::requestCheck()
{
    if (updater != nullptr)
        updater->checkForUpdate();
    // Never cleared again, and set even without an updater, so later results are shown instead of
    // starting another check.
    checkRequested = true;
}

void AboutPanel::checkForUpdateOrShowMessage(const juce::String& text)
{
    // The updater may already stand at a result when the panel opens. For example, a first
    // upToDate only starts a check, checking then shows the wheel, and the next upToDate shows the
    // text.
    if (checkRequested)
    {
        updateLabel.setText(text, juce::dontSendNotification);
        showProgressWheel(false);
        resized();
    }
    else
        requestCheck();
}

void AboutPanel::onAppUpdaterStatusChanged(IAppUpdater::State newState, juce::String version,
                                           juce::File newPackage, juce::String text)
{
    if (isClosing())
        return;
    state = newState;
    package = newPackage;
    // Each status starts from the plain view, links shown and update button hidden, and only an
    // offer departs from it. A state that no branch below names leaves the text and the wheel as
    // they were.
    showLinks(true);
    updateButton.setVisible(false);

    if (UpdateOffer::isOffer(state))
    {
        if (checkRequested)
        {
            // The question and its button take the place of the links and the library notice.
            showLinks(false);
            updateLabel.setText(UpdateOffer::questionFor(state, version), juce::dontSendNotification);
            updateButton.getLabel().setText(UpdateOffer::actionFor(state), juce::dontSendNotification);
            // Must follow the new text and come before resized, which centres the button by its
            // width.
            updateButton.sizeToFitContent();
            updateButton.setVisible(true);
            showProgressWheel(false);
        }
        else
            requestCheck();
    }
    else if (state == IAppUpdater::idle)
        requestCheck();
    else if (state == IAppUpdater::checking)
    {
        updateLabel.setText(Resources::Translate("Checking for update"), juce::dontSendNotification);
        showProgressWheel(true);
    }
    else if (state == IAppUpdater::upToDate)
        checkForUpdateOrShowMessage(Resources::Translate("Orvane is up to date"));
    else if (UpdateOffer::isFailure(state))
        checkForUpdateOrShowMessage(text);
    resized();
}

void AboutPanel::onAppUpdaterDownloadProgressChanged(long long downloaded, long long total)
{
    if (isClosing())
        return;
    const auto progress = UpdateOffer::progressText(downloaded, total);
    // An unchanged text needs no new layout, so frequent progress calls stay cheap.
    if (progress == updateLabel.getText())
        return;
    updateLabel.setText(progress, juce::dontSendNotification);
    showProgressWheel(true);
    resized();
}

void AboutPanel::buttonClicked(juce::Button* button)
{
    if (button == &helpButton)
        DesktopLauncher::openWebLink(websiteLink("/orvane-for-mac/manual"));
    else if (button == &openSourceLink)
        DesktopLauncher::openWebLink(websiteLink("/orvane-for-mac/opensource"));
    else if (button == &licencesButton)
        LicencesPanel::showInWindow(this);
    else if (button == &updateButton && updater != nullptr)
    {
        // The same button serves both steps: it installs when a package is ready and downloads
        // when an update is only available. The panel stays open in both cases.
        if (state == IAppUpdater::ready || state == IAppUpdater::readyVersionSkipped)
            updater->performUpdate();
        else if (state == IAppUpdater::updateAvailable || state == IAppUpdater::updateAvailableVersionSkipped)
            updater->downloadAndValidateUpdate();
    }
}

void AboutPanel::paint(juce::Graphics& g)
{
    // The title starts at 15, so this height lies 15 pixels below its bottom edge.
    if (auto* theme = dynamic_cast<OVLookAndFeelBase*>(&getLookAndFeel()))
        theme->drawDialogTitleSeparator(g, textHeight(title) + 30, getWidth(), getHeight());
}

void AboutPanel::resized()
{
    const int w = getWidth();
    const int titleHeight = textHeight(title);
    const int titleWidth = juce::jmin(w, textWidth(title));
    title.setBounds((w - titleWidth) / 2, 15, titleWidth, titleHeight);
    logo.setBounds((w - 80) / 2, titleHeight + 60, 80, 80);
    nameLabel.setBounds(0, logo.getBottom() + 30, w, textHeight(nameLabel));
    noticeLabel.setBounds(0, nameLabel.getBottom(), w, textHeight(noticeLabel));
    versionLabel.setBounds(0, noticeLabel.getBottom() + 15, w, textHeight(versionLabel));

    const int wheelRoom = wheel != nullptr ? wheelSize : 0;
    int labelWidth = textWidth(updateLabel);
    int labelHeight = textHeight(updateLabel);
    int labelTop = versionLabel.getBottom();
    // In a panel 400 wide with the wheel, a text of 380 needs 402, more than the 370 allowed. The
    // label becomes 348 wide, twice as high and 15 lower, and left comes to 15.
    if (labelWidth + wheelRoom > w - 30)
    {
        // A long text wraps onto two lines in the room the panel has.
        labelWidth = w - 30 - wheelRoom;
        labelHeight *= 2;
        labelTop += 15;
    }
    const int left = (w - labelWidth - wheelRoom) / 2;
    updateLabel.setBounds(left, labelTop, labelWidth, labelHeight);
    if (wheel != nullptr)
        wheel->setBounds(updateLabel.getRight(), labelTop + (labelHeight - wheelSize) / 2, wheelSize,
                         wheelSize);

    // The links hang from y, so the button pushes them down. With the label ending at 300 the link
    // starts at 360; a button 30 high covers 315 to 345 and moves the link to 420. Visibility must
    // therefore be set before resized is called.
    int y = updateLabel.getBottom();
    if (updateButton.isVisible())
    {
        updateButton.setTopLeftPosition((w - updateButton.getWidth()) / 2, y + 15);
        y = updateButton.getBottom() + 15;
    }
    openSourceLink.setBounds(0, y + 60, w, 22);
    libraryNotice.setBounds(15, y + 105, w - 30, 66);
    licencesButton.setTopLeftPosition((w - licencesButton.getWidth()) / 2, libraryNotice.getBottom());
    helpButton.setTopLeftPosition((w - helpButton.getWidth()) / 2, licencesButton.getBottom() + 12);
}
} // namespace oc
