#pragma once

namespace kt
{
class ThreadWithCallQueue;
}

namespace oc::detail
{
/** Asks the worker whether a call is waiting, so long copies can return early. */
bool interruptionPoint(kt::ThreadWithCallQueue& thread);
} // namespace oc::detail
