#pragma once

#include <kt_core/memory/PagedFreeStore.h>
#include <kt_core/memory/RefCountedSingleton.h>

namespace kt
{

/** The process-wide store of 8192-byte pages that every FIFO store draws from. The application holds a
    reference for its whole run so the pages are not given back between uses.
*/
class GlobalPagedFreeStore : public RefCountedSingleton<GlobalPagedFreeStore>
{
public:
    static constexpr std::size_t pageBytes = 8192;

    GlobalPagedFreeStore();
    ~GlobalPagedFreeStore() override;

    std::size_t getPageBytesAvailable() const { return store.getPageBytesAvailable(); }
    int getPagesLeft() const { return store.getPagesLeft(); }
    std::uint64_t getSystemAllocations() const { return store.getSystemAllocations(); }

    /** [[ any_thread ]] */
    void* allocate() { return store.allocate(); }
    /** [[ any_thread ]] */
    static void deallocate(void* page) { PagedFreeStore::deallocate(page); }
    /** [[ any_thread ]] See PagedFreeStore::keepForReuse. */
    static bool keepForReuse(void* page) { return PagedFreeStore::keepForReuse(page); }
    /** [[ any_thread ]] */
    void* takeKept() { return store.takeKept(); }

private:
    PagedFreeStore store;
};

} // namespace kt
