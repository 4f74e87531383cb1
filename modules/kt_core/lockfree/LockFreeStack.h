#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kt
{

/** Tag for elements that sit in only one kind of lock-free container. */
struct LockFreeStackDefaultTag
{
};

/** An intrusive multi-producer, multi-consumer stack.

    Pushing is one compare-and-exchange. Popping is serialised by a tiny spin lock: a plain
   compare-and-exchange pop can succeed on a head that was popped and pushed again meanwhile (the ABA problem)
   and so link in a node that is no longer in the stack. Pops are rare next to pushes (page recycling, idle
   waiters), so the lock costs nothing that matters.
*/
template <class Element, class Tag = LockFreeStackDefaultTag>
class LockFreeStack
{
public:
    class Node
    {
    public:
        Node() = default;
        Node(const Node&) {}
        Node& operator=(const Node&) { return *this; }

    private:
        friend class LockFreeStack;
        std::atomic<Node*> next{nullptr};
    };

    LockFreeStack() = default;
    LockFreeStack(const LockFreeStack&) = delete;
    LockFreeStack& operator=(const LockFreeStack&) = delete;

    /** [[ any_thread ]] Returns true if the stack was empty before the push. */
    bool push_front(Element* element)
    {
        Node* node = element;
        Node* oldHead = head.load(std::memory_order_relaxed);
        do
        {
            node->next.store(oldHead, std::memory_order_relaxed);
        } while (
            !head.compare_exchange_weak(oldHead, node, std::memory_order_release, std::memory_order_relaxed));
        return oldHead == nullptr;
    }

    /** [[ any_thread ]] The most recently pushed element, or null when empty. */
    Element* pop_front()
    {
        const juce::SpinLock::ScopedLockType lock(popLock);
        Node* node = head.load(std::memory_order_acquire);
        while (node != nullptr)
        {
            Node* next = node->next.load(std::memory_order_relaxed);
            if (head.compare_exchange_weak(node, next, std::memory_order_acquire, std::memory_order_acquire))
                break;
        }
        return static_cast<Element*>(node);
    }

    bool empty() const { return head.load(std::memory_order_acquire) == nullptr; }

private:
    std::atomic<Node*> head{nullptr};
    juce::SpinLock popLock;
};

} // namespace kt
