#pragma once

#include <kt_concurrent/threads/CallQueue.h>

namespace orvane_test
{
/** The GUI queue of a view test: drained by the test thread itself with synchronize(). */
class ManualGuiQueue : public kt::CallQueue
{
public:
    ManualGuiQueue() : CallQueue("GUI") {}
    using CallQueue::synchronize;

protected:
    void signal() override {}
    void reset() override {}
};
} // namespace orvane_test
