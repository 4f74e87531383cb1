#pragma once

#include <kt_core/lockfree/LockFreeStack.h>
#include <kt_core/memory/OncePerSecond.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kt
{

/** Hands out fixed-size pages without a lock and recycles freed pages with a delay: a page given back is
    reusable one to two ticks of the "Once Per Second" thread later, and a reusable page nobody takes goes
    back to the system two ticks after that.
*/
class PagedFreeStore : public OncePerSecond
{
public:
    static constexpr std::size_t headerBytes = 16;
    static constexpr std::size_t memoryBudgetBytes = 268435456;

    /** timerDriven false leaves the ticks to the owner's calls of doOncePerSecond (tests drive them). */
    explicit PagedFreeStore(std::size_t pageBytes, bool timerDriven = true);
    ~PagedFreeStore() override;

    std::size_t getPageBytes() const { return pageBytes; }
    /** What a user of a page may use: the page less its header. */
    std::size_t getPageBytesAvailable() const { return pageBytesAvailable; }
    int getPagesLeft() const { return pagesLeft.load(); }
    /** How many pages were ever taken from the system allocator. */
    std::uint64_t getSystemAllocations() const { return systemAllocations.load(); }

    /** [[ any_thread ]] The usable bytes of a page; throws kt::Error when the page budget is used up or the
        system refuses. */
    void* allocate();

    /** [[ any_thread ]] Gives a page back to the store that issued it. */
    static void deallocate(void* usableBytes);

    /** One tick: frees the pages that aged unused, makes recently freed pages reusable, swaps the pools. */
    void doOncePerSecond() override;

private:
    struct Page : LockFreeStack<Page>::Node
    {
        PagedFreeStore* owner;
    };
    static_assert(sizeof(Page) <= headerBytes);

    struct Pool
    {
        LockFreeStack<Page> fresh;
        LockFreeStack<Page> garbage;
    };

    void freePages(LockFreeStack<Page>& stack);

    const std::size_t pageBytes;
    const std::size_t pageBytesAvailable;
    Pool pool1, pool2;
    std::atomic<Pool*> hot{&pool1};
    std::atomic<Pool*> cold{&pool2};
    std::atomic<int> pagesLeft;
    std::atomic<std::uint64_t> systemAllocations{0};
    const bool timerDriven;
};

} // namespace kt
