#pragma once

#include <kt_core/utility/Function.h>

namespace kt
{

/** Runs f and returns false if it completed, true if it threw. Unless returnFromException is set, the
    exception is first handed to the JUCE application's unhandledException (or ends the process when there is
    no application object). [[ any_thread ]]
*/
bool CatchAny(Function<void()> f, bool returnFromException = false);

} // namespace kt
