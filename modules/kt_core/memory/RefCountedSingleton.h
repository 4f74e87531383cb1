#pragma once

#include <kt_core/diagnostic/Error.h>
#include <kt_core/diagnostic/PerformedAtExit.h>
#include <kt_core/memory/SharedPtr.h>

#include <juce_core/juce_core.h>

#include <atomic>

namespace kt
{

struct SingletonLifetime
{
    enum Lifetime
    {
        /** Destroyed with its last reference and created again on the next use. */
        createOnDemand,
        /** Holds a reference to itself from its creation until process exit. */
        persistAfterCreation,
        /** Like createOnDemand, but a second creation after destruction is an error. */
        createOnce
    };
};

/** A process-wide object created on first use and counted by the pointers handed out.

    Object derives from RefCountedSingleton<Object> and has a constructor without arguments (it may be private
    with this class as a friend). Creation and the final release are serialised by a spin lock, so a release
    that races with getInstance never hands out a dying instance.
*/
template <class Object>
class RefCountedSingleton : public PerformedAtExit
{
public:
    using Ptr = SharedPtr<Object>;

    /** [[ any_thread ]] */
    static Ptr getInstance()
    {
        const juce::SpinLock::ScopedLockType lock(mutex());
        if (instance() == nullptr)
        {
            if (created() && lifetime() == SingletonLifetime::createOnce)
                Error::raise(__FILE__, __LINE__, "the singleton was created once already");
            created() = true;
            instance() = new Object();
        }
        // Counted under the lock: a concurrent final release cannot delete the instance in between.
        return Ptr(instance());
    }

    void incReferenceCount() noexcept { refCount.fetch_add(1); }

    void decReferenceCount()
    {
        bool destroy = false;
        {
            const juce::SpinLock::ScopedLockType lock(mutex());
            if (refCount.fetch_sub(1) == 1)
            {
                if (instance() == static_cast<Object*>(this))
                    instance() = nullptr;
                destroy = true;
            }
        }
        if (destroy)
            delete static_cast<Object*>(this);
    }

protected:
    explicit RefCountedSingleton(
        SingletonLifetime::Lifetime lifetime = SingletonLifetime::persistAfterCreation)
    {
        RefCountedSingleton::lifetime() = lifetime;
        if (lifetime == SingletonLifetime::persistAfterCreation)
            refCount.fetch_add(1);
    }

    virtual ~RefCountedSingleton() = default;

private:
    void performAtExit() override
    {
        if (lifetime() == SingletonLifetime::persistAfterCreation)
            decReferenceCount();
    }

    static Object*& instance()
    {
        static Object* object = nullptr;
        return object;
    }
    static juce::SpinLock& mutex()
    {
        static juce::SpinLock lock;
        return lock;
    }
    static bool& created()
    {
        static bool wasCreated = false;
        return wasCreated;
    }
    static SingletonLifetime::Lifetime& lifetime()
    {
        static SingletonLifetime::Lifetime value = SingletonLifetime::persistAfterCreation;
        return value;
    }

    std::atomic<int> refCount{0};
};

} // namespace kt
