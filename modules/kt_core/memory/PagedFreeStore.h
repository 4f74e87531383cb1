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
    back to the system two ticks after that. A few pages can also be kept for immediate reuse by a user
    that knows it is safe (keepForReuse).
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

    /** How many pages keepForReuse holds at most (8 MiB of 8 KiB pages). */
    static constexpr int maxKeptPages = 1024;

    /** [[ any_thread ]] Keeps a page that its user will want again soon, skipping the delay of deallocate:
        for a user whose late readers of the page's memory are safe with its immediate reuse (the FIFO
        store). False, and the page stays with the caller, when maxKeptPages are kept already. Kept pages
        that stay unused from one tick to the next are then freed as deallocate frees them. */
    static bool keepForReuse(void* usableBytes);

    /** [[ any_thread ]] A page given to keepForReuse, as its user left it, or null when none is kept. */
    void* takeKept();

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
    LockFreeStack<Page> kept;
    std::atomic<int> keptCount{0};
    // The fewest pages kept at any moment since the last tick: that many sat unused all the while.
    std::atomic<int> keptLowWater{0};
    // Whether a kept page was taken since the last tick: the kept pages are in use.
    std::atomic<bool> keptTaken{false};
    std::atomic<Pool*> hot{&pool1};
    std::atomic<Pool*> cold{&pool2};
    std::atomic<int> pagesLeft;
    std::atomic<std::uint64_t> systemAllocations{0};
    const bool timerDriven;
};

} // namespace kt
