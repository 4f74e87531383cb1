#pragma once

namespace kt
{

/** Base of objects that need a call at process exit (process-wide singletons drop their own reference
    there). The most recently constructed object is called first. An object destroyed earlier takes itself
    off the list, so exit never calls a dead object.
*/
class PerformedAtExit
{
public:
    virtual ~PerformedAtExit();

    PerformedAtExit(const PerformedAtExit&) = delete;
    PerformedAtExit& operator=(const PerformedAtExit&) = delete;

protected:
    /** [[ any_thread ]] Registers the object; its performAtExit runs when the process exits. */
    PerformedAtExit();

    virtual void performAtExit() = 0;

private:
    class Performer;
    friend class Performer;

    PerformedAtExit* previous = nullptr;
    PerformedAtExit* next = nullptr;
    bool linked = false;
};

} // namespace kt
