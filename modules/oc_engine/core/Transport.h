#pragma once

#include <oc_engine/public/ILibrary.h>

#include <oc_basics/audio/BufferPoolHolder.h>
#include <oc_basics/notifiers/IEnvironmentTracker.h>
#include <oc_core/audio/IAudioMixer.h>
#include <oc_core/audio/ITransport.h>

namespace oc
{
/** Plays the active track list through the mixer, one transport per open library. */
class Transport : public ITransport
{
public:
    /** Registers with the library, the mixer and the tracker on queue (the GUI queue in the program); every
        event reaches transport there. None of the references is owned: close() must run before any of
        them goes. */
    static ITransport::Ptr New(kt::CallQueue& queue, ILibrary& library, IAudioMixer& mixer,
                               IEnvironmentTracker& tracker, BufferPoolHolder& pool);
};
} // namespace oc
