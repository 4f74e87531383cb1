/*
 * Ties a panel's updater subscription to its lifetime: the derived class starts it through
 * startFollowing(), and the destructor ends it and then flushes the queue.
 */
#include <oc_juceui/dialogs/UpdaterFollowingPanel.h>

#include <oc_juceui/controls/LoadingBar.h>

#include <kt_concurrent/threads/GuiCallQueue.h>

namespace oc
{
UpdaterFollowingPanel::UpdaterFollowingPanel(kt::GuiCallQueue& queue, IAppUpdater::Ptr u)
    : updater(std::move(u)), guiQueue(queue)
{
}

UpdaterFollowingPanel::~UpdaterFollowingPanel()
{
    // Set first, so that an event delivered while unregistering or flushing can be recognised and
    // ignored.
    closing = true;
    if (updater != nullptr)
        updater->removeListener(this);
    guiQueue.flush();
    wheel.reset();
}

void UpdaterFollowingPanel::startFollowing()
{
    if (updater != nullptr)
        updater->addListener(this, guiQueue);
}

void UpdaterFollowingPanel::showProgressWheel(bool show)
{
    if (show && wheel == nullptr)
    {
        wheel = std::make_unique<ProgressWheel>();
        addAndMakeVisible(*wheel);
    }
    else if (!show)
        wheel.reset();
}
} // namespace oc
