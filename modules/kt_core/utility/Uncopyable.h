#pragma once

namespace kt
{

/** Base for classes whose instances have an identity and so must never be copied or assigned. */
class Uncopyable
{
protected:
    Uncopyable() = default;
    ~Uncopyable() = default;

public:
    Uncopyable(const Uncopyable&) = delete;
    Uncopyable& operator=(const Uncopyable&) = delete;
};

} // namespace kt
