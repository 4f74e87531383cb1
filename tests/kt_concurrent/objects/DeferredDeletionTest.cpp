/*
 * Checks when and on which thread reference-counted objects are destroyed after their last
 * reference goes. Each test object reports its deletion to a Deletions record that outlives it,
 * and where deletion happens on another thread the test waits for a counter before reading the
 * results.
 */
#include <kt_concurrent/objects/ConcurrentObject.h>
#include <kt_concurrent/objects/SharedObject.h>
#include <kt_core/memory/SharedPtr.h>

#include <common/Eventually.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using namespace std::chrono_literals;

struct Deletions
{
    std::atomic<int> count{0};
    std::atomic<juce::Thread::ThreadID> thread{nullptr};
    juce::String threadName;
};

struct Concurrent : kt::ConcurrentObject
{
    explicit Concurrent(Deletions& d) : deletions(d) {}
    ~Concurrent() override
    {
        deletions.thread = juce::Thread::getCurrentThreadId();
        if (auto* t = juce::Thread::getCurrentThread())
            deletions.threadName = t->getThreadName();
        // Incremented last: a test that has seen the count may then read threadName, which is a
        // plain string without a lock.
        ++deletions.count;
    }
    Deletions& deletions;
};

bool waitFor(std::atomic<int>& value, int expected)
{
    return orvane_test::eventually([&] { return value.load() == expected; });
}

TEST(ConcurrentObject, ReleasedElsewhereItIsDeletedLaterOnTheDeleterThread)
{
    Deletions d;
    {
        kt::SharedPtr<Concurrent> p(new Concurrent(d));
    }
    ASSERT_TRUE(waitFor(d.count, 1));
    EXPECT_NE(d.thread.load(), juce::Thread::getCurrentThreadId());
    EXPECT_EQ(d.threadName, "AsyncDeleter");
}

TEST(ConcurrentObject, ReleasedOnTheDeleterThreadItIsDeletedBeforeTheReleaseReturns)
{
    Deletions d;
    std::atomic<int> deletedBeforeReturn{-1};
    std::atomic<int> done{0};
    auto* object = new Concurrent(d);
    // Taken by hand so that the queued call, not a smart pointer on this thread, drops the last
    // reference.
    object->incReferenceCount();
    kt::ConcurrentObject::getDeleterQueue().queue(
        [&, object]
        {
            object->decReferenceCount();
            deletedBeforeReturn = d.count.load();
            // Set after the result is stored, so the waiting test never reads the initial -1 once
            // it sees 1.
            done = 1;
        });
    ASSERT_TRUE(waitFor(done, 1));
    EXPECT_EQ(deletedBeforeReturn.load(), 1);
}

struct Shared : kt::SharedObject
{
    Shared(Deletions& d, kt::SharedObject::Scope* s) : deletions(d), scope(s) {}
    ~Shared() override
    {
        deletions.thread = juce::Thread::getCurrentThreadId();
        ++deletions.count;
    }
    void destroySharedObject() override
    {
        // With a scope the object hands itself over for deletion; without one the base class
        // deletes it during the release.
        if (scope != nullptr)
            scope->destroySharedObject(this);
        else
            kt::SharedObject::destroySharedObject();
    }
    Deletions& deletions;
    kt::SharedObject::Scope* scope;
};

TEST(SharedObject, IsDeletedAtOnceOrOnItsScopesThread)
{
    Deletions direct;
    kt::SharedPtr<Shared>(new Shared(direct, nullptr)).reset();
    EXPECT_EQ(direct.count.load(), 1);
    EXPECT_EQ(direct.thread.load(), juce::Thread::getCurrentThreadId());

    Deletions scoped;
    {
        kt::SharedObject::ThreadedScope scope("Scope Deleter");
        kt::SharedPtr<Shared>(new Shared(scoped, &scope)).reset();
        // Waits while the scope still exists, so the deletion is seen to happen without the scope
        // having to end first.
        ASSERT_TRUE(waitFor(scoped.count, 1));
    }
    EXPECT_NE(scoped.thread.load(), juce::Thread::getCurrentThreadId());
}

} // namespace
