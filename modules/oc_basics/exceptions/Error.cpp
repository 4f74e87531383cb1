/*
 * Runs a callable behind a std::exception barrier; an empty callable is skipped, and exceptions of
 * other types still reach the caller.
 */
#include <oc_basics/exceptions/Error.h>

#include <juce_events/juce_events.h>

#include <exception>

namespace oc
{
void Error::ExceptionTrapRunner(std::function<void()> f)
{
    try
    {
        if (f)
            f();
    }
    catch (const std::exception& e)
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->unhandledException(&e, __FILE__, __LINE__);
    }
}
} // namespace oc
