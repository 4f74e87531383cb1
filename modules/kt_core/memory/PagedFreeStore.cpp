#include <kt_core/diagnostic/Error.h>
#include <kt_core/memory/PagedFreeStore.h>

#include <cstdlib>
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

void PagedFreeStore::doOncePerSecond()
{
    Pool* coldPool = cold.load();
    freePages(coldPool->fresh);
    while (auto* page = coldPool->garbage.pop_front())
        coldPool->fresh.push_front(page);

    Pool* hotPool = hot.load();
    hot.store(coldPool);
    cold.store(hotPool);
}

} // namespace kt
