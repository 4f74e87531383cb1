/*
 * Runs a callable and reduces whatever it throws to a boolean, with the application told first
 * unless the caller declined that.
 */
#include <kt_core/diagnostic/CatchAny.h>
#include <kt_core/diagnostic/Error.h>

#include <juce_events/juce_events.h>

#include <exception>

namespace kt
{

namespace
{
void reportUnhandled(const std::exception* e, const juce::String& file, int line)
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->unhandledException(e, file, line);
    else
        std::terminate();
}
} // namespace

bool CatchAny(Function<void()> f, bool returnFromException)
{
    try
    {
        f();
        return false;
    }
    catch (const Error& e)
    {
        // Error derives from std::exception, so its handler must come first; only here is the
        // position of the original failure known, while the other two handlers pass their own.
        if (!returnFromException)
            reportUnhandled(&e, e.getSourceFilename(), e.getLineNumber());
    }
    catch (const std::exception& e)
    {
        if (!returnFromException)
            reportUnhandled(&e, __FILE__, __LINE__);
    }
    catch (...)
    {
        if (!returnFromException)
            reportUnhandled(nullptr, __FILE__, __LINE__);
    }
    return true;
}

} // namespace kt
