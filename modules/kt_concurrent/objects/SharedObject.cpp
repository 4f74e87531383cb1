/*
 * Runs deletions on one thread that lives as long as the scope.
 */
#include <kt_concurrent/objects/SharedObject.h>

namespace kt
{

SharedObject::ThreadedScope::ThreadedScope(const char* name) : thread(name)
{
    thread.start(this);
}

SharedObject::ThreadedScope::~ThreadedScope()
{
    thread.stop(true);
}

void SharedObject::ThreadedScope::destroySharedObject(SharedObject* object)
{
    // An object released on this thread, say by another's destructor, goes ahead of queued
    // deletions.
    if (thread.isAssociatedWithCurrentThread())
        delete object;
    else
        thread.callf([object] { delete object; });
}

} // namespace kt
