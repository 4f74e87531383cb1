/*
 * Keeps one process-wide flag that tells whether a quit is to be followed by a restart.
 */
#include <oc_juceui/general/RestartRequest.h>

#include <juce_events/juce_events.h>

#include <atomic>

namespace oc
{
namespace
{
std::atomic<bool> requested{false};
}

void RestartRequest::requestAndQuit()
{
    // Set before the quit request, so shutdown code already sees it.
    requested = true;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

bool RestartRequest::isRequested()
{
    return requested;
}

void RestartRequest::clear()
{
    requested = false;
}
} // namespace oc
