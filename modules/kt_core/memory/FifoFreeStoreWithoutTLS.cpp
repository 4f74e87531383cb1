#include <kt_core/diagnostic/Error.h>
#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>

#include <new>

namespace kt
{

namespace
{
char* alignUp8(char* p)
{
    return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + 7) & ~std::uintptr_t(7));
}

// Far above the allocations a block can hold: frees never bring a private block to zero before its
// producer has settled its count.
constexpr std::int32_t privateBlockBias = 1 << 30;

// How many allocations the shared block serves a producer that found no spare block for itself.
constexpr std::int32_t sharedRunLength = 64;
} // namespace

FifoFreeStoreWithoutTLS::FifoFreeStoreWithoutTLS(PrivateBlocks* source)
    : pages(GlobalPagedFreeStore::getInstance()), privateBlocks(source)
{
    if (pages->getPageBytesAvailable() < 280)
        Error::raise(__FILE__, __LINE__, juce::translate("the block size is too small"));
    active.store(newBlock());
}

FifoFreeStoreWithoutTLS::~FifoFreeStoreWithoutTLS()
{
    auto* block = active.exchange(nullptr);
    if (block != nullptr && block != exhausted())
        release(block);
    if (auto* spare = reserved.exchange(nullptr))
        release(spare);
}

FifoFreeStoreWithoutTLS::Block* FifoFreeStoreWithoutTLS::exhausted()
{
    static Block marker{};
    return &marker;
}

std::size_t FifoFreeStoreWithoutTLS::getMaximumRequest() const
{
    return pages->getPageBytesAvailable() - blockHeaderBytes - prefixBytes;
}

FifoFreeStoreWithoutTLS::Block* FifoFreeStoreWithoutTLS::newBlock()
{
    if (auto* page = static_cast<char*>(pages->takeKept()))
    {
        // A block emptied a moment ago (its end stays where it was). Late readers of it may still try to
        // take a count, so its fields are changed only atomically, and the count is set last: a reader
        // that sees the block alive sees its new free position too.
        auto* block = reinterpret_cast<Block*>(page);
        block->free.store(page + blockHeaderBytes);
        block->refs.store(1, std::memory_order_release);
        return block;
    }
    char* page = static_cast<char*>(pages->allocate());
    auto* block = new (page) Block();
    block->refs.store(1);
    block->end = page + pages->getPageBytesAvailable();
    block->free.store(page + blockHeaderBytes);
    return block;
}

FifoFreeStoreWithoutTLS::Block* FifoFreeStoreWithoutTLS::nextBlock()
{
    if (auto* spare = reserved.exchange(nullptr))
        return spare;
    return newBlock();
}

void FifoFreeStoreWithoutTLS::reserveNextBlock()
{
    if (reserved.load() != nullptr)
        return;
    Block* spare = newBlock();
    Block* expected = nullptr;
    if (!reserved.compare_exchange_strong(expected, spare))
        release(spare); // another thread readied one meanwhile
}

bool FifoFreeStoreWithoutTLS::addRefIfAlive(Block* block)
{
    // A block whose count reached zero is already on its way back to the paged store: never revive it, or
    // its page would be given back twice.
    auto refs = block->refs.load();
    while (refs > 0)
        if (block->refs.compare_exchange_weak(refs, refs + 1))
            return true;
    return false;
}

void FifoFreeStoreWithoutTLS::release(Block* block, std::int32_t count)
{
    if (block->refs.fetch_sub(count) == count)
    {
        if (GlobalPagedFreeStore::keepForReuse(block))
            return;
        block->~Block();
        GlobalPagedFreeStore::deallocate(block);
    }
}

FifoFreeStoreWithoutTLS::Block* FifoFreeStoreWithoutTLS::blockOf(void* p)
{
    return *reinterpret_cast<Block**>(static_cast<char*>(p) - prefixBytes);
}

void* FifoFreeStoreWithoutTLS::allocate(std::size_t bytes)
{
    if (bytes > getMaximumRequest())
        Error::raise(__FILE__, __LINE__, juce::translate("the memory request was too large"));
    if (privateBlocks != nullptr)
        if (PrivateBlock* mine = privateBlocks->privateBlockOfCallingThread())
            return allocateFrom(*mine, ((bytes + 7) & ~std::size_t(7)) + prefixBytes);
    return allocateShared(bytes + prefixBytes);
}

