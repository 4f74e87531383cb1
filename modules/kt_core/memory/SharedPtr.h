#pragma once

#include <utility>

namespace kt
{

/** A counted pointer for the library's own counted types, which decide themselves what happens when the last
    reference goes (a singleton clears its instance, a concurrent object is deleted on another thread). The
    type provides incReferenceCount() and decReferenceCount().
*/
template <class Object>
class SharedPtr
{
public:
    SharedPtr() = default;
    SharedPtr(Object* o) : object(o)
    {
        if (object != nullptr)
            object->incReferenceCount();
    }
    SharedPtr(const SharedPtr& other) : SharedPtr(other.object) {}
    SharedPtr(SharedPtr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    ~SharedPtr() { reset(); }

    SharedPtr& operator=(SharedPtr other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }

    void reset()
    {
        if (auto* o = std::exchange(object, nullptr))
            o->decReferenceCount();
    }

    Object* get() const { return object; }
    Object* operator->() const { return object; }
    Object& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

private:
    Object* object = nullptr;
};

} // namespace kt
