/*
 * Subscribes to the core's updater, if there is one, and turns its events into windows: an offer
 * opens an AppUpdaterPanel, an install request shows the package. Once aboutToClose() has dropped
 * the updater, status events are ignored. The destructor may call it a second time, as it returns
 * at once when the pointer is null.
 */
#include <oc_juceui/dialogs/UpdateDialogLauncher.h>

#include <oc_juceui/dialogs/AppUpdaterPanel.h>
#include <oc_juceui/dialogs/DialogLauncher.h>

#include <oc_engine/core/CoreView.h>
#include <oc_engine/updater/AppUpdater.h>

#include <oc_basics/resources/Resources.h>
#include <oc_basics/settings/Options.h>

namespace oc
{
UpdateDialogLauncher::UpdateDialogLauncher(CoreView& view)
    : coreView(view), updater(view.getCore().getAppUpdater())
{
    if (updater != nullptr)
        updater->addListener(this, coreView);
}

UpdateDialogLauncher::~UpdateDialogLauncher()
{
    aboutToClose();
}

void UpdateDialogLauncher::aboutToClose()
{
    if (updater == nullptr)
        return;
    updater->removeListener(this);
    // Cleared before the flush, so a status event delivered during it returns at the null check.
    updater = nullptr;
    coreView.flush();
}

void UpdateDialogLauncher::onAppUpdaterStatusChanged(IAppUpdater::State state, juce::String, juce::File,
                                                     juce::String)
{
    // The version-skipped states do not pass here, so a version the user skipped opens no dialog.
    if (updater == nullptr || (state != IAppUpdater::updateAvailable && state != IAppUpdater::ready))
        return;
    // The About panel or an open updater dialog already shows the offer: a second dialog would ask twice.
    if (UpdateOffer::isShownSomewhere() || !updater->isAskUserPermitted())
        return;
    auto panel = std::make_unique<AppUpdaterPanel>(coreView);
    panel->setSize(620, 200);
    DialogLauncher::launch(std::move(panel), Resources::Translate("Update Orvane?"));
    Options::LastUpdateCheckTime(juce::Time::getCurrentTime());
}

void UpdateDialogLauncher::onAppUpdaterInstallUpdate(IAppUpdater::State, juce::String, juce::File package,
                                                     juce::String)
{
    AppUpdater::showPackageToUser(package);
}
} // namespace oc
