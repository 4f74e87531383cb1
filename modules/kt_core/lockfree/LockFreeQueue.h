#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kt
{

/** Tag for elements that sit in only one kind of lock-free queue. */
struct LockFreeQueueDefaultTag
{
};

/** An intrusive multi-producer, single-consumer queue.

    Pushing is three atomic operations and never waits. The consumer may briefly see a push half done (the
    head exchanged but not yet linked); it then reports "busy" and the caller retries.
*/
template <class Element, class Tag = LockFreeQueueDefaultTag>
class LockFreeQueue
{
public:
    class Node
    {
    public:
        Node() = default;
        Node(const Node&) {}
        Node& operator=(const Node&) { return *this; }

    private:
        friend class LockFreeQueue;
        std::atomic<Node*> next{nullptr};
    };

    LockFreeQueue() : head(&sentinel), tail(&sentinel) {}
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    /** [[ any_thread ]] Returns true when the queue was empty before this push. */
    bool push_back(Element* element) { return pushNode(element); }

    /** [[ consumer ]] The oldest element, or null when the queue is empty; waits out half-finished pushes. */
    Element* pop_front()
    {
        Element* element = nullptr;
        for (int attempt = 0; !try_pop_front(&element); ++attempt)
            if (attempt >= 20)
                juce::Thread::yield();
        return element;
    }

    /** [[ consumer ]] Returns false when a producer is half-way through a push (try again); otherwise true
       with the oldest element, or null when the queue is empty. */
    bool try_pop_front(Element** result)
    {
        Node* oldTail = tail.load(std::memory_order_relaxed);
        Node* next = oldTail->next.load(std::memory_order_acquire);

        if (oldTail == &sentinel)
        {
            if (next == nullptr)
            {
                if (head.load(std::memory_order_acquire) == &sentinel)
                {
                    *result = nullptr;
                    return true;
                }
                return false;
            }
            tail.store(next, std::memory_order_relaxed);
            oldTail = next;
            next = next->next.load(std::memory_order_acquire);
        }

        if (next != nullptr)
        {
            tail.store(next, std::memory_order_relaxed);
            *result = static_cast<Element*>(oldTail);
            return true;
        }

        if (oldTail != head.load(std::memory_order_acquire))
            return false;

        pushNode(&sentinel);

        next = oldTail->next.load(std::memory_order_acquire);
        if (next != nullptr)
        {
            tail.store(next, std::memory_order_relaxed);
            *result = static_cast<Element*>(oldTail);
            return true;
        }
        return false;
    }

    /** [[ consumer ]] True when nothing is queued and no push is under way. */
    bool empty() const
    {
        return tail.load(std::memory_order_relaxed) == &sentinel &&
               sentinel.next.load(std::memory_order_acquire) == nullptr &&
               head.load(std::memory_order_acquire) == &sentinel;
    }

private:
    bool pushNode(Node* node)
    {
        node->next.store(nullptr, std::memory_order_relaxed);
        Node* previous = head.exchange(node, std::memory_order_acq_rel);
        previous->next.store(node, std::memory_order_release);
        return previous == &sentinel;
    }

    // Producers exchange head and the consumer moves tail on every element: on one cache line, each would
    // take the line from the other every time.
    alignas(64) std::atomic<Node*> head;
    // Written by the consumer only; atomic so that a stale look from another thread is harmless.
    alignas(64) std::atomic<Node*> tail;
    Node sentinel;
};

} // namespace kt
