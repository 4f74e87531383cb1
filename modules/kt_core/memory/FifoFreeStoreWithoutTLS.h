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

    A store made with Blocks::perThread carves for each thread from a block of that thread alone (shared by
    all such stores): no count or position is shared between threads on the way in, and the block's count
    starts high and is settled once, when the thread leaves the block. For objects that die soon after they
    were made (call queue items); a thread pins at most one block while it lives.
*/
class alignas(64) FifoFreeStoreWithoutTLS
{
public:
    enum class Blocks
    {
        shared,
        perThread
    };

    explicit FifoFreeStoreWithoutTLS(Blocks blocks = Blocks::shared);
    ~FifoFreeStoreWithoutTLS();

    FifoFreeStoreWithoutTLS(const FifoFreeStoreWithoutTLS&) = delete;
    FifoFreeStoreWithoutTLS& operator=(const FifoFreeStoreWithoutTLS&) = delete;

    /** [[ any_thread ]] Throws kt::Error "the memory request was too large" when the request with its 8-byte
        prefix does not fit into a fresh block. */
    void* allocate(std::size_t bytes);

    /** [[ any_thread ]] Readies the block that follows the active one (with per-thread blocks: the next
        block a thread takes while allocating from this store), so that the allocation that fills the
        active block takes it instead of a page that the paged store may have to get from the system. A
        thread that must not reach the system allocator (the audio thread) is kept from it this way when the
        thread handing it work calls this first and the work fits into one block. */
    void reserveNextBlock();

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

    /** The calling thread's block in a per-thread store: carved through a private position, its count
        starts at a bias that the thread settles once, when it leaves the block. */
    struct ThreadBlock
    {
        Block* block;
        char* next;
        char* end;
        std::int32_t carved;
    };
    struct ThreadBlockRetirer;

    Block* newBlock();
    Block* nextBlock();
    void* allocateShared(std::size_t request);
    void* allocateFromThreadBlock(std::size_t request);
    void* refillThreadBlock(std::size_t request);
    static void retireThreadBlock();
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
    const Blocks blocks;

    static thread_local ThreadBlock threadBlock;
};

} // namespace kt
