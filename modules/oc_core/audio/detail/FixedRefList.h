#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace oc
{
/** A list of counted references with a fixed capacity, for the audio thread: unlike JUCE's arrays it never
    grows or shrinks its storage, so adding and removing never touch the allocator. */
template <class T, int capacity>
class FixedRefList
{
public:
    FixedRefList() = default;
    ~FixedRefList() { clear(); }
    FixedRefList(const FixedRefList&) = delete;
    FixedRefList& operator=(const FixedRefList&) = delete;

    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    T* operator[](int i) const { return items[(size_t) i]; }
    T* const* begin() const { return items.data(); }
    T* const* end() const { return items.data() + count; }

    /** Adds a new reference at position index; false (and nothing added) when full. */
    bool insert(int index, T* object)
    {
        if (object == nullptr || count == capacity)
            return false;
        object->incReferenceCount();
        for (int i = count; i > index; --i)
            items[(size_t) i] = items[(size_t) i - 1];
        items[(size_t) index] = object;
        ++count;
        return true;
    }

    bool add(T* object) { return insert(count, object); }

    int indexOf(const T* object) const
    {
        for (int i = 0; i < count; ++i)
            if (items[(size_t) i] == object)
                return i;
        return -1;
    }

    /** Removes the entry and hands its reference to the caller. */
    T* take(int index)
    {
        T* object = items[(size_t) index];
        for (int i = index; i < count - 1; ++i)
            items[(size_t) i] = items[(size_t) i + 1];
        items[(size_t) --count] = nullptr;
        return object;
    }

    /** Drops every reference here, on the calling thread. */
    void clear()
    {
        while (count > 0)
            take(count - 1)->decReferenceCount();
    }

private:
    std::array<T*, (size_t) capacity> items{};
    int count = 0;
};
} // namespace oc
