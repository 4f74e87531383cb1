#pragma once

#include <kt_core/memory/GlobalPagedFreeStore.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kt
{

/** Carves small objects, one after another, out of pages of the global paged store, without a lock. A page
    goes back once everything carved from it has been freed, so memory returns promptly when objects die in
    roughly the order they were made, as work items and events do. Allocations are 8-byte aligned.
*/
class FifoFreeStoreWithoutTLS
{
public:
    FifoFreeStoreWithoutTLS();
    ~FifoFreeStoreWithoutTLS();

    FifoFreeStoreWithoutTLS(const FifoFreeStoreWithoutTLS&) = delete;
    FifoFreeStoreWithoutTLS& operator=(const FifoFreeStoreWithoutTLS&) = delete;

    /** [[ any_thread ]] Throws kt::Error "the memory request was too large" when the request with its 8-byte
        prefix does not fit into a fresh block. */
    void* allocate(std::size_t bytes);

    /** [[ any_thread ]] Frees memory from any FIFO store; the block is found through the prefix. */
    static void deallocate(void* p);

    /** The largest request that fits into a fresh block. */
    std::size_t getMaximumRequest() const;

private:
    struct Block
    {
        std::atomic<std::int32_t> refs;
        std::atomic<char*> free;
        char* end;
    };

    static constexpr std::size_t prefixBytes = sizeof(Block*);
    static constexpr std::size_t blockHeaderBytes = (sizeof(Block) + 7) & ~std::size_t(7);

    Block* newBlock();
    static Block* exhausted();
    static bool addRefIfAlive(Block* block);
    static void release(Block* block);

    std::atomic<Block*> active{nullptr};
    GlobalPagedFreeStore::Ptr pages;
};

} // namespace kt
