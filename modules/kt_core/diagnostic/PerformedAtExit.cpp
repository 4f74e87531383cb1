#include <kt_core/diagnostic/PerformedAtExit.h>

#include <mutex>

namespace kt
{

namespace
{
// Trivially destructible, so it can still be read after the performer itself is gone.
bool performerDestroyed = false;
} // namespace

class PerformedAtExit::Performer
{
public:
    ~Performer()
    {
        for (;;)
        {
            PerformedAtExit* object = nullptr;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                object = last;
                if (object == nullptr)
                    break;
                unlink(object);
            }
            object->performAtExit(); // may destroy the object (and others, which unlink themselves)
        }
        performerDestroyed = true;
    }

    static Performer& get()
    {
        // Created by the first registration, so it is destroyed after every static constructed earlier.
        static Performer performer;
        return performer;
    }

    void append(PerformedAtExit* object)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        object->previous = last;
        object->next = nullptr;
        if (last != nullptr)
            last->next = object;
        else
            first = object;
        last = object;
        object->linked = true;
    }

    void remove(PerformedAtExit* object)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (object->linked)
            unlink(object);
    }

private:
    void unlink(PerformedAtExit* object)
    {
        if (object->previous != nullptr)
            object->previous->next = object->next;
        else
            first = object->next;
        if (object->next != nullptr)
            object->next->previous = object->previous;
        else
            last = object->previous;
        object->previous = object->next = nullptr;
        object->linked = false;
    }

    std::mutex mutex;
    PerformedAtExit* first = nullptr;
    PerformedAtExit* last = nullptr;
};

PerformedAtExit::PerformedAtExit()
{
    Performer::get().append(this);
}

PerformedAtExit::~PerformedAtExit()
{
    if (!performerDestroyed)
        Performer::get().remove(this);
}

} // namespace kt
