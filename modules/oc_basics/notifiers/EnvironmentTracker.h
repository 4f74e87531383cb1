#pragma once

#include <oc_basics/notifiers/IEnvironmentTracker.h>

#include <kt_concurrent/listeners/Listeners.h>
#include <kt_concurrent/locks/ReadWriteMutex.h>
#include <oc_basics/native/ApplicationActivity.h>

namespace oc
{
/** The foreground tracker: foreground from the start, changed only by the application's "became
    active" and "will resign active" announcements; a repeated announcement changes nothing. */
class EnvironmentTracker : public IEnvironmentTracker
{
public:
    EnvironmentTracker();
    ~EnvironmentTracker() override;

    void addListener(Listener* listener, kt::CallQueue* queue) override;
    void removeListener(Listener* listener) override;

    bool isForeground() const;

private:
    void onActivity(ApplicationActivity::Event event);

    bool foreground = true;
    kt::ReadWriteMutex mutex;
    kt::Listeners<Listener> listeners;
    int observerToken = 0;
};
} // namespace oc
