#pragma once

#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>
#include <kt_core/memory/RefCountedSingleton.h>

namespace kt
{

/** A process-wide FIFO store per tag type, so unrelated kinds of objects do not share blocks. */
template <class Tag>
class GlobalFifoFreeStore : public RefCountedSingleton<GlobalFifoFreeStore<Tag>>
{
public:
    GlobalFifoFreeStore() = default;

    /** [[ any_thread ]] */
    void* allocate(std::size_t bytes) { return store.allocate(bytes); }
    /** [[ any_thread ]] See FifoFreeStoreWithoutTLS::reserveNextBlock. */
    void reserveNextBlock() { store.reserveNextBlock(); }
    /** [[ any_thread ]] */
    static void deallocate(void* p) { FifoFreeStoreWithoutTLS::deallocate(p); }

private:
    FifoFreeStoreWithoutTLS store;
};

} // namespace kt
