#pragma once

#include <oc_juceui/dialogs/UpdateOffer.h>

#include <oc_engine/updater/IAppUpdater.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
class GuiCallQueue;
}

namespace oc
{
class ProgressWheel;

/** A panel that follows the application updater: it registers on construction (the updater answers at
    once with its current state), counts as a view showing the offer while it lives, owns the wait wheel
    shown beside its text, and on destruction hears no event that was still queued for it.
    [[ message_thread ]] */
class UpdaterFollowingPanel : public juce::Component, protected IAppUpdater::Listener
{
public:
    ~UpdaterFollowingPanel() override;

    void showProgressWheel(bool show);
    bool isWheelShown() const { return wheel != nullptr; }

protected:
    /** The queue must outlive the panel. Derived panels call startFollowing() once built. */
    UpdaterFollowingPanel(kt::GuiCallQueue& guiQueue, IAppUpdater::Ptr updater);
    void startFollowing();
    /** True once destruction started: events arriving then are ignored. */
    bool isClosing() const { return closing; }

    IAppUpdater::Ptr updater;
    std::unique_ptr<ProgressWheel> wheel;

private:
    kt::GuiCallQueue& guiQueue;
    UpdateOffer::OpenView openView;
    bool closing = false;
};
} // namespace oc
