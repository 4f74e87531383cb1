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

    An emptied block is kept for the next block any FIFO store needs (while blocks are in demand) rather
    than given back to the paged store: its memory is still in the cache, and a steady stream of allocations
    then takes nothing from the system. Threads that still look at an emptied block (they read the active
    block just before it was replaced) see its count at zero or, once it is in use again, a live block
    that they check against their store's active one, exactly as with a fresh page.

    A store given a PrivateBlocks source carves for a busy producer from a block of that producer alone, in
    this store only: no count or position is shared between threads on the way in, and the block's count
    starts high and is settled once, when the producer leaves the block. Private blocks come from pages
    emptied a moment ago or from the block reserveNextBlock readied, never from the system: without one, the
    shared block serves for a while. For objects that die soon after they were made (call queue items).
*/
class alignas(64) FifoFreeStoreWithoutTLS
{
    struct Block;

public:
    /** One producer's own block in one store, and how many more allocations the shared block serves before
        the producer looks for a block again. Touched by the producer only. */
    class PrivateBlock
    {
        friend class FifoFreeStoreWithoutTLS;
        Block* block = nullptr;
        char* next = nullptr;
        char* end = nullptr;
        std::int32_t carved = 0;
        // A producer that pushes a few items now and then keeps no page to itself.
        std::int32_t sharedRun = 16;
    };

    /** Finds the calling thread's private block of a store: null when the shared block is to serve it. */
    class PrivateBlocks
    {
    public:
        virtual PrivateBlock* privateBlockOfCallingThread() = 0;

    protected:
        ~PrivateBlocks() = default;
    };

    explicit FifoFreeStoreWithoutTLS(PrivateBlocks* privateBlocks = nullptr);
    ~FifoFreeStoreWithoutTLS();

    FifoFreeStoreWithoutTLS(const FifoFreeStoreWithoutTLS&) = delete;
    FifoFreeStoreWithoutTLS& operator=(const FifoFreeStoreWithoutTLS&) = delete;

    /** [[ any_thread ]] Throws kt::Error "the memory request was too large" when the request with its 8-byte
        prefix does not fit into a fresh block. */
    void* allocate(std::size_t bytes);

    /** [[ any_thread ]] Readies the block that follows the active one (or a producer's next private block),
        so that the allocation that fills the active block takes it instead of a page that the paged store
        may have to get from the system. A thread that must not reach the system allocator (the audio thread)
        is kept from it this way when the thread handing it work calls this first and the work fits into one
        block. */
    void reserveNextBlock();

    /** [[ owner of the block ]] The producer leaves its private block: what stays counted is what was
        carved from it and not yet freed. */
    static void retire(PrivateBlock& mine);

    /** [[ any_thread ]] Frees memory from any FIFO store; the block is found through the prefix. */
    static void deallocate(void* p);

    /** Frees many allocations with one count change per run of allocations from the same block, for a
        consumer that frees what producers on other threads allocate: a count change per allocation would
        pull the block's header into the consumer's cache and out of the producers' again every time.
        The memory is given back when the run ends, at the latest when the batch is flushed or destroyed.
        [[ one thread ]] */
    class DeallocationBatch
    {
    public:
        DeallocationBatch() = default;
        ~DeallocationBatch() { flush(); }
        DeallocationBatch(const DeallocationBatch&) = delete;
        DeallocationBatch& operator=(const DeallocationBatch&) = delete;

        void add(void* p);
        void flush();

    private:
        void* block = nullptr;
        std::int32_t count = 0;
    };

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
    Block* nextBlock();
    void* allocateShared(std::size_t request);
    void* allocateFrom(PrivateBlock& mine, std::size_t request);
    void* refill(PrivateBlock& mine, std::size_t request);
    Block* spareBlock();
    static Block* exhausted();
    static bool addRefIfAlive(Block* block);
    static void release(Block* block, std::int32_t count = 1);
    static Block* blockOf(void* p);

    // Apart from the fields next to it: every allocation reads it, and the queue that owns the store
    // changes its own fields on every push.
    alignas(64) std::atomic<Block*> active{nullptr};
    // The block reserveNextBlock readied, holding the store's reference until it becomes the active one.
    std::atomic<Block*> reserved{nullptr};
    GlobalPagedFreeStore::Ptr pages;
    PrivateBlocks* const privateBlocks;
};

} // namespace kt
