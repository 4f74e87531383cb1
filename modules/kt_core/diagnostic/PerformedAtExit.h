#pragma once

#include <kt_core/lockfree/LockFreeStack.h>

namespace kt
{

/** Base of objects that need a call at process exit (process-wide singletons drop their own reference
    there). The most recently constructed object is called first.
*/
class PerformedAtExit : public LockFreeStack<PerformedAtExit>::Node
{
public:
    virtual ~PerformedAtExit() = default;

protected:
    /** [[ any_thread ]] Registers the object; its performAtExit runs when the process exits. */
    PerformedAtExit();

    virtual void performAtExit() = 0;

private:
    class Performer;
    friend class Performer;
};

} // namespace kt
