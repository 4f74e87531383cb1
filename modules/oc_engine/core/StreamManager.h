#pragma once

#include <oc_engine/core/IStreamManager.h>
#include <oc_engine/public/Library.h>

#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_basics/notifiers/INetworkReachabilityProvider.h>
#include <oc_core/audio/IAudioMixer.h>

namespace oc
{
/** The stream manager's factory. */
class StreamManager : public IStreamManager
{
public:
    /** The worker "StreamManager Worker" is created, not started. None of the references is owned: stop()
        must run before any of them goes. */
    static IStreamManager::Ptr New(ILibrary& library, IAudioMixer& mixer,
                                   INetworkReachabilityProvider& provider, IEnvironmentTracker& tracker);
};
} // namespace oc
