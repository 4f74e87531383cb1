#pragma once

#include <functional>

namespace oc
{
/** Error reporting helpers of the program. */
class Error
{
public:
    /** [[ any_thread ]] Runs f; a std::exception escaping it goes to the application's unhandledException
        handler, or is swallowed when there is no application object. */
    static void ExceptionTrapRunner(std::function<void()> f);
};
} // namespace oc
