#include <kt_core/diagnostic/Error.h>
#include <kt_core/memory/PagedFreeStore.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace kt
{

PagedFreeStore::PagedFreeStore(std::size_t bytes, bool isTimerDriven)
    : pageBytes(bytes),
      pageBytesAvailable(bytes - headerBytes),
      pagesLeft(int(memoryBudgetBytes / bytes)),
      timerDriven(isTimerDriven)
{
    jassert(bytes > headerBytes);
    if (timerDriven)
        startOncePerSecond();
}

PagedFreeStore::~PagedFreeStore()
{
    endOncePerSecond();
    for (auto* pool : {&pool1, &pool2})
    {
        freePages(pool->fresh);
        freePages(pool->garbage);
    }
    freePages(kept);
}

void PagedFreeStore::freePages(LockFreeStack<Page>& stack)
{
    while (auto* page = stack.pop_front())
    {
        page->~Page();
        std::free(page);
        pagesLeft.fetch_add(1);
    }
}

void* PagedFreeStore::allocate()
{
    Page* page = hot.load()->fresh.pop_front();
    if (page == nullptr)
    {
        if (pagesLeft.fetch_sub(1) <= 1)
        {
            pagesLeft.fetch_add(1);
            Error::raise(__FILE__, __LINE__, juce::translate("the limit of memory allocations was reached"));
        }
        void* memory = std::malloc(pageBytes);
        if (memory == nullptr)
        {
            pagesLeft.fetch_add(1);
            Error::raise(__FILE__, __LINE__, juce::translate("a memory allocation failed"));
        }
        systemAllocations.fetch_add(1, std::memory_order_relaxed);
        // Written through once by the thread that takes it from the system: a page readied ahead for the
        // audio thread must not be mapped there on its first write.
        std::memset(memory, 0, pageBytes);
        page = new (memory) Page();
        page->owner = this;
    }
    return reinterpret_cast<char*>(page) + headerBytes;
}

void PagedFreeStore::deallocate(void* usableBytes)
{
    auto* page = reinterpret_cast<Page*>(static_cast<char*>(usableBytes) - headerBytes);
    page->owner->hot.load()->garbage.push_front(page);
}

bool PagedFreeStore::keepForReuse(void* usableBytes)
{
    auto* page = reinterpret_cast<Page*>(static_cast<char*>(usableBytes) - headerBytes);
    auto* owner = page->owner;
    if (owner->keptCount.fetch_add(1, std::memory_order_relaxed) >= maxKeptPages)
    {
        owner->keptCount.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    owner->kept.push_front(page);
    return true;
}

void* PagedFreeStore::takeKept()
{
    if (keptCount.load(std::memory_order_relaxed) <= 0)
        return nullptr;
    Page* page = kept.pop_front();
    if (page == nullptr)
        return nullptr;
    const int left = keptCount.fetch_sub(1, std::memory_order_relaxed) - 1;
    int low = keptLowWater.load(std::memory_order_relaxed);
    while (left < low && !keptLowWater.compare_exchange_weak(low, left, std::memory_order_relaxed))
    {
    }
    keptTaken.store(true, std::memory_order_relaxed);
    return reinterpret_cast<char*>(page) + headerBytes;
}

void PagedFreeStore::doOncePerSecond()
{
    // Kept pages that nobody needed since the last tick take the delayed way back, like any freed page, so
    // a late reader of one is as safe as with any other page. While pages are being taken, one of them
    // stays as the spare: a block is often given back a moment after its successor was taken (the last
    // item carved from it still runs), so a steady stream needs one page more than it seems to, and
    // without the spare that moment would take a page from the system while this one ages.
    const int spare = keptTaken.exchange(false) ? 1 : 0;
    for (int idle = keptLowWater.load() - spare; idle > 0; --idle)
    {
        Page* page = kept.pop_front();
        if (page == nullptr)
            break;
        keptCount.fetch_sub(1);
        hot.load()->garbage.push_front(page);
    }
    keptLowWater.store(keptCount.load());

    Pool* coldPool = cold.load();
    freePages(coldPool->fresh);
    while (auto* page = coldPool->garbage.pop_front())
        coldPool->fresh.push_front(page);

    Pool* hotPool = hot.load();
    hot.store(coldPool);
    cold.store(hotPool);
}

} // namespace kt
