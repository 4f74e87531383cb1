#pragma once

#include <stdexcept>
#include <string>

namespace oc
{
/** A library request without the object it is about fails as a whole (logged and announced by the
    library's request runner). */
template <class Pointer>
void require(const Pointer& pointer, const char* what)
{
    if (pointer == nullptr)
        throw std::invalid_argument(std::string("no ") + what + " given");
}
} // namespace oc
