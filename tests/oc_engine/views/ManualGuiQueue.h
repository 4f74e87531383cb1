#pragma once

#include <kt_concurrent/threads/GuiCallQueue.h>

namespace orvane_test
{
/** The GUI queue of a view test: a real GUI call queue, drained by the test thread itself with
    synchronize() (the tests do not run the message loop). */
class ManualGuiQueue : public kt::GuiCallQueue
{
public:
    using GuiCallQueue::isEmpty;
    using GuiCallQueue::synchronize;
};
} // namespace orvane_test
