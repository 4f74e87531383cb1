#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{
/** For the application tests only (JUCE has no accessibility backend on Linux): while $ORVANE_TEST_PROBE
    names a file, the program writes there, a few times a second, every shown component of its windows
    with its class, name, text and screen bounds, as JSON. It only reads the components; it never sends
    them input. [[ message_thread ]] */
class TestProbe : private juce::Timer
{
public:
    /** Null unless the environment asks for it. */
    static std::unique_ptr<TestProbe> fromEnvironment();
    ~TestProbe() override;

private:
    explicit TestProbe(const juce::File& file);
    void timerCallback() override;

    juce::File file;
    juce::String last;
};
} // namespace orvane
