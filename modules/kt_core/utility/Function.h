/*
 * Stores any small copyable callable inside the object and calls it through a table of three
 * functions made for its type. The constructor builds the callable in the raw storage and picks
 * the table; copying, calling and destroying then go through that table.
 */
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace kt
{

template <class Signature, std::size_t Capacity = 128>
class Function;

/** A callable held by value in fixed storage, never on the heap; an empty function does nothing when called
    (it holds the stored call None).
*/
template <class R, class... Args, std::size_t Capacity>
class Function<R(Args...), Capacity>
{
public:
    /** The stored call of an empty function. */
    static R None(Args...)
    {
        if constexpr (!std::is_void_v<R>)
            return R();
    }

    Function() : Function(&Function::None) {}

    // The constraint leaves a non-const Function to the copy constructor; this template would
    // otherwise match better and try to store a Function inside itself.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Function>>>
    Function(F&& f)
    {
        using Stored = std::decay_t<F>;
        static_assert(sizeof(Stored) <= Capacity, "the callable does not fit into the function's storage");
        static_assert(alignof(Stored) <= alignof(std::max_align_t), "the callable is over-aligned");
        new (storage) Stored(std::forward<F>(f));
        ops = &opsFor<Stored>;
    }

    Function(const Function& other) : ops(other.ops) { ops->copy(storage, other.storage); }

    // The old callable must be destroyed through its own table before ops is replaced. Without the
    // self check the copy would read a callable just destroyed.
    Function& operator=(const Function& other)
    {
        if (this != &other)
        {
            ops->destroy(storage);
            ops = other.ops;
            ops->copy(storage, other.storage);
        }
        return *this;
    }

    ~Function() { ops->destroy(storage); }

    R operator()(Args... args) const { return ops->invoke(storage, std::forward<Args>(args)...); }

private:
    struct Ops
    {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void*, const void*);
        void (*destroy)(void*);
    };

    template <class Stored>
    static inline const Ops opsFor = {
        [](void* s, Args&&... args) -> R { return (*static_cast<Stored*>(s))(std::forward<Args>(args)...); },
        [](void* d, const void* s) { new (d) Stored(*static_cast<const Stored*>(s)); },
        [](void* s) { static_cast<Stored*>(s)->~Stored(); }};

    // Mutable so that the const call operator can run a callable that changes its own state.
    alignas(std::max_align_t) mutable unsigned char storage[Capacity];
    const Ops* ops;
};

} // namespace kt
