/*
 * Fixes the wrapped store's page size.
 */
#include <kt_core/memory/GlobalPagedFreeStore.h>

namespace kt
{

GlobalPagedFreeStore::GlobalPagedFreeStore() : store(pageBytes)
{
}

// Destroying store ends its ticks, then frees pooled pages.
GlobalPagedFreeStore::~GlobalPagedFreeStore() = default;

} // namespace kt
