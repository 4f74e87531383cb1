#pragma once

#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>

#include <cstddef>

namespace kt
{
/** Base of objects that live in a FIFO free store: `new (store) T(...)` takes the memory from the store and
    `delete` gives it back, whichever store of this kind it came from. */
template <class Store = FifoFreeStoreWithoutTLS>
struct FifoStoreAllocated
{
    static void* operator new(std::size_t bytes, Store& store) { return store.allocate(bytes); }
    static void operator delete(void* p, Store&) { FifoFreeStoreWithoutTLS::deallocate(p); }
    static void operator delete(void* p) { FifoFreeStoreWithoutTLS::deallocate(p); }
};
} // namespace kt
