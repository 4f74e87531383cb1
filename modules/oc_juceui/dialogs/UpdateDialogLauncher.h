#pragma once

#include <oc_engine/updater/IAppUpdater.h>

namespace oc
{
class CoreView;

/** Follows the application updater for the main window: opens the updater panel in its own dialog when
    an update is offered or ready and the user may be asked (at most once a day), unless a view of the
    offer is open already, and shows a verified package to the user when asked to install it; nothing
    downloaded is ever run. [[ message_thread ]] */
class UpdateDialogLauncher : private IAppUpdater::Listener
{
public:
    explicit UpdateDialogLauncher(CoreView& coreView);
    ~UpdateDialogLauncher() override;

    /** Stops following the updater; called before the core goes. */
    void aboutToClose();

private:
    void onAppUpdaterStatusChanged(IAppUpdater::State, juce::String version, juce::File package,
                                   juce::String text) override;
    void onAppUpdaterInstallUpdate(IAppUpdater::State, juce::String version, juce::File package,
                                   juce::String text) override;

    CoreView& coreView;
    IAppUpdater::Ptr updater;
};
} // namespace oc