void* FifoFreeStoreWithoutTLS::allocateFrom(PrivateBlock& mine, std::size_t request)
{
    if (std::size_t(mine.end - mine.next) < request)
        return refill(mine, request);
    char* start = mine.next;
    mine.next = start + request;
    ++mine.carved;
    *reinterpret_cast<Block**>(start) = mine.block;
    return start + prefixBytes;
}

FifoFreeStoreWithoutTLS::Block* FifoFreeStoreWithoutTLS::spareBlock()
{
    // A kept page may still be looked at by late readers of a shared block: closed before it comes
    // alive, it is one they leave at once.
    if (auto* page = static_cast<char*>(pages->takeKept()))
    {
        auto* block = reinterpret_cast<Block*>(page);
        block->free.store(nullptr);
        block->refs.fetch_add(privateBlockBias);
        return block;
    }
    if (Block* spare = reserved.exchange(nullptr))
    {
        // It holds the store's reference: that one becomes part of the bias.
        spare->free.store(nullptr);
        spare->refs.fetch_add(privateBlockBias - 1);
        return spare;
    }
    return nullptr;
}

void* FifoFreeStoreWithoutTLS::refill(PrivateBlock& mine, std::size_t request)
{
    if (mine.sharedRun > 0)
    {
        --mine.sharedRun;
        return allocateShared(request);
    }
    Block* fresh = spareBlock();
    if (fresh == nullptr)
    {
        // Only the shared block goes to the system for a page, as it did before private blocks.
        mine.sharedRun = sharedRunLength - 1;
        return allocateShared(request);
    }
    retire(mine);
    mine.sharedRun = 0;
    mine.block = fresh;
    mine.next = reinterpret_cast<char*>(fresh) + blockHeaderBytes;
    mine.end = fresh->end;
    mine.carved = 0;
    return allocateFrom(mine, request);
}

void FifoFreeStoreWithoutTLS::retire(PrivateBlock& mine)
{
    if (mine.block != nullptr)
        release(mine.block, privateBlockBias - mine.carved);
    mine = PrivateBlock{};
}

void* FifoFreeStoreWithoutTLS::allocateShared(std::size_t request)
{
    for (;;)
    {
        Block* block = active.load();
        while (block == nullptr)
        {
            juce::Thread::yield();
            block = active.load();
        }

        if (block == exhausted())
        {
            Block* fresh = nextBlock(); // throws while the paged store still has nothing to give
            Block* expected = exhausted();
            if (!active.compare_exchange_strong(expected, fresh))
                release(fresh);
            continue;
        }

        if (!addRefIfAlive(block))
            continue;
        if (active.load() != block)
        {
            release(block);
            continue;
        }

        char* position = block->free.load();
        bool closedHere = false;
        char* result = nullptr;
        while (position != nullptr)
        {
            char* start = alignUp8(position);
            char* next = start + request;
            if (next > block->end)
            {
                closedHere = block->free.exchange(nullptr) != nullptr;
                break;
            }
            if (block->free.compare_exchange_weak(position, next))
            {
                result = start;
                break;
            }
        }

        if (result != nullptr)
        {
            // The count taken above now belongs to this allocation.
            *reinterpret_cast<Block**>(result) = block;
            return result + prefixBytes;
        }

        if (closedHere)
        {
            active.store(nullptr);
            release(block); // the store's own reference
            release(block); // the one taken above
            Block* fresh = nullptr;
            try
            {
                fresh = nextBlock();
            }
            catch (...)
            {
                // No page now: mark the store so that later requests try again themselves instead of
                // waiting for a block that nobody is making.
                active.store(exhausted());
                throw;
            }
            active.store(fresh);
            continue;
        }

        release(block);
    }
}

void FifoFreeStoreWithoutTLS::deallocate(void* p)
{
    if (p == nullptr)
        return;
    release(blockOf(p));
}

void FifoFreeStoreWithoutTLS::DeallocationBatch::add(void* p)
{
    if (p == nullptr)
        return;
    Block* owner = blockOf(p);
    if (owner != block)
    {
        flush();
        block = owner;
    }
    ++count;
}

void FifoFreeStoreWithoutTLS::DeallocationBatch::flush()
{
    if (count > 0)
        release(static_cast<Block*>(block), count);
    block = nullptr;
    count = 0;
}

} // namespace kt
