#include <kt_core/diagnostic/PerformedAtExit.h>

namespace kt
{

class PerformedAtExit::Performer
{
public:
    ~Performer()
    {
        while (auto* object = stack.pop_front())
            object->performAtExit();
    }

    static Performer& get()
    {
        // Created by the first registration, so it is destroyed after every static constructed earlier.
        static Performer performer;
        return performer;
    }

    LockFreeStack<PerformedAtExit> stack;
};

PerformedAtExit::PerformedAtExit()
{
    Performer::get().stack.push_front(this);
}

} // namespace kt
